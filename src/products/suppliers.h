#pragma once
// The suppliers table (connection 1) as the suppliers window lists, adds and deletes it, and the settings of
// that window: its grid's column widths and order and the look of its popup menu.
#include <QList>
#include <QString>
#include <QStringList>

namespace startup {
class AppContext;
class SettingsStore;
} // namespace startup

namespace products {

// The window's caption, which is also the section of its settings.
inline const QString kSuppliersCaption = QStringLiteral("Поставщики");

struct Supplier {
    int id = 0;
    QString name;    // l1; empty when null
    QString comment; // l2; empty when null
};

// The fields of a supplier the window lets the user enter.
enum class SupplierField { Name, Comment };

class Suppliers {
public:
    explicit Suppliers(startup::AppContext &ctx) : m_ctx(ctx) {}

    // Every supplier in the table's stored order, each noted as read (a write compares the row with it).
    // Throws data::EngineError (a missing table among them).
    QList<Supplier> all();
    // Adds a supplier with no values; the database assigns its ID, which is returned.
    int add();
    // Deletes the supplier with that ID; false when there is none (another window deleted it). Its price rows
    // stay.
    bool remove(int id);
    // Writes the name or the comment of the supplier with that ID and nothing else of it; an empty text is
    // stored as null. In one write transaction the row is locked and compared with how it was read, so a
    // supplier another copy changed or deleted since throws data::EngineError kRowChanged and nothing is
    // written; afterwards the row as written is what the next write compares with.
    void store(int id, SupplierField field, const QString &text);

private:
    void open();
    startup::AppContext &m_ctx;
};

// Settings of section "Поставщики"; nothing writes them.
struct SupplierGridSettings {
    int col1 = 200; // width of "Название"
    int col2 = 200; // width of "Комментарий"
    int sortCol = 1;
    int col1Order = 1;
    int col2Order = 1;
    QStringList problems; // a value that is not a whole number: the default is used, and this says so
};
SupplierGridSettings readSupplierGridSettings(const startup::SettingsStore &settings);

// The popup menu's look, section "UserInterface". Throws startup::SettingTypeError for a value of the wrong
// kind.
struct PopupLook {
    bool officeXpStyle = true;
    bool gradientHighlight = false;
    bool buttonHighlight = false;
    int headerStyle = 1;
};
PopupLook readPopupLook(const startup::SettingsStore &settings);

// "Удалить поставщика '<name>'?"
QString deleteSupplierQuestion(const QString &name);

} // namespace products
