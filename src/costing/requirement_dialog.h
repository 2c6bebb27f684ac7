#pragma once
// "Требование на продукты": the dishes of a menu variant (or of the whole menu) with the number of portions of
// each; OK writes the requirement workbook. The figures and the workbook come from costing/product_requirement.
#include "costing/product_requirement.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <vector>

class QComboBox;
class QDialogButtonBox;
class QPushButton;
class QTableView;

namespace startup {
class AppContext;
}

namespace costing {

class RequirementDishesModel;

// What «Списать» hands on: the requirement of the portions typed, for the dialog's date, point of sale and
// variant (0: the whole menu). The stock lives above this library, so whoever opens the dialog gives the
// command that issues it; without one the dialog has no «Списать».
struct RequirementIssue {
    QDate date;
    QString pointOfSale;
    int variant = 0;
    QString variantName;
    ProductRequirement requirement;
};
using IssueCommand = std::function<void(startup::AppContext &, QWidget *parent, const RequirementIssue &)>;

class RequirementDialog : public QDialog {
    Q_OBJECT
public:
    // variant: the variant chosen at first (0: the whole menu).
    RequirementDialog(startup::AppContext &ctx, int variant, const QDate &menuDate, const QString &pointOfSale,
                      QWidget *parent = nullptr, IssueCommand issue = {});

    QComboBox *variantList() const { return m_variants; }
    // The dish table grdDishes and its model (RequirementDishesModel::Column).
    QTableView *dishGrid() const { return m_dishGrid; }
    RequirementDishesModel *dishes() const { return m_dishes; }
    // The variant shown (0: the whole menu).
    int variant() const;
    // The path of the workbook written by OK; empty until one is.
    const QString &writtenFile() const { return m_written; }

    // OK: every portions entry is read first; a wrong one is reported, its cell made current and nothing is
    // written. Returns whether the workbook was written (the dialog then closes).
    bool writeRequirement();
    // «Списать» (cmdIssue): the portions are read as OK reads them, then the requirement goes to the issue
    // command; the dialog stays open. Returns whether the command was called.
    bool issueRequirement();

    static QString title() { return QStringLiteral("Требование на продукты"); }

private:
    void fillDishes();
    // The portions typed, dish by dish; a wrong entry is reported, its cell made current, and none returned.
    std::optional<std::vector<DishPortions>> askedPortions();

    startup::AppContext &m_ctx;
    QDate m_date;
    QString m_pointOfSale;
    QComboBox *m_variants = nullptr;
    QTableView *m_dishGrid = nullptr;
    RequirementDishesModel *m_dishes = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    QPushButton *m_issueButton = nullptr;
    IssueCommand m_issue;
    QString m_written;
};

// The popup and main-menu command: the dialog, shown modally, unless the menu has no dish ("В меню нет блюд").
void showRequirementDialog(startup::AppContext &ctx, QWidget *parent, int variant, const QDate &menuDate,
                           const QString &pointOfSale);
// The same with «Списать» running `issue`.
void showIssuingRequirementDialog(startup::AppContext &ctx, QWidget *parent, int variant, const QDate &menuDate,
                                  const QString &pointOfSale, IssueCommand issue);

} // namespace costing
