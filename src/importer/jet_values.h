#pragma once
// Turning Jet values into the values the new SQLite files hold, column by column.
#include "importer/jet_reader.h"

#include <QDate>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <optional>

namespace importer {

// What a target column holds, from its declared type (SQLite's affinity rules, with DATE apart).
enum class TargetKind { Integer, Real, Text, Date, DateTime, Blob };

TargetKind targetKind(const QString &declaredType);
// The declared type a column gets when its table is copied as it is.
QString declaredTypeFor(const JetColumn &column);

struct JetDateTime {
    QDate date;
    QTime time;
    bool hasTime() const { return time != QTime(0, 0); }
};

// Jet's day count (days since 30.12.1899, the fraction is the time of day; before that date the
// day part is negative and the fraction still counts forward) to a date and a time to the second.
// Empty outside the years 100 .. 9999 Jet allows.
std::optional<JetDateTime> jetDateTime(double days);

// Currency as Jet stores it: a count of ten-thousandths.
double moneyValue(qint64 tenThousandths);

// The shortest text that reads back as the same double, with a decimal point ("12.3456", "14").
QString numberText(double value);

// A value converted for a target column, with the reason when it could not be converted as it is.
struct Converted {
    QVariant value;
    QString problem; // empty when the value went over without loss
};

// Booleans become 1 and 0 (not Jet's -1): the program's flags compare with 1.
// A date going into a text column (the menu table's Date) takes the form dd.mm.yyyy.
Converted convertValue(const QVariant &value, JetType from, TargetKind to);

// The designed spelling of a stored column name: the designed name that equals it when letter case
// is ignored (Cyrillic included), or the stored name unchanged.
QString designedColumnName(const QStringList &designedNames, const QString &storedName);

} // namespace importer
