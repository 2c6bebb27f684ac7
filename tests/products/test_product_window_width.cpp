// The product window in the widths users give it, down to the 960 points across that a 1920x1080 screen at
// scale 2 leaves: the price list shows all its columns, «Ед.изм.» whole, without scrolling sideways.
#include "product_window_fixture.h"
#include "test_runner.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

using Window = productfx::ProductWindow;

class ProductWindowWidthTest : public QObject {
    Q_OBJECT
private slots:
    void priceListShowsEveryColumn_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1920x1080 at scale 2") << QSize(960, 470);
        QTest::newRow("1024x768") << QSize(1024, 600);
        QTest::newRow("1366x768") << QSize(1366, 600);
    }
    void priceListShowsEveryColumn()
    {
        QFETCH(QSize, size);
        Window f;
        f.t.exec(1, "UPDATE dt101 SET l1 = 'ООО «Овощная база №3»' WHERE ID = 1");
        f.go(2);
        f.w->resize(size);
        QTRY_COMPARE(f.w->size(), size);
        QCoreApplication::processEvents();
        auto *price = f.grid("sgrPrice");
        QCOMPARE(productfx::cell(price, 0, 0), QStringLiteral("ООО «Овощная база №3»"));
        QCOMPARE(price->horizontalScrollBar()->maximum(), 0);
        QHeaderView *header = price->horizontalHeader();
        const int unit = 7;
        QCOMPARE(productfx::heading(price, unit), QStringLiteral("Ед.изм."));
        QVERIFY(header->sectionViewportPosition(unit) >= 0);
        QVERIFY2(header->sectionViewportPosition(unit) + header->sectionSize(unit) <= price->viewport()->width(),
                 qPrintable(QStringLiteral("«Ед.изм.» ends at %1 of %2")
                                .arg(header->sectionViewportPosition(unit) + header->sectionSize(unit))
                                .arg(price->viewport()->width())));
        // The processing variants keep their columns too.
        auto *meh = f.grid("sgrMeh");
        QCOMPARE(meh->horizontalScrollBar()->maximum(), 0);
        QVERIFY(meh->x() > price->geometry().right());
    }
};

NORVENA_TEST(ProductWindowWidthTest)
#include "test_product_window_width.moc"
