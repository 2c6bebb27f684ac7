#pragma once
// What both list-window tests do with a list: read its texts, double-click an item as a user does.
#include <QListWidget>
#include <QTest>

namespace testing {

inline QStringList itemTexts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

inline void doubleClick(QListWidget *list, int row)
{
    const QRect r = list->visualItemRect(list->item(row));
    // A widget double click arrives after the press and release of the first click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace testing
