/*
 * Draws 16 by 16 icons in code and hands them out by number. imageListPicture looks in its cache
 * first and calls drawImage only for a number not met before, so later calls share the same
 * picture. QPixmap belongs to the GUI thread, so call it there, once the application object
 * exists.
 */
#include "startup/image_list.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace startup {

namespace {

QIcon drawImage(int number)
{
    QPixmap pm(16, 16);
    // A new pixmap has undefined contents; without the fill, the corners around a picture could
    // show noise.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (number) {
    case 22: { // a dish base: a closed book
        p.setBrush(QColor(0x2e, 0x6d, 0xb4));
        p.setPen(QColor(0x1b, 0x3f, 0x6b));
        p.drawRoundedRect(QRectF(3, 1.5, 10, 13), 1.5, 1.5);
        p.setPen(QPen(Qt::white, 1));
        p.drawLine(QPointF(5.5, 4.5), QPointF(10.5, 4.5));
        p.drawLine(QPointF(5.5, 7), QPointF(10.5, 7));
        break;
    }
    case 23: { // a dish: a plate
        p.setBrush(QColor(0xf4, 0xf4, 0xf0));
        p.setPen(QColor(0x70, 0x70, 0x70));
        p.drawEllipse(QRectF(1.5, 3.5, 13, 9));
        p.setBrush(QColor(0xe0, 0x8a, 0x2c));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(5, 5.5, 6, 4.5));
        break;
    }
    case 24: { // a product / a menu variant: a leaf
        QPainterPath leaf;
        leaf.moveTo(2, 14);
        leaf.cubicTo(2, 5, 8, 2, 14, 2);
        leaf.cubicTo(14, 9, 9, 14, 2, 14);
        p.setBrush(QColor(0x4c, 0xa3, 0x3b));
        p.setPen(QColor(0x2f, 0x6b, 0x24));
        p.drawPath(leaf);
        break;
    }
    case 27: { // the root of the recipe tree: a database
        p.setBrush(QColor(0x8a, 0x5a, 0x2b));
        p.setPen(QColor(0x5a, 0x39, 0x1a));
        // The body runs from 4 to 13, the heights of the two ellipses' centres, so the ellipses
        // drawn after it round off its top and bottom.
        p.drawRect(QRectF(3, 4, 10, 9));
        p.drawEllipse(QRectF(3, 1.5, 10, 5));
        p.drawEllipse(QRectF(3, 10.5, 10, 5));
        break;
    }
    case 28: { // a dish-base group of a variant: a folder
        p.setBrush(QColor(0xf2, 0xc1, 0x4e));
        p.setPen(QColor(0xa8, 0x7d, 0x1a));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
        break;
    }
    default: { // any other picture number: a small numbered badge
        p.setBrush(QColor(0x60, 0x7d, 0x8b));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        p.setPen(Qt::white);
        QFont f = p.font();
        // In pixels, not points, so the number keeps its size in the 16-pixel badge whatever the
        // screen's resolution.
        f.setPixelSize(8);
        p.setFont(f);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::number(number));
        break;
    }
    }
    return QIcon(pm);
}
} // namespace

QIcon imageListPicture(int number)
{
    static QHash<int, QIcon> cache;
    auto it = cache.find(number);
    if (it == cache.end())
        it = cache.insert(number, drawImage(number));
    return *it;
}

} // namespace startup
