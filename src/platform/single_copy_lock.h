#pragma once
// Detects another running copy of the same program file for the same user.
#include <QString>
#include <memory>

class QLockFile;

namespace platform {

class SingleCopyLock {
public:
    // programFile: the program's own file; the lock lives in the user's runtime folder.
    explicit SingleCopyLock(const QString &programFile);
    ~SingleCopyLock();
    // True when this process holds the lock; false when another copy holds it.
    bool acquired() const { return m_acquired; }
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};

} // namespace platform
