/*
 * Works out from a column's declared type what the column can hold, and brings an assigned value
 * into that form or refuses it. The first function fills a ColumnInfo with affinity, integer
 * range, text length and a date flag; convertForColumn reads that description and returns the
 * value to bind. Dynaset::setField runs the conversion as each field is assigned, so a bad value
 * throws before it reaches the buffer and no statement has run yet. Nothing is kept between calls
 * except one compiled pattern.
 */
#include "data/result_parts.h"

#include "data/connection_registry.h"
#include "data/engine.h"
#include "data/source_cache.h"
#include "data/sql_shape.h"
#include "platform/numbers.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <limits>

namespace data::detail {

// SQLite's affinity rules applied to a declared type, plus the limits a Jet type carried.
ColumnInfo columnInfo(const QString &declared)
{
    ColumnInfo c;
    const QString t = declared.toUpper();
    if (t.isEmpty())
        return c;
    // The order of the tests decides, as in SQLite: "FLOATING POINT" contains INT and so becomes
    // Integer, although it also contains FLOA.
    if (t.contains(QLatin1String("INT"))) {
        c.affinity = ColumnInfo::Integer;
        if (t.startsWith(QLatin1String("SMALLINT"))) {
            c.minInt = -32768;
            c.maxInt = 32767;
        } else if (t.startsWith(QLatin1String("TINYINT"))) {
            c.minInt = 0;
            c.maxInt = 255;
        }
    } else if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
               t.contains(QLatin1String("TEXT"))) {
        c.affinity = ColumnInfo::Text;
        // Matches a single number in brackets: VARCHAR(50) gives 50. With no match maxLength keeps
        // its default, and convertForColumn takes a negative length as no limit.
        static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
        const auto m = size.match(t);
        if (m.hasMatch())
            c.maxLength = m.captured(1).toInt();
    } else if (t.contains(QLatin1String("BLOB"))) {
        c.affinity = ColumnInfo::None;
    } else if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
               t.contains(QLatin1String("DOUB"))) {
        c.affinity = ColumnInfo::Real;
    } else {
        // Whatever matched none of the names above lands here, DATETIME and DECIMAL(10,2) alike;
        // only the date flag separates them, and it sends convertForColumn down a path of its own.
        c.affinity = ColumnInfo::Numeric;
        c.date = t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME"));
    }
    return c;
}

bool isNumberType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Bool counts as an integer here. Dynaset::loadIds also relies on this test to turn down row
// identities that are not integers.
bool isIntegerType(const QVariant &v)
{
    return isNumberType(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

// A value as the column will hold it, or EngineError when it cannot hold it.
QVariant convertForColumn(const QString &field, const ColumnInfo &c, const QVariant &value)
{
    // Null passes for every kind of column, so whether a column may be null is not decided here.
    if (!value.isValid() || value.isNull())
        return QVariant();
    auto mismatch = [&] {
        return EngineError(kConversionError, QStringLiteral("Ошибка преобразования типа данных: поле «") + field +
                                                 QStringLiteral("», значение «") + value.toString() +
                                                 QStringLiteral("»."));
    };
    if (c.affinity == ColumnInfo::None)
        return value;
    if (c.affinity == ColumnInfo::Text) {
        QString s;
        if (value.typeId() == QMetaType::QDate)
            s = value.toDate().toString(Qt::ISODate);
        else if (value.typeId() == QMetaType::QDateTime)
            s = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        else if (isNumberType(value) || value.typeId() == QMetaType::QString || value.canConvert<QString>())
            s = value.toString();
        else
            throw mismatch();
        // Numbers are measured by their text form too: 12345 does not fit VARCHAR(4), even though
        // the number itself is what gets returned.
        if (c.maxLength >= 0 && s.size() > c.maxLength)
            throw EngineError(kFieldTooSmall, QStringLiteral("Поле «") + field +
                                                  QStringLiteral("» слишком мало для принятия такого объема данных."));
        return isNumberType(value) ? value : QVariant(s);
    }
    if (c.date) {
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(Qt::ISODate);
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            // Both forms must match the whole text and end up year first: "31.12.2024" becomes
            // "2024-12-31". A text with a time of day fails both and is tried as ISO below.
            for (const QString &format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yyyy")}) {
                const QDate d = QDate::fromString(s, format);
                if (d.isValid())
                    return d.toString(Qt::ISODate);
            }
            const QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
            if (dt.isValid())
                return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            throw mismatch();
        }
        // A number goes in unchanged, while the same digits as text were refused above.
        if (isNumberType(value))
            return value;
        throw mismatch();
    }

    // Numeric, integer and real columns take numbers, and texts that read as numbers.
    QVariant number;
    if (isNumberType(value)) {
        number = value.typeId() == QMetaType::Bool ? QVariant(value.toBool() ? 1 : 0) : value;
    } else if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        bool ok = false;
        // Whole numbers are tried first because a double would lose digits beyond 2^53:
        // 9007199254740993 would turn into 9007199254740992.
        const qlonglong ll = s.toLongLong(&ok);
        if (ok) {
            number = ll;
        } else {
            // The machine form first ("12.5", "1e-3"), then as a person writes it ("12,5").
            std::optional<double> d = platform::readMachineNumber(s);
            if (!d)
                d = platform::readUserNumber(s);
            if (!d)
                throw mismatch();
            number = *d;
        }
    } else {
        throw mismatch();
    }
    if (c.affinity == ColumnInfo::Real)
        return number.toDouble();
    if (c.affinity == ColumnInfo::Integer) {
        qint64 n;
        if (isIntegerType(number)) {
            n = number.toLongLong();
        } else {
            // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
            const double d = std::round(number.toDouble());
            // Written as a negation so that NaN, which fails every comparison, is refused as well.
            // The bounds lie just inside the range of qint64, which keeps the cast below defined.
            if (!(d >= -9.2e18 && d <= 9.2e18))
                throw EngineError(kNumericOverflow,
                                  QStringLiteral("Переполнение числового поля «") + field + QStringLiteral("»."));
            n = qint64(d);
        }
        // The range is tested after rounding: for SMALLINT 32767.4 is stored as 32767, but 32767.5
        // becomes 32768 and overflows.
        if (n < c.minInt || n > c.maxInt)
            throw EngineError(kNumericOverflow,
                              QStringLiteral("Переполнение числового поля «") + field + QStringLiteral("»."));
        return qlonglong(n);
    }
    // Numeric columns keep the kind that was read: "12" stays an integer, "12.5" a double, with no
    // range check.
    return number;
}

} // namespace data::detail
