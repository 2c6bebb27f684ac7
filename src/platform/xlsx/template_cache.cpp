/*
 * Keeps parsed templates, or the error that parsing gave, keyed by absolute path, and hands out
 * copies. An entry is valid while the file's size and modification time match.
 */
#include "platform/xlsx/template_cache.h"

#include <QFileInfo>

namespace platform::xlsx {

Workbook TemplateCache::open(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return Workbook::open(path); // says what is missing
    const QString key = info.absoluteFilePath();
    for (auto it = parsed_.begin(); it != parsed_.end(); ++it) {
        if (it->path != key)
            continue;
        if (it->size == info.size() && it->modified == info.lastModified()) {
            if (it->error)
                throw *it->error;
            return it->workbook->copy();
        }
        parsed_.erase(it); // the file changed: read it again
        break;
    }
    // Size and time are recorded before parsing, so a file changed afterwards no longer matches
    // its entry.
    Parsed entry{key, info.size(), info.lastModified(), std::nullopt, std::nullopt};
    ++reads_;
    try {
        entry.workbook.emplace(Workbook::open(path));
    } catch (const XlsxError &e) {
        entry.error = e;
        parsed_.push_back(std::move(entry));
        throw;
    }
    parsed_.push_back(std::move(entry));
    // The caller gets a copy, so its edits leave the cached template as it was.
    return parsed_.back().workbook->copy();
}

} // namespace platform::xlsx
