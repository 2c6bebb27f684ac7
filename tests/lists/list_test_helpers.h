#pragma once
// What both list-window tests do: open the window with its list, read the list's texts, double-click an
// item as a user does, answer an input box with nothing.
#include "fixtures.h"

#include <QListView>
#include <QTest>
#include <memory>
#include <optional>

namespace testing {

inline int rowCount(const QAbstractItemView *list)
{
    return list->model()->rowCount();
}

inline QString itemText(const QAbstractItemView *list, int row)
{
    return list->model()->index(row, 0).data().toString();
}

inline QStringList itemTexts(const QAbstractItemView *list)
{
    QStringList out;
    for (int i = 0; i < rowCount(list); ++i)
        out << itemText(list, i);
    return out;
}

// Makes the row current and selected, as a click on it does.
inline void selectRow(QAbstractItemView *list, int row)
{
    list->setCurrentIndex(list->model()->index(row, 0));
}

inline void doubleClick(QAbstractItemView *list, int row)
{
    const QRect r = list->visualRect(list->model()->index(row, 0));
    // A widget double click arrives after the press and release of the first click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// A list window (W: lists::PointsOfSaleWindow or lists::MenuVariantsWindow) over the test's own program.
template <class W> struct ListWindowFixture {
    testing::TestContext t;
    std::unique_ptr<W> w;
    QListView *list = nullptr;

    // Makes the window, finds its list by object name and shows it.
    void open(const char *listName)
    {
        w = std::make_unique<W>(t.ctx);
        list = w->template findChild<QListView *>(QString::fromLatin1(listName));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
};

// The rows of a test whose input box is cancelled ("cancel": true) or answered with an empty text.
inline void cancelledOrEmptyRows()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancel") << true;
    QTest::newRow("empty") << false;
}

// The answer the input box gets in such a row.
inline std::optional<QString> cancelledOrEmpty(bool cancel)
{
    return cancel ? std::nullopt : std::optional<QString>(QString());
}

} // namespace testing
