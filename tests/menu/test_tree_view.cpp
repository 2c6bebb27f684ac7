// The view of the menu window's trees: selecting never opens parents, keys and the right button are
// reported only when their press reached the tree.
#include "menu/tree_view.h"
#include "test_runner.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

namespace {

// Variant "a" holding group "g" holding "dish", and variant "b".
struct Fixture {
    QStandardItemModel model;
    menu::TreeView tree;
    QStandardItem *a = new QStandardItem(QStringLiteral("a"));
    QStandardItem *g = new QStandardItem(QStringLiteral("g"));
    QStandardItem *dish = new QStandardItem(QStringLiteral("dish"));
    QStandardItem *b = new QStandardItem(QStringLiteral("b"));
    Fixture()
    {
        g->appendRow(dish);
        a->appendRow(g);
        model.appendRow(a);
        model.appendRow(b);
        tree.setModel(&model);
        tree.resize(200, 200);
        tree.show();
    }
};

} // namespace

class TreeViewTest : public QObject {
    Q_OBJECT

private slots:
    void selectingDoesNotOpenParents()
    {
        Fixture f;
        QSignalSpy expanded(&f.tree, &QTreeView::expanded);
        f.tree.select(f.dish->index());
        QCOMPARE(f.tree.selectedIndex(), f.dish->index());
        QVERIFY(f.tree.selectionModel()->isSelected(f.dish->index()));
        QVERIFY(!f.tree.isExpanded(f.a->index()));
        QVERIFY(!f.tree.isExpanded(f.g->index()));
        QCOMPARE(expanded.count(), 0);
        f.tree.select(QModelIndex());
        QVERIFY(!f.tree.selectedIndex().isValid());
        QVERIFY(f.tree.selectionModel()->selectedIndexes().isEmpty());
    }

    void keyHookConsumesKeys()
    {
        Fixture f;
        f.tree.setFocus();
        f.tree.select(f.a->index());
        QList<int> seen;
        f.tree.setKeyDownHook([&](QKeyEvent *e) {
            seen << e->key();
            return e->key() == Qt::Key_Down; // consumed: the tree does not move
        });
        QSignalSpy up(&f.tree, &menu::TreeView::keyUp);
        QTest::keyClick(&f.tree, Qt::Key_Down);
        QCOMPARE(f.tree.selectedIndex(), f.a->index());
        f.tree.setKeyDownHook({});
        QTest::keyClick(&f.tree, Qt::Key_Down);
        QCOMPARE(f.tree.selectedIndex(), f.b->index());
        QCOMPARE(seen, QList<int>{Qt::Key_Down});
        QCOMPARE(up.count(), 2);
        // A release whose press went elsewhere is not the tree's.
        QTest::keyRelease(&f.tree, Qt::Key_Return);
        QCOMPARE(up.count(), 2);
    }

    void rightButtonReleasedOverTheTree()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.tree));
        QSignalSpy right(&f.tree, &menu::TreeView::rightButtonUp);
        const QPoint p = f.tree.visualRect(f.b->index()).center();
        QTest::mouseClick(f.tree.viewport(), Qt::RightButton, {}, p);
        QCOMPARE(right.count(), 1);
        QCOMPARE(right.last().at(0).toPoint(), f.tree.viewport()->mapTo(&f.tree, p));
        QCOMPARE(f.tree.selectedIndex(), f.b->index()); // the press selected the node under it
        QTest::mouseClick(f.tree.viewport(), Qt::LeftButton, {}, p);
        QCOMPARE(right.count(), 1);
        // A release without its press (the press opened a menu elsewhere) is not reported.
        QTest::mouseRelease(f.tree.viewport(), Qt::RightButton, {}, p);
        QCOMPARE(right.count(), 1);
    }

    // The column is never narrower than the tree, and a long text far down is shown whole once it is in
    // sight (only the rows in sight are measured).
    void longTextsAreShownWhole()
    {
        QStandardItemModel model;
        auto *root = new QStandardItem(QStringLiteral("Основная база НВ"));
        const QString longName =
            QStringLiteral("Салат из свежих овощей с зеленью и заправкой по-домашнему") + QStringLiteral("     [150]");
        for (int i = 1; i <= 3000; ++i)
            root->appendRow(new QStandardItem(i == 2990 ? longName : QStringLiteral("Блюдо %1     [200]").arg(i)));
        model.appendRow(root);
        menu::TreeView tree;
        tree.setModel(&model);
        tree.resize(200, 300);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        tree.expand(root->index());
        QCoreApplication::processEvents();
        QVERIFY(tree.columnWidth(0) >= tree.viewport()->width());
        const int needed = tree.fontMetrics().horizontalAdvance(longName);
        QVERIFY(tree.columnWidth(0) < needed); // not in sight yet
        tree.scrollTo(model.index(2989, 0, root->index()));
        QCoreApplication::processEvents();
        QVERIFY2(tree.columnWidth(0) >= needed,
                 qPrintable(QStringLiteral("%1 < %2").arg(tree.columnWidth(0)).arg(needed)));
        // Scrolled back, the column keeps its width: the text stays whole when it comes back.
        tree.scrollToTop();
        QCoreApplication::processEvents();
        QVERIFY(tree.columnWidth(0) >= needed);
    }
};

NORVENA_TEST(TreeViewTest)
#include "test_tree_view.moc"
