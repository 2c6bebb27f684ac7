#pragma once
// "Настройки" (object name frmFeat): the settings that shape costing. Every change is stored the moment it
// is made; there is no OK or Cancel. The controls keep the object names the settings keys are made from.
#include "costing/costing_settings.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMdiSubWindow;
class QPlainTextEdit;
class QToolButton;

namespace startup {
class AppContext;
}

namespace costing {

class UnitListModel;

// UpDown1: two arrow buttons that step the markup box; they take no focus, the box keeps it.
class UpDownControl : public QWidget {
    Q_OBJECT
public:
    explicit UpDownControl(QWidget *parent = nullptr);
    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

signals:
    void stepped(int direction); // +1 up, -1 down

private:
    QToolButton *m_up;
    QToolButton *m_down;
};

class CostingSettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit CostingSettingsWindow(startup::AppContext &ctx, QWidget *parent = nullptr);
    ~CostingSettingsWindow() override;

    // The six card text boxes (summ100bl … DirTit) in their order on the window.
    QList<QPlainTextEdit *> textBoxes() const;
    // The model under the unit list cEDI.
    UnitListModel *unitModel() const { return m_units; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // Fills the controls from the settings, storing nothing.
    void load();
    // Runs whenever the window becomes the active window: reads the recalculation switch again.
    void readRecalcSwitch();
    // Fills the unit list from the units table; with selectStored selects the stored unit, storing nothing.
    void fillUnitList(bool selectStored);
    // One step of the up-down control (+1 or -1).
    void stepMarkupBox(int direction);
    // Stores a text box's text under its object name.
    // The status bar's «Настройка сохранена: …» once a store wrote what it was given.
    void tellStored(int failuresBefore, const QString &what);
    void storeText(QWidget *control, const QString &text);
    void bruttoClicked();
    void recalcToggled();
    void unitChosen(int row);
    // The markup box is left: its text rewritten with two decimals, or refused.
    void finishMarkupEntry();
    void guard(const std::function<void()> &action);
    void watchSubWindow();

    startup::AppContext &m_ctx;
    CostingSettings m_settings;
    QCheckBox *m_brutto;
    QGroupBox *m_cardTexts;
    QPlainTextEdit *m_summ100bl;
    QPlainTextEdit *m_sale1bl;
    QPlainTextEdit *m_out;
    QPlainTextEdit *m_zavTit;
    QPlainTextEdit *m_econTit;
    QPlainTextEdit *m_dirTit;
    QLineEdit *m_markup;
    UpDownControl *m_markupStepper;
    QCheckBox *m_recalc;
    QComboBox *m_unitList;
    UnitListModel *m_units;
    bool m_loading = false;
    int m_storedUnit = 0;          // the stored lCodeReCalc the list selects
    QString m_markupOnEntry;       // the markup box's text when it got the focus
    QPointer<QMdiSubWindow> m_sub; // the child window this window lives in, once it is in one
};

} // namespace costing
