/*
 * Takes a lock file named after the program's absolute path, so two copies started from the same
 * path compete for one file. A single attempt without waiting decides the result, and the lock is
 * held until the object is destroyed.
 */
#include "platform/single_copy_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace platform {

SingleCopyLock::SingleCopyLock(const QString &programFile)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    // Hashing turns a path of any length into 16 hex digits, which hold no separators and fit in a
    // file name.
    const QByteArray id =
        QCryptographicHash::hash(QFileInfo(programFile).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    m_path = folder + QStringLiteral("/norvena-") + QString::fromLatin1(id) + QStringLiteral(".lock");
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(0); // a lock left by a crashed copy is detected by its dead process id
    m_acquired = m_lock->tryLock(0);
}

SingleCopyLock::~SingleCopyLock() = default;

} // namespace platform
