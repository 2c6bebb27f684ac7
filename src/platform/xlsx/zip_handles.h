#pragma once
// Owners of libzip's handles: each frees its handle when it goes out of scope, so that no error path has
// to. An archive is discarded (nothing written) unless it was closed with closeArchive(); a source is
// freed unless ownership went to an archive (release() after libzip took it).
#include <zip.h>

#include <memory>
#include <string>

namespace platform::xlsx::libzip {

struct DiscardArchive {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct FreeSource {
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};
struct CloseFile {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

using Archive = std::unique_ptr<zip_t, DiscardArchive>;
using Source = std::unique_ptr<zip_source_t, FreeSource>;
using File = std::unique_ptr<zip_file_t, CloseFile>;

// A zip_error_t initialised on construction and finalised on destruction.
class Error {
public:
    Error() { zip_error_init(&m_error); }
    ~Error() { zip_error_fini(&m_error); }
    Error(const Error &) = delete;
    Error &operator=(const Error &) = delete;
    zip_error_t *get() { return &m_error; }

private:
    zip_error_t m_error;
};

// Writes the archive (zip_close); on success the handle is gone, on failure it stays for the caller to
// discard and the reason is returned.
inline bool closeArchive(Archive &archive, std::string &why)
{
    if (zip_close(archive.get()) == 0) {
        (void)archive.release();
        return true;
    }
    why = zip_strerror(archive.get());
    return false;
}

} // namespace platform::xlsx::libzip
