#include "platform/single_copy_lock.h"
#include "test_runner.h"

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

// A running copy is detected per user and per program file.
class SingleCopyLockTest : public QObject {
    Q_OBJECT
private slots:
    void secondCopyOfTheSameProgramIsSeen()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("norvena"));
        platform::SingleCopyLock first(program);
        QVERIFY(first.acquired());
        {
            platform::SingleCopyLock second(program);
            QVERIFY(!second.acquired());
            QCOMPARE(second.lockPath(), first.lockPath());
        }
        // The second copy's failed attempt leaves the first copy's lock in place.
        platform::SingleCopyLock third(program);
        QVERIFY(!third.acquired());
    }

    void anotherProgramFileRunsOnItsOwn()
    {
        QTemporaryDir dir;
        platform::SingleCopyLock first(dir.filePath(QStringLiteral("a/norvena")));
        platform::SingleCopyLock other(dir.filePath(QStringLiteral("b/norvena")));
        QVERIFY(first.acquired());
        QVERIFY(other.acquired());
        QVERIFY(first.lockPath() != other.lockPath());
    }

    void endedCopyFreesTheLock()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("norvena"));
        {
            platform::SingleCopyLock first(program);
            QVERIFY(first.acquired());
        }
        platform::SingleCopyLock next(program);
        QVERIFY(next.acquired());
    }

    // A copy that crashed leaves its lock file behind; its process is gone, so the next start is no
    // second copy.
    void lockLeftByACrashedCopyIsStale()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("norvena"));
        QString path;
        {
            platform::SingleCopyLock probe(program);
            path = probe.lockPath();
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("2147483646\nnorvena\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        file.close();
        platform::SingleCopyLock next(program);
        QVERIFY(next.acquired());
    }
};

NORVENA_TEST(SingleCopyLockTest)
#include "test_single_copy_lock.moc"
