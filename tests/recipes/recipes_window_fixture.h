#pragma once
// The recipe window over the recipes kitchen (a collection and an own base "Свои блюда"), shown offscreen.
#include "window_controls.h"
#include "recipes/recipe_models.h"
#include "recipes/recipes_window.h"
#include "recipes_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <memory>

namespace recipesfx {

inline const QString kOwnTable = QStringLiteral("bl_own_1");

// Types a text as key presses (Cyrillic included, which QTest::keyClicks cannot send).
inline void type(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        const int key = ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_unknown;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

// Opens the editor of a cell as the user does: the cell is made current and a key pressed.
inline QWidget *openEditor(QAbstractItemView *view, int row, int column)
{
    // A popup of the picker that closed may have taken the window's activation along.
    QApplication::setActiveWindow(view->window());
    view->setFocus();
    const QModelIndex index = view->model()->index(row, column);
    view->setCurrentIndex(index);
    QTest::keyClick(view, Qt::Key_F2);
    return view->indexWidget(index);
}

inline void typeInto(QWidget *editor, const QString &text, bool enter = true)
{
    type(editor, text);
    if (enter) {
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the delegate commits the entry and closes its editor queued
    }
}

struct WindowKitchen {
    Kitchen k;
    std::unique_ptr<recipes::RecipesWindow> w;

    // withOwnCutlet: the own base holds the cutlet too.
    explicit WindowKitchen(bool withOwnCutlet = false)
    {
        k.standard();
        recipes::createBase(k.ctx, QStringLiteral("Свои блюда"));
        if (withOwnCutlet)
            recipes::storeDish(k.ctx, kOwnTable, QString(), cutletDraft());
        open();
    }
    void open()
    {
        w = std::make_unique<recipes::RecipesWindow>(k.ctx);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QApplication::setActiveWindow(w.get());
    }
    template <class T> T *c(const char *name) { return testing::control<T>(*w, name); }

    // The rows of a model as shown, each row's cells joined by "|".
    static QStringList shown(const QAbstractItemModel *m)
    {
        QStringList rows;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int col = 0; col < m->columnCount(); ++col)
                cells << m->index(r, col).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    QStringList lines() const { return shown(w->linesModel()); }
    QStringList dishes() const { return shown(w->dishesModel()); }
    QStringList bases() const { return shown(w->basesModel()); }
    // Texts of the boxes shown (input boxes: their prompts).
    QStringList boxes() const { return k.dialogs.texts(); }
    // Texts of the message boxes only.
    QStringList messages() const
    {
        QStringList texts;
        for (const platform::RecordingDialogs::Box &b : k.dialogs.boxes)
            if (b.kind == platform::RecordingDialogs::Box::Message)
                texts << b.text;
        return texts;
    }
};

} // namespace recipesfx
