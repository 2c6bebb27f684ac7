#pragma once
// frmFeat "Настройки": the settings that shape costing. Every change is stored the moment it is made; there
// is no OK or Cancel.
#include "costing/costing_settings.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPlainTextEdit;
class QToolButton;

namespace startup {
class AppContext;
}

namespace costing {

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

class frmFeat : public QWidget {
    Q_OBJECT
public:
    explicit frmFeat(startup::AppContext &ctx, QWidget *parent = nullptr);
    ~frmFeat() override;

    QCheckBox *chkBrutto;
    QGroupBox *fraCalc;
    QPlainTextEdit *summ100bl;
    QPlainTextEdit *sale1bl;
    QPlainTextEdit *out;
    QPlainTextEdit *ZavTit;
    QPlainTextEdit *EconTit;
    QPlainTextEdit *DirTit;
    QLineEdit *GlobalNac;
    UpDownControl *UpDown1;
    QCheckBox *chkReCalc;
    QComboBox *cEDI;

    // The six text boxes in their order on the window.
    QList<QPlainTextEdit *> textBoxes() const;

    // Runs whenever the window becomes the active window: re-reads the recalculation switch.
    void Form_Activate();
    // Fills the unit list; with selectTagged selects the unit whose ID is the list's tag, without storing it.
    void Show_EDI(QComboBox *target, bool selectTagged);
    // One step of the up-down control (+1 or -1).
    void UpDown1_Change(int direction);

    QSize sizeHint() const override;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void Form_Load();
    void SaveParam(QWidget *control, const QString &text);
    void chkBrutto_Click();
    void chkReCalc_Click();
    void cEDI_Click(int index);
    void GlobalNac_Validate();
    void guard(const std::function<void()> &action);
    void watchSubWindow();

    startup::AppContext &m_ctx;
    CostingSettings m_settings;
    bool m_loading = false;
    int m_unitTag = 0;             // cEDI's tag: the stored lCodeReCalc the list selects
    QString m_markupOnEntry;       // the markup box's text when it got the focus
    QPointer<QMdiSubWindow> m_sub; // the child window this window lives in, once it is in one
};

} // namespace costing
