/*
 * Clicks the recalculation switch of the settings window and checks that the unit list is enabled
 * exactly when the switch is checked. The stored setting gives the starting state, and two clicks
 * then lead to the opposite state and back.
 */
#include "demo_main_window.h"
#include "window_controls.h"
#include "platform/settings_keys.h"
#include "startup/main_window.h"
#include "test_runner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QTest>

using testing::control;

// Настройки → Настройки (F6) as it opens: the unit list of «Пересчитывать стоимость» is usable exactly
// while the switch is on, from the first show on.
class SettingsWindowLookTest : public QObject {
    Q_OBJECT
private slots:
    void unitListFollowsTheSwitch_data()
    {
        QTest::addColumn<bool>("storedOn");
        QTest::newRow("stored off") << false;
        QTest::newRow("stored on") << true;
    }
    void unitListFollowsTheSwitch()
    {
        QFETCH(bool, storedOn);
        appfx::DemoMainWindow demo;
        // Stored before the window is created, so that it opens with the value. The other row
        // stores nothing and relies on the setting being off by default.
        if (storedOn)
            demo.t.ctx.settings.store(platform::settings::Calc_bReCalcPrice, 1);
        QVERIFY(demo.show());
        QMdiSubWindow *sub = demo.main.showWindow(QStringLiteral("frmFeat"));
        QVERIFY(sub);
        auto *recalc = control<QCheckBox>(*sub->widget(), "chkReCalc");
        auto *units = control<QComboBox>(*sub->widget(), "cEDI");
        QCOMPARE(recalc->isChecked(), storedOn);
        QCOMPARE(units->isEnabled(), storedOn);
        // Clicks near the left edge at half height, on the box itself, because a check box
        // stretched by its layout does not react across its whole width.
        QTest::mouseClick(recalc, Qt::LeftButton, {}, QPoint(6, recalc->height() / 2));
        QCOMPARE(recalc->isChecked(), !storedOn);
        QCOMPARE(units->isEnabled(), !storedOn);
        QTest::mouseClick(recalc, Qt::LeftButton, {}, QPoint(6, recalc->height() / 2));
        QCOMPARE(units->isEnabled(), storedOn);
    }
};

NORVENA_TEST(SettingsWindowLookTest)
#include "test_settings_window_look.moc"
