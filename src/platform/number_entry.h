#pragma once
// What a number entry box admits while the user types: digits, the decimal comma or point and a sign
// ("-" or "−") as the first character; every other character is refused as it is typed. A second
// separator gets in, so that the entry stays as typed and its check can say what is wrong with it.
#include <QValidator>

namespace platform {

class NumberEntryValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    // Acceptable when the text reads as a number (parseUserNumber), Intermediate when it is made of the
    // admitted characters, Invalid otherwise.
    State validate(QString &input, int &pos) const override;
};

} // namespace platform
