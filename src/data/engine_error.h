#pragma once
#include <QString>
#include <stdexcept>

namespace data {

// Engine number for "no current record"; callers test for it.
constexpr int kNoCurrentRecord = 3021;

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

} // namespace data
