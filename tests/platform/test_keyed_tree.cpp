/*
 * Checks a tree widget whose nodes are found by a unique text key or by a position counted from 1
 * in the order of adding. The tests build small trees, work on them through TreeNode handles and
 * compare what the key lookup, the positions and the widget's own items say, since these have to
 * agree after every change. A null TreeNode stands for no node, both as a result and as an
 * argument. Later tests watch the signals for selection, expanding, keys and mouse with
 * QSignalSpy.
 */
#include "platform/keyed_tree.h"
#include "test_runner.h"

#include <QSignalSpy>
#include <QTest>

using platform::KeyedTree;
using platform::TreeNode;

class TestKeyedTree : public QObject {
    Q_OBJECT

private slots:
    void keysTextsAndImages()
    {
        KeyedTree tree;
        // Without a parent argument the node goes to the top level; the next call passes `root`
        // and adds a child.
        TreeNode root = tree.add(QStringLiteral("mbl0001"), QStringLiteral("Основная база НВ"), 27);
        TreeNode base = tree.add(root, QStringLiteral("bbl00010001"), QStringLiteral("Супы"), 22);
        QCOMPARE(root.key(), QStringLiteral("mbl0001"));
        QCOMPARE(base.text(), QStringLiteral("Супы"));
        QCOMPARE(base.image(), 22);
        QCOMPARE(base.parent(), root);
        QVERIFY(root.parent().isNull());
        QCOMPARE(root.childCount(), 1);
        QCOMPARE(root.firstChild(), base);
        QCOMPARE(tree.node(QStringLiteral("bbl00010001")), base);
        // Looking up an unknown key is not an error: it gives a null node, unlike adding a bad
        // key, which throws.
        QVERIFY(tree.node(QStringLiteral("bbl00010002")).isNull());
        // No image list yet: the number is kept but nothing is drawn.
        QVERIFY(base.item()->icon(0).isNull());
        // Setting the image function also gives icons to nodes that are already in the tree, using
        // the numbers they kept.
        tree.setImageList([](int n) {
            QPixmap p(4, 4);
            p.fill(n == 22 ? Qt::red : Qt::blue);
            return QIcon(p);
        });
        QVERIFY(!base.item()->icon(0).isNull());
        TreeNode none = tree.add(QStringLiteral("mmn0001"), QStringLiteral("Основное"));
        // A node added without an image has number -1 and stays without an icon. The function
        // above would return a blue one for -1, so its result must not be used here.
        QCOMPARE(none.image(), -1);
        QVERIFY(none.item()->icon(0).isNull());
    }

    void duplicateAndEmptyKeysAreRefused()
    {
        KeyedTree tree;
        tree.add(QStringLiteral("mmn0001"), QStringLiteral("a"));
        QVERIFY_THROWS_EXCEPTION(platform::TreeKeyError, tree.add(QStringLiteral("mmn0001"), QStringLiteral("b")));
        QVERIFY_THROWS_EXCEPTION(platform::TreeKeyError, tree.add(QString(), QStringLiteral("b")));
        // Both counts are checked because a refused key must leave no trace either among the keyed
        // nodes or among the widget's items.
        QCOMPARE(tree.nodeCount(), 1);
        QCOMPARE(tree.topLevelItemCount(), 1);
    }

    void positionsFollowTheOrderOfAdding()
    {
        KeyedTree tree;
        TreeNode v1 = tree.add(QStringLiteral("mmn0001"), QStringLiteral("1"));
        TreeNode v2 = tree.add(QStringLiteral("mmn0002"), QStringLiteral("2"));
        tree.add(v1, QStringLiteral("smn00010001"), QStringLiteral("g"));
        tree.add(v2, QStringLiteral("smn00020001"), QStringLiteral("h"));
        // Positions follow the order of adding and not the order on screen: "mmn0002" is 2
        // although the child of "mmn0001" is displayed above it.
        QCOMPARE(tree.GetIndexByKey(QStringLiteral("mmn0001")), 1);
        QCOMPARE(tree.GetIndexByKey(QStringLiteral("mmn0002")), 2);
        QCOMPARE(tree.GetIndexByKey(QStringLiteral("smn00010001")), 3);
        QCOMPARE(tree.GetIndexByKey(QStringLiteral("smn00020001")), 4);
        QCOMPARE(tree.GetIndexByKey(QStringLiteral("SMN00020001")),
                 -1); // keys compare exactly
        QCOMPARE(tree.nodeAt(3).key(), QStringLiteral("smn00010001"));
        // Valid positions here are 1 to 4, so 0 and 5 lie just outside either end and give null
        // nodes.
        QVERIFY(tree.nodeAt(0).isNull());
        QVERIFY(tree.nodeAt(5).isNull());

        // Removing a node takes its children with it, so four nodes become two. The rest close up:
        // "mmn0002" moves from 2 to 1 and "smn00020001" from 4 to 2. Positions are therefore not
        // lasting names for nodes; keys are.
        tree.remove(v1);
        QCOMPARE(tree.nodeCount(), 2);
        QCOMPARE(tree.GetIndexByKey(QStringLiteral("smn00010001")), -1);
        QCOMPARE(tree.GetIndexByKey(QStringLiteral("mmn0002")), 1);
        QCOMPARE(tree.GetIndexByKey(QStringLiteral("smn00020001")), 2);
        // A removed key may be used again.
        tree.add(QStringLiteral("mmn0001"), QStringLiteral("1"));
        // The key comes back as a new node at the end, at position 3, and does not regain its old
        // place.
        QCOMPARE(tree.GetIndexByKey(QStringLiteral("mmn0001")), 3);

        tree.clearNodes();
        QCOMPARE(tree.nodeCount(), 0);
        QCOMPARE(tree.GetIndexByKey(QStringLiteral("mmn0002")), -1);
        QVERIFY(tree.firstNode().isNull());
    }

    void addingManyAtOnce()
    {
        KeyedTree tree;
        TreeNode root = tree.add(QStringLiteral("mbl0001"), QStringLiteral("root"), 27);
        // Each entry is a key, a text and an optional image number. The nodes are returned in the
        // order of the entries and take the next positions, so after the root at 1 they get 2 and
        // 3.
        const QList<TreeNode> added =
            tree.addChildren(root, {{QStringLiteral("bbl00010001"), QStringLiteral("a"), 22},
                                    {QStringLiteral("bbl00010002"), QStringLiteral("b"), 22}});
        QCOMPARE(added.size(), 2);
        QCOMPARE(root.childCount(), 2);
        QCOMPARE(root.child(1).text(), QStringLiteral("b"));
        QCOMPARE(root.child(1).image(), 22);
        QCOMPARE(tree.GetIndexByKey(QStringLiteral("bbl00010002")), 3);
        QCOMPARE(tree.node(QStringLiteral("bbl00010001")), added[0]);
        // One bad key and nothing of the batch is added.
        QVERIFY_THROWS_EXCEPTION(platform::TreeKeyError,
                                 tree.addChildren(root, {{QStringLiteral("bbl00010003"), QStringLiteral("c")},
                                                         {QStringLiteral("bbl00010001"), QStringLiteral("d")}}));
        // Here neither key is in the tree yet; the clash is inside the batch itself, which must be
        // refused in the same way.
        QVERIFY_THROWS_EXCEPTION(platform::TreeKeyError,
                                 tree.addChildren(root, {{QStringLiteral("x"), QStringLiteral("c")},
                                                         {QStringLiteral("x"), QStringLiteral("d")}}));
        QCOMPARE(root.childCount(), 2);
        QCOMPARE(tree.nodeCount(), 3);
        // This key was valid and came first in its batch, so finding it here would mean that nodes
        // were added before all the keys had been checked.
        QVERIFY(tree.node(QStringLiteral("bbl00010003")).isNull());
        // A null parent means the top level, so this node stands beside the root and the top-level
        // count becomes 2.
        const QList<TreeNode> top = tree.addChildren(TreeNode(), {{QStringLiteral("mmn0001"), QStringLiteral("v")}});
        QVERIFY(top[0].parent().isNull());
        QCOMPARE(tree.topLevelItemCount(), 2);
    }

    void siblings()
    {
        KeyedTree tree;
        TreeNode a = tree.add(QStringLiteral("mmn0001"), QStringLiteral("a"));
        TreeNode b = tree.add(QStringLiteral("mmn0002"), QStringLiteral("b"));
        TreeNode c = tree.add(a, QStringLiteral("smn00010001"), QStringLiteral("c"));
        TreeNode d = tree.add(a, QStringLiteral("smn00010002"), QStringLiteral("d"));
        // Sibling indexes count from 0, unlike the positions from GetIndexByKey. Only nodes under
        // the same parent count: `b` has index 1 of 2, whatever lies below `a`. Beyond the first
        // and last sibling the result is null.
        QCOMPARE(b.siblingIndex(), 1);
        QCOMPARE(b.siblingCount(), 2);
        QCOMPARE(a.nextSibling(), b);
        QVERIFY(a.previousSibling().isNull());
        QCOMPARE(d.previousSibling(), c);
        QVERIFY(d.nextSibling().isNull());
        QCOMPARE(d.siblingIndex(), 1);
    }

    void selectionAndExpandEvents()
    {
        KeyedTree tree;
        QSignalSpy selected(&tree, &KeyedTree::nodeSelected);
        QSignalSpy expanded(&tree, &KeyedTree::nodeExpanded);
        QSignalSpy collapsed(&tree, &KeyedTree::nodeCollapsed);
        TreeNode a = tree.add(QStringLiteral("mmn0001"), QStringLiteral("a"));
        TreeNode g = tree.add(a, QStringLiteral("smn00010001"), QStringLiteral("g"));
        TreeNode dish = tree.add(g, QStringLiteral("blu00010001"), QStringLiteral("dish"));
        tree.show();

        // The node lies two levels down under closed parents. A QTreeView opens the parents when
        // it scrolls to an item, so the tree has to hold that back, and no nodeExpanded may be
        // sent.
        tree.setSelectedNode(dish);
        QCOMPARE(tree.selectedNode(), dish);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.last().at(0).value<TreeNode>(), dish);
        // Selecting a node inside collapsed parents does not open them.
        QVERIFY(!a.isExpanded());
        QVERIFY(!g.isExpanded());
        QCOMPARE(expanded.count(), 0);

        tree.setSelectedNode(dish); // no change, no event
        QCOMPARE(selected.count(), 1);

        a.setExpanded(true);
        QCOMPARE(expanded.count(), 1);
        QCOMPARE(expanded.last().at(0).value<TreeNode>(), a);
        QVERIFY(a.isExpanded());
        a.setExpanded(false);
        QCOMPARE(collapsed.count(), 1);

        // A null node clears the selection.
        tree.setSelectedNode(TreeNode());
        QVERIFY(tree.selectedNode().isNull());
    }

    void keyHookConsumesKeys()
    {
        KeyedTree tree;
        TreeNode a = tree.add(QStringLiteral("mmn0001"), QStringLiteral("a"));
        TreeNode b = tree.add(QStringLiteral("mmn0002"), QStringLiteral("b"));
        tree.show();
        tree.setFocus();
        tree.setSelectedNode(a);
        QList<int> seen;
        // The hook sees a key press before the tree acts on it, and returning true stops the
        // tree's own handling. It holds `seen` by reference, so it must not be called after that
        // list is gone.
        tree.setKeyDownHook([&](QKeyEvent *e) {
            seen << e->key();
            return e->key() == Qt::Key_Down; // consumed: the tree does not move
        });
        QSignalSpy up(&tree, &KeyedTree::keyUp);
        QTest::keyClick(&tree, Qt::Key_Down);
        QCOMPARE(tree.selectedNode(), a);
        // An empty function removes the hook, so the same key now moves the selection from `a` to
        // `b`.
        tree.setKeyDownHook({});
        QTest::keyClick(&tree, Qt::Key_Down);
        QCOMPARE(tree.selectedNode(), b);
        QCOMPARE(seen, QList<int>{Qt::Key_Down});
        // Two releases against one key in `seen`: keyUp is sent even when the hook has consumed
        // the press, and also with no hook set.
        QCOMPARE(up.count(), 2);
    }

    void mouseEvents()
    {
        KeyedTree tree;
        TreeNode a = tree.add(QStringLiteral("mmn0001"), QStringLiteral("a"));
        tree.resize(200, 200);
        tree.show();
        // The item's rectangle is used for aiming the mouse, so the window must be on screen and
        // laid out first.
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QSignalSpy down(&tree, &KeyedTree::mouseDown);
        QSignalSpy upSpy(&tree, &KeyedTree::mouseUp);
        QSignalSpy dbl(&tree, &KeyedTree::nodeDoubleClicked);
        // The rectangle is in viewport coordinates, which is why the clicks are sent to the
        // viewport and not to the tree.
        const QPoint p = tree.visualItemRect(a.item()).center();
        QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, p);
        QCOMPARE(down.count(), 1);
        QCOMPARE(down.last().at(0).value<Qt::MouseButton>(), Qt::RightButton);
        QCOMPARE(upSpy.count(), 1);
        // A simulated double click brings presses and releases of its own, so the single-click
        // counts are compared before it.
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, p);
        QCOMPARE(dbl.count(), 1);
        QCOMPARE(dbl.last().at(0).value<TreeNode>(), a);
    }
};

NORVENA_TEST(TestKeyedTree)
#include "test_keyed_tree.moc"
