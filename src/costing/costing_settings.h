#pragma once
// What the costing settings window reads and writes in section "Calc": the card's closing and signature
// texts, the global markup, the unit recalculation and the choice between retention and gross masses in the
// product base. Every value is written the moment it changes, in the form the costing code reads.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace startup {
class AppContext;
}

namespace costing {

// Keys of the six card texts; each equals the name of the box that edits it.
const QStringList &cardTextKeys();
// The default of a card text key (the text the card writes when the key is absent).
QString cardTextDefault(const QString &name);

// The global markup as the box shows it: two decimals in the user's number format, no group separator.
QString markupText(double value);

// The rewrite of a typed markup when the box is left: a number gets two decimals, an empty text is 0.
// A text that is not a number, or a markup out of range (see markupEntryError), gives nullopt.
std::optional<QString> formatMarkupText(const QString &text);

// A typed global markup is a number (a comma or a point) above -100 % (a negative markup is a
// discount; -100 % would make every price 0) and at most kTypedMarkupMax. The message for an entry
// that is not, nullopt for one that is (an empty entry counts as 0).
constexpr double kTypedMarkupMax = 1000000;
std::optional<QString> markupEntryError(const QString &text);

// One step of the up-down control bound to the markup box: +1 or -1, kept within 0 .. 10000.
// A value already outside the range is not pushed further out.
constexpr double kMarkupMin = 0;
constexpr double kMarkupMax = 10000;
double stepMarkup(double value, int direction);

// A unit of the units table as the list shows it.
struct UnitItem {
    int id = 0;
    QString pref;
};

// The result of choosing a unit in the list.
struct UnitChoice {
    enum class Kind {
        NoUnits,  // the units table is empty: nothing happens
        Stored,   // lCodeReCalc now holds `id`
        Modified, // the table no longer matches the list: report, refill, store nothing
    };
    Kind kind = Kind::NoUnits;
    int id = 0;
    int tableCount = 0;
    int listCount = 0;
};

// "База ед. измерений была модифицирована!" with the two counts.
QString unitsModifiedMessage(int tableCount, int listCount);

class CostingSettings {
public:
    explicit CostingSettings(startup::AppContext &ctx) : m_ctx(ctx) {}

    // chkBrutto is checked when boolProcUseInBase (default "True") is not "True".
    bool bruttoChecked() const;
    // Cleared stores "True", checked stores "False".
    void storeBrutto(bool checked);

    // The stored text of a card text key, or its default.
    QString cardText(const QString &name) const;
    // Stores a text as it is (an empty text too) under the key of that name: a card text or GlobalNac.
    void storeText(const QString &name, const QString &text);

    // The markup box's first content: globalMarkup as markupText. Throws startup::SettingTypeError when the
    // stored value is not a number.
    QString markupBoxText() const;
    // The stored markup text as it is (for showing a value that is not a number).
    QString storedMarkupText() const;

    // Whether the unit recalculation is on, read as the costing reads it: any text but "0" (default "0").
    bool recalcOn() const;
    // Stores bReCalcPrice as "1" or "0".
    void storeRecalc(bool on);
    // The stored lCodeReCalc (default "0") as a whole number; 0 when it is not one.
    int recalcUnit() const;

    // The units table in its stored order (connection 1). Throws data::EngineError.
    QList<UnitItem> units();
    // The user chose list item `index` (0-based) of a list holding `listTexts`: the units table is read again
    // and, when it still matches the list at that position, the unit's ID is stored as lCodeReCalc.
    UnitChoice chooseUnit(int index, const QStringList &listTexts);

private:
    startup::AppContext &m_ctx;
};

} // namespace costing
