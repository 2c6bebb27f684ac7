// The product window's nutrition section: the values of the product shown, stored when an entry is left,
// the energy computed unless typed, a product without values marked, bad entries refused with a box.
#include "data/connection_registry.h"
#include "products/product_window.h"
#include "techcards/product_nutrition_panel.h"
#include "techcards_fixture.h"
#include "test_runner.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QValidator>

using namespace techcards;

namespace {

// Types a text into a field as the user does and leaves it with Enter.
void enter(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_unknown, Qt::NoModifier,
                        QString(ch));
        QApplication::sendEvent(edit, &press);
    }
    QTest::keyClick(edit, Qt::Key_Return);
}

struct Kitchen : techtest::Fixture {
    Kitchen()
    {
        for (const auto &[code, name] : {std::pair{3, "Свекла столовая"}, std::pair{11, "Говядина 1 категории"}})
            exec(2,
                 QStringLiteral("INSERT INTO %1 (Код, Имя, Имя2, l72, Out) VALUES (?, ?, ?, 0, 100)")
                     .arg(data::quoteName(ctx.paths.tables.tbProd)),
                 {code, QString::fromUtf8(name), QString::fromUtf8(name)});
        nutrition(3, 1.5, 0.1, 8.8);
    }
    QStringList shown(const ProductNutritionPanel &p) const
    {
        return {p.protein()->text(),         p.fat()->text(), p.carbohydrates()->text(), p.kcal()->text(),
                p.kcal()->placeholderText(), p.note()->text()};
    }
};

} // namespace

class ProductNutritionTest : public QObject {
    Q_OBJECT

private slots:
    void valuesOfTheProductShown()
    {
        Kitchen k;
        products::ProductWindow w(k.ctx);
        ProductNutritionPanel *panel = addNutritionSection(k.ctx, w);
        QCOMPARE(panel->parentWidget(), &w);
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("txtProtein")), panel->protein());
        QCOMPARE(w.currentCode(), 3);
        // 4 · 1,5 + 9 · 0,1 + 4 · 8,8 = 42,1 kcal, computed.
        QCOMPARE(k.shown(*panel), (QStringList{"1,5", "0,1", "8,8", "", "42,1", ""}));
        w.goForward();
        QCOMPARE(w.currentCode(), 11);
        QCOMPARE(k.shown(*panel), (QStringList{"", "", "", "", "", "Нет данных о пищевой ценности"}));
        // "+": no product, nothing to type.
        w.startNewProduct();
        QVERIFY(!panel->protein()->isEnabled());
        QCOMPARE(k.shown(*panel), (QStringList{"", "", "", "", "", ""}));
        QVERIFY(k.dialogs.boxes.isEmpty());
    }

    void typedAndStored()
    {
        Kitchen k;
        products::ProductWindow w(k.ctx);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        ProductNutritionPanel *panel = addNutritionSection(k.ctx, w);
        w.goForward();
        // One value alone is not stored yet, and the note says what is missing.
        enter(panel->protein(), QStringLiteral("18,6"));
        QVERIFY(!readNutrition(k.ctx, 11));
        QCOMPARE(panel->note()->text(),
                 QStringLiteral("Укажите белки, жиры и углеводы: пока их нет, значения не записаны"));
        enter(panel->fat(), QStringLiteral("16"));
        enter(panel->carbohydrates(), QStringLiteral("0"));
        QCOMPARE(readNutrition(k.ctx, 11), (Nutrition{18.6, 16, 0, std::nullopt}));
        QCOMPARE(k.shown(*panel), (QStringList{"18,6", "16", "0", "", "218,4", ""}));
        // Energy typed takes the place of the computed one.
        enter(panel->kcal(), QStringLiteral("220.5"));
        QCOMPARE(readNutrition(k.ctx, 11), (Nutrition{18.6, 16, 0, 220.5}));
        QCOMPARE(k.shown(*panel), (QStringList{"18,6", "16", "0", "220,5", "", ""}));

        // More than 100 g in 100 g: the box, nothing stored, the entry kept.
        enter(panel->carbohydrates(), QStringLiteral("70"));
        QCOMPARE(k.dialogs.texts(),
                 QStringList{QStringLiteral("Белков, жиров и углеводов вместе больше 100 г на 100 г продукта")});
        QCOMPARE(readNutrition(k.ctx, 11), (Nutrition{18.6, 16, 0, 220.5}));
        QCOMPARE(panel->carbohydrates()->text(), QStringLiteral("70"));

        // All emptied: the values are removed and the product marked.
        k.dialogs.clear();
        for (QLineEdit *edit : {panel->protein(), panel->fat(), panel->carbohydrates(), panel->kcal()})
            edit->clear();
        QVERIFY(panel->commit());
        QVERIFY(!readNutrition(k.ctx, 11));
        QCOMPARE(panel->note()->text(), ProductNutritionPanel::noValuesText());
        QVERIFY(k.dialogs.boxes.isEmpty());
    }

    // What the entry takes: digits and one separator; a text set otherwise that is no number is refused.
    void entries()
    {
        Kitchen k;
        products::ProductWindow w(k.ctx);
        ProductNutritionPanel *panel = addNutritionSection(k.ctx, w);
        QLineEdit *fat = panel->fat();
        QVERIFY(fat->validator());
        QString text = QStringLiteral("-1a2,5.5");
        int at = 0;
        QCOMPARE(fat->validator()->validate(text, at), QValidator::Invalid);
        text = QStringLiteral("12,5");
        QCOMPARE(fat->validator()->validate(text, at), QValidator::Acceptable);
        fat->setText(QStringLiteral("1,2,3"));
        QVERIFY(!panel->commit());
        QCOMPARE(k.dialogs.texts(), QStringList{QStringLiteral("Жиры: «1,2,3» не является числом.")});
        QCOMPARE(readNutrition(k.ctx, 3), (Nutrition{1.5, 0.1, 8.8, std::nullopt}));
    }
};

NORVENA_TEST(ProductNutritionTest)

#include "test_product_nutrition.moc"
