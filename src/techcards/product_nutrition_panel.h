#pragma once
// The section «Пищевая ценность» of the product window: protein, fat and carbohydrates in grams per 100 g of
// the edible part and the energy in kcal (computed from the three unless typed). An entry is stored when it is
// left (Enter or another field); a product without values is marked so.
#include "techcards/nutrition.h"

#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;

namespace products {
class ProductWindow;
}
namespace startup {
class AppContext;
}

namespace techcards {

class ProductNutritionPanel : public QWidget {
    Q_OBJECT
public:
    explicit ProductNutritionPanel(startup::AppContext &ctx, QWidget *parent = nullptr);

    // Reads and shows the values of the product (0: none, the fields disabled).
    void showProduct(qint32 code);
    // Stores what the fields hold when it differs from what is stored; a fault of the entries is told in a
    // box and the entries stay. Returns whether the fields now hold what is stored.
    bool commit();

    // txtProtein, txtFat, txtCarbohydrates, txtKcal (its placeholder: the energy computed).
    QLineEdit *protein() const { return m_protein; }
    QLineEdit *fat() const { return m_fat; }
    QLineEdit *carbohydrates() const { return m_carbohydrates; }
    QLineEdit *kcal() const { return m_kcal; }
    // lblNutrition: «Нет данных о пищевой ценности» for a product without values, else empty.
    QLabel *note() const { return m_note; }

    static QString noValuesText() { return QStringLiteral("Нет данных о пищевой ценности"); }

private:
    void showValues(const std::optional<Nutrition> &values);

    startup::AppContext &m_ctx;
    qint32 m_code = 0;
    std::optional<Nutrition> m_stored;
    QLineEdit *m_protein = nullptr;
    QLineEdit *m_fat = nullptr;
    QLineEdit *m_carbohydrates = nullptr;
    QLineEdit *m_kcal = nullptr;
    QLabel *m_note = nullptr;
    bool m_committing = false;
};

// Adds the section to the product window and has it follow the product shown.
ProductNutritionPanel *addNutritionSection(startup::AppContext &ctx, products::ProductWindow &window);

} // namespace techcards
