#pragma once
#include <QString>
#include <stdexcept>

namespace data {

// Engine number for "no current record"; callers test for it.
constexpr int kNoCurrentRecord = 3021;
// Engine numbers the registry raises itself (the Jet numbers callers know).
constexpr int kInvalidArgument = 3001;
constexpr int kUpdateWithoutEdit = 3020;
constexpr int kFieldTooSmall = 3163;
constexpr int kReadOnly = 3027;
constexpr int kTableInUse = 3211;
constexpr int kInvalidFieldType = 3259;
constexpr int kItemNotFound = 3265;
constexpr int kNumericOverflow = 3349;
constexpr int kConversionError = 3421;
constexpr int kNoTransaction = 3034;
constexpr int kNoPermission = 3033; // the server refused a write to this user
// Another copy of the program holds the file's write lock longer than the busy timeout.
constexpr int kDatabaseBusy = 3260;
// The row was changed or deleted by another copy since this one read it.
constexpr int kRowChanged = 3197;
// The connection to the server broke (the server ended the session, restarted or cannot be reached).
constexpr int kConnectionLost = 3151;
// No room left for the base (a full disk, or a file that reached its size limit).
constexpr int kDiskFull = 3183;
// The base could not be read or written at all (a file the system refuses, a disk error).
constexpr int kBaseUnavailable = 3051;
// A text holding a NUL character: neither engine keeps it as the same text.
constexpr int kTextWithNul = 3799;

// The texts of those, the same whatever engine holds the data.
inline QString databaseBusyText()
{
    return QStringLiteral("База занята другой копией программы, повторите позже");
}
inline QString rowChangedText()
{
    return QStringLiteral("Запись изменена на другом рабочем месте. Обновите данные.");
}
// The same number for a row that another copy deleted since this one read it.
inline QString rowDeletedText()
{
    return QStringLiteral("Запись удалена на другом рабочем месте. Обновите данные.");
}

// An engine error that came without any text of its own (a driver that lost its connection says nothing).
inline QString noDescriptionText()
{
    return QStringLiteral("База данных сообщила об ошибке без описания.");
}

// An error of the database engine that reaches the caller, carrying the engine's number and description.
class EngineError : public std::runtime_error {
public:
    EngineError(int number, const QString &description, const QString &engineCode = {})
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description),
          m_engineCode(engineCode)
    {
    }
    int number() const { return m_number; }
    const QString &description() const { return m_description; }
    // The engine's own code of the error as its driver gives it: SQLite's (extended) result code in
    // decimal, the server's SQLSTATE; empty for errors the registry raises itself.
    const QString &engineCode() const { return m_engineCode; }

private:
    int m_number;
    QString m_description;
    QString m_engineCode;
};

// A query that failed after the registry had already shown the engine's message. The action guard ends
// the user's action on it without a second box.
class ReportedError : public EngineError {
public:
    using EngineError::EngineError;
};

} // namespace data
