#pragma once
// Runs a part of a test in another locale: the C library's (setlocale) and Qt's default QLocale both
// switch, and both are put back when the scope ends. A locale that is not installed fails the test
// instead of letting it pass in another one.
#include <QByteArray>
#include <QLocale>
#include <QTest>
#include <clocale>
#include <string>

namespace testing {

class LocaleScope {
public:
    // name: "ru_RU.UTF-8", "C.UTF-8", "en_US.UTF-8"...
    explicit LocaleScope(const char *name)
        : m_oldC(std::setlocale(LC_ALL, nullptr) ? std::setlocale(LC_ALL, nullptr) : "C"), m_oldQt(QLocale())
    {
        m_ok = std::setlocale(LC_ALL, name) != nullptr;
        if (m_ok)
            QLocale::setDefault(QLocale(QString::fromLatin1(name).section(QLatin1Char('.'), 0, 0)));
    }
    ~LocaleScope()
    {
        std::setlocale(LC_ALL, m_oldC.c_str());
        QLocale::setDefault(m_oldQt);
    }
    LocaleScope(const LocaleScope &) = delete;
    LocaleScope &operator=(const LocaleScope &) = delete;
    // False when the C library refused the locale.
    bool ok() const { return m_ok; }

private:
    std::string m_oldC;
    QLocale m_oldQt;
    bool m_ok = false;
};

} // namespace testing

// Enters a locale for the rest of the block, failing the test when it is missing.
#define NORVENA_IN_LOCALE(name)                                                                                        \
    ::testing::LocaleScope localeScope_(name);                                                                         \
    QVERIFY2(                                                                                                          \
        localeScope_.ok(),                                                                                             \
        qPrintable(QStringLiteral("locale %1 is not installed (scripts/setup.sh)").arg(QString::fromLatin1(name))))
