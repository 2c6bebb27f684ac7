#pragma once
// What a delivery command refuses, in the words the user reads.
#include <QString>
#include <stdexcept>

namespace deliveries {

class DeliveryError : public std::runtime_error {
public:
    explicit DeliveryError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace deliveries
