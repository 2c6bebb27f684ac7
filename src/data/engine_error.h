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

// An error of the database engine that reaches the caller, carrying the engine's number and description.
class EngineError : public std::runtime_error {
public:
    EngineError(int number, const QString &description)
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
    {
    }
    int number() const { return m_number; }
    const QString &description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

// A query that failed after the registry had already shown the engine's message. The action guard ends
// the user's action on it without a second box.
class ReportedError : public EngineError {
public:
    using EngineError::EngineError;
};

} // namespace data
