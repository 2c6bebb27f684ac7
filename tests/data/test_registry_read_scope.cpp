// The reads of one command share a read transaction on a file: what other workstations wrote before the
// command is read, a write of this workstation ends it, and once the command is over another program can
// write the file at once.
#include "registry_notices.h"
#include "test_runner.h"

#include "data/connection_registry.h"
#include "platform/dialogs.h"
#include "script_db.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using data::ConnectionRegistry;
using platform::RecordingDialogs;

namespace {

const char *kGoods = R"SQL(
CREATE TABLE goods (ID INTEGER PRIMARY KEY AUTOINCREMENT, Имя TEXT, Price DOUBLE);
INSERT INTO goods (Имя, Price) VALUES ('Морковь', 1.5), ('Лук', 2.5), ('Свёкла', 3);
)SQL";

} // namespace

class TestRegistryReadScope : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    RecordingDialogs m_dialogsA, m_dialogsB;
    std::unique_ptr<ConnectionRegistry> m_a, m_b;
    ConnectionRegistry &a() { return *m_a; }
    ConnectionRegistry &b() { return *m_b; }
    QString file() const { return m_dir->path() + QStringLiteral("/db101.mdb"); }

    // Runs f as the running program runs a command: in a turn of the event loop, after it has waited; the
    // loop then waits for the user's next action.
    static void asCommand(const std::function<void()> &f)
    {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            f();
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
        });
        loop.exec();
    }

    // Another program writing the file without waiting for any lock: its error text, empty when it wrote.
    QString writeElsewhere(const QString &sql)
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), file(), sql});
        if (!p.waitForFinished(30000))
            return QStringLiteral("sqlite3 did not finish");
        const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
        return p.exitCode() == 0 ? QString() : (err.isEmpty() ? QStringLiteral("failed") : err);
    }

    QString price(ConnectionRegistry &r, int id)
    {
        if (!r.query(QStringLiteral("SELECT Price FROM goods WHERE ID = ?"), {id}))
            return QStringLiteral("not read");
        return r.field(QStringLiteral("Price")).toString();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        testing::createDb(file(), QString::fromUtf8(kGoods));
        m_dialogsA.clear();
        m_dialogsB.clear();
        m_a = std::make_unique<ConnectionRegistry>(testing::shownOn(m_dialogsA));
        m_b = std::make_unique<ConnectionRegistry>(testing::shownOn(m_dialogsB));
        for (ConnectionRegistry *r : {m_a.get(), m_b.get()}) {
            r->init();
            r->setBaseFolder(m_dir->path());
            r->open(QStringLiteral("db101.mdb"), QStringLiteral("goods"));
            r->select(QStringLiteral("1"));
        }
    }
    void cleanup()
    {
        m_a.reset();
        m_b.reset();
        m_dir.reset();
    }

    void lockGoesWithTheCommand()
    {
        QString during, read;
        bool held = false;
        asCommand([&] {
            read = price(a(), 2);
            held = a().holdsRead(1);
            during = writeElsewhere(QStringLiteral("UPDATE goods SET Price = 7 WHERE ID = 2;"));
        });
        QCOMPARE(read, QStringLiteral("2.5"));
        QVERIFY(held);
        // while the command read, the file was locked for writers; after it, nothing holds it
        QVERIFY2(during.contains(QLatin1String("locked")), qPrintable(during));
        QVERIFY(!a().holdsRead(1));
        QCOMPARE(writeElsewhere(QStringLiteral("UPDATE goods SET Price = 7 WHERE ID = 2;")), QString());
        asCommand([&] { read = price(a(), 2); });
        QCOMPARE(read, QStringLiteral("7"));
        QVERIFY(m_dialogsA.boxes.isEmpty());
    }

    void writeBetweenCommandsIsSeen()
    {
        QStringList seen;
        asCommand([&] { seen << price(a(), 1) << price(a(), 3); });
        b().execute(1, QStringLiteral("UPDATE goods SET Price = ? WHERE ID = ?"), {4.5, 1});
        QCOMPARE(writeElsewhere(QStringLiteral("UPDATE goods SET Price = 9 WHERE ID = 3;")), QString());
        asCommand([&] { seen << price(a(), 1) << price(a(), 3); });
        QCOMPARE(seen, (QStringList{"1.5", "3", "4.5", "9"}));
        QVERIFY(m_dialogsA.boxes.isEmpty());
        QVERIFY(m_dialogsB.boxes.isEmpty());
    }

    void writeEndsTheReads()
    {
        // a write of this workstation commits at once, inside the command as well, and the reads after it
        // see it; another workstation of this program writing the same file meanwhile does not wait
        QStringList seen;
        bool heldAfterWrite = true;
        QString elsewhere;
        asCommand([&] {
            seen << price(a(), 1);
            a().execute(1, QStringLiteral("UPDATE goods SET Price = ? WHERE ID = ?"), {5, 1});
            heldAfterWrite = a().holdsRead(1);
            elsewhere = writeElsewhere(QStringLiteral("UPDATE goods SET Price = 6 WHERE ID = 2;"));
            seen << price(b(), 1) << price(a(), 2);
            b().execute(1, QStringLiteral("UPDATE goods SET Price = ? WHERE ID = ?"), {8, 3});
            seen << price(a(), 3);
        });
        QVERIFY(!heldAfterWrite);
        QCOMPARE(elsewhere, QString());
        QCOMPARE(seen, (QStringList{"1.5", "5", "6", "8"}));
        QVERIFY(m_dialogsA.boxes.isEmpty());
        QVERIFY(m_dialogsB.boxes.isEmpty());
    }

    void transactionAfterReads()
    {
        QString seen;
        asCommand([&] {
            price(a(), 1);
            data::Transaction t(a(), 1, data::Transaction::Kind::Write);
            a().execute(1, QStringLiteral("UPDATE goods SET Price = ? WHERE ID = ?"), {2, 1});
            t.commit();
            seen = price(b(), 1);
        });
        QCOMPARE(seen, QStringLiteral("2"));
        QVERIFY(m_dialogsA.boxes.isEmpty());
        QVERIFY(m_dialogsB.boxes.isEmpty());
    }

    void messageEndsTheReads()
    {
        // the user reads a message as long as he likes: no lock is held meanwhile
        bool held = true;
        asCommand([&] {
            price(a(), 1);
            QVERIFY(!a().query(QStringLiteral("SELECT Nothing FROM goods")));
            held = a().holdsRead(1);
        });
        QVERIFY(!held);
        QCOMPARE(m_dialogsA.boxes.size(), 1);
    }

    void finishReadingLetsOthersWrite()
    {
        // a command that asks the user something first ends its reads: the file is free meanwhile
        QString elsewhere, read;
        asCommand([&] {
            price(a(), 2);
            a().finishReading(1);
            elsewhere = writeElsewhere(QStringLiteral("UPDATE goods SET Price = 4 WHERE ID = 2;"));
            read = price(a(), 2);
        });
        QCOMPARE(elsewhere, QString());
        QCOMPARE(read, QStringLiteral("4"));
    }

    void noLoopNoHold()
    {
        // start-up and batch commands read statement by statement: nothing would end a held read
        QCOMPARE(price(a(), 2), QStringLiteral("2.5"));
        QVERIFY(!a().holdsRead(1));
        QCOMPARE(writeElsewhere(QStringLiteral("UPDATE goods SET Price = 7 WHERE ID = 2;")), QString());
        QCOMPARE(price(a(), 2), QStringLiteral("7"));
    }

    void walkGoesOnAfterTheCommand()
    {
        // a walk begun in one command goes on in the next one, after another program wrote the file
        QStringList names;
        asCommand([&] {
            QVERIFY(a().query(QStringLiteral("SELECT Имя FROM goods ORDER BY ID")));
            names << a().field(QStringLiteral("Имя")).toString();
        });
        QCOMPARE(writeElsewhere(QStringLiteral("UPDATE goods SET Price = 1 WHERE ID = 3;")), QString());
        asCommand([&] {
            a().moveNext();
            names << a().field(QStringLiteral("Имя")).toString();
            a().moveNext();
            names << a().field(QStringLiteral("Имя")).toString();
        });
        QCOMPARE(names, (QStringList{"Морковь", "Лук", "Свёкла"}));
        QVERIFY(m_dialogsA.boxes.isEmpty());
    }
};

NORVENA_TEST(TestRegistryReadScope)
#include "test_registry_read_scope.moc"
