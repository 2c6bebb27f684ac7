/*
 * Shows the nutrition of the current product in four entry fields and stores it as soon as a
 * field's editing ends. showProduct loads the values and remembers them as the stored state;
 * commit reads all four fields, compares them with that state and writes only a difference.
 * Protein, fat and carbohydrates are stored together or not at all, with energy optional. After a
 * commit that stores or finds nothing new, the fields are filled again from the stored state.
 * addNutritionSection ties the panel to the product window.
 */
#include "techcards/product_nutrition_panel.h"

#include "menu/recipe_tree.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "products/product_window.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <cmath>

namespace techcards {

namespace {

QString numberText(const std::optional<double> &v)
{
    return v ? platform::writeUserNumber(*v) : QString();
}

// An entry as typed: empty is none; a text that is no number is refused with the field's name.
struct Entry {
    // Both members empty or false means an empty field, which is allowed; bad marks text that was
    // typed but is not a number.
    std::optional<double> value;
    bool bad = false;
};

Entry entryOf(const QLineEdit *edit)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return {};
    const auto v = menu::massValue(text);
    return v ? Entry{*v, false} : Entry{std::nullopt, true};
}

} // namespace

ProductNutritionPanel::ProductNutritionPanel(startup::AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("pnlNutrition"));
    // One row: the grids above keep the height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *box = new QGroupBox(QStringLiteral("Пищевая ценность на 100 г съедобной части"), this);
    auto *row = new QHBoxLayout(box);
    // Digits and one decimal separator, a point or a comma.
    auto *validator =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}([.,]\\d{0,3})?")), this);
    // Builds one captioned field and hooks it to commit. Each field commits the whole panel, not
    // just itself, because the values are stored as one row.
    const auto field = [&](const char *name, const QString &label, const QString &tip) {
        auto *edit = new QLineEdit(box);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setToolTip(tip);
        edit->setValidator(validator);
        auto *caption = new QLabel(label, box);
        // The buddy makes the caption's underlined letter move the focus to the field.
        caption->setBuddy(edit);
        row->addWidget(caption);
        row->addWidget(edit);
        connect(edit, &QLineEdit::editingFinished, this,
                [this] { startup::guarded(m_ctx.dialogs, [this] { commit(); }); });
        return edit;
    };
    m_protein = field("txtProtein", QStringLiteral("&Белки, г:"), QStringLiteral("Белки, г на 100 г нетто"));
    m_fat = field("txtFat", QStringLiteral("&Жиры, г:"), QStringLiteral("Жиры, г на 100 г нетто"));
    m_carbohydrates =
        field("txtCarbohydrates", QStringLiteral("&Углеводы, г:"), QStringLiteral("Углеводы, г на 100 г нетто"));
    m_kcal = field("txtKcal", QStringLiteral("&Ккал:"),
                   QStringLiteral("Энергетическая ценность, ккал на 100 г; пусто: 4·белки + 9·жиры + 4·углеводы"));
    m_note = new QLabel(box);
    m_note->setObjectName(QStringLiteral("lblNutrition"));
    row->addWidget(m_note, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
}

void ProductNutritionPanel::showValues(const std::optional<Nutrition> &v)
{
    m_protein->setText(v ? numberText(v->protein) : QString());
    m_fat->setText(v ? numberText(v->fat) : QString());
    m_carbohydrates->setText(v ? numberText(v->carbohydrates) : QString());
    m_kcal->setText(v ? numberText(v->typedKcal) : QString());
    // Computed energy appears only as placeholder text, rounded to one decimal: 1.51, 0.1 and 8.8
    // give 42.14, shown as 42.1. The field itself stays empty, so commit does not take the
    // computed number for a typed one.
    m_kcal->setPlaceholderText(v && !v->typedKcal ? platform::writeUserNumber(std::round(v->kcal() * 10) / 10)
                                                  : QString());
    // Depends on m_code, so showProduct sets the code before it calls here.
    m_note->setText(m_code != 0 && !v ? noValuesText() : QString());
}

// Code 0 means no product: the fields are cleared and disabled, and commit does nothing.
void ProductNutritionPanel::showProduct(qint32 code)
{
    m_code = code;
    // Cleared before reading, so a failed read cannot leave the previous product's values to be
    // compared with this one's.
    m_stored.reset();
    for (QLineEdit *edit : {m_protein, m_fat, m_carbohydrates, m_kcal})
        edit->setEnabled(code != 0);
    if (code != 0) {
        try {
            m_stored = readNutrition(m_ctx, code);
        } catch (const std::exception &e) {
            // The fields are emptied first because showValues also sets the note, which would
            // overwrite the error text.
            showValues(std::nullopt);
            m_note->setText(startup::errorText(e));
            return;
        }
    }
    showValues(m_stored);
}

// Returns true when there is nothing left to store, false when the entries were refused or are
// incomplete. In that case the typed text stays in the fields for the user to correct.
bool ProductNutritionPanel::commit()
{
    if (m_code == 0 || m_committing)
        return true;
    // A box taken the focus away ends the editing of the field again: one commit at a time.
    m_committing = true;
    // Resets the flag on every way out, exceptions included; otherwise later edits would be
    // ignored.
    const auto done = qScopeGuard([this] { m_committing = false; });
    const struct {
        QLineEdit *edit;
        const char *name;
    } fields[] = {{m_protein, "Белки"}, {m_fat, "Жиры"}, {m_carbohydrates, "Углеводы"}, {m_kcal, "Ккал"}};
    Entry entries[4];
    for (int i = 0; i < 4; ++i) {
        entries[i] = entryOf(fields[i].edit);
        if (entries[i].bad) {
            m_ctx.dialogs.message(QStringLiteral("%1: «%2» не является числом.")
                                      .arg(QString::fromUtf8(fields[i].name), fields[i].edit->text().trimmed()),
                                  platform::kAppTitle, platform::Icon::Warning, platform::Buttons::Ok);
            return false;
        }
    }
    // All four empty is a valid entry and removes the stored values. Energy alone, or two of the
    // three nutrients, only brings up the note.
    const bool anyTyped = entries[0].value || entries[1].value || entries[2].value || entries[3].value;
    const bool allThree = entries[0].value && entries[1].value && entries[2].value;
    if (anyTyped && !allThree) {
        // Not stored yet: the values go in once the three are there.
        m_note->setText(QStringLiteral("Укажите белки, жиры и углеводы: пока их нет, значения не записаны"));
        return false;
    }
    std::optional<Nutrition> values;
    if (allThree)
        values = Nutrition{*entries[0].value, *entries[1].value, *entries[2].value, entries[3].value};
    // Merely leaving a field therefore writes nothing. The refill puts the numbers back in their
    // usual form and clears the note about incomplete values.
    if (values == m_stored) {
        showValues(m_stored);
        return true;
    }
    try {
        // Only a refusal of the values is handled here. Other exceptions leave commit with
        // m_stored unchanged, and for an edit in a field they reach startup::guarded.
        storeNutrition(m_ctx, m_code, values);
    } catch (const NutritionError &e) {
        m_ctx.dialogs.message(e.message(), platform::kAppTitle, platform::Icon::Warning, platform::Buttons::Ok);
        return false;
    }
    // Updated only after the write succeeded, so a refused set of values is tried again at the
    // next commit.
    m_stored = values;
    showValues(m_stored);
    return true;
}

ProductNutritionPanel *addNutritionSection(startup::AppContext &ctx, products::ProductWindow &window)
{
    // The window is the panel's parent and so deletes it; the returned pointer is not the caller's
    // to delete.
    auto *panel = new ProductNutritionPanel(ctx, &window);
    window.addSection(panel);
    QObject::connect(&window, &products::ProductWindow::productShown, panel, &ProductNutritionPanel::showProduct);
    // The signal reports only later changes, so the product already on show is loaded by hand.
    panel->showProduct(window.currentCode());
    return panel;
}

} // namespace techcards
