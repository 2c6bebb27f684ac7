/*
 * Supplies the cell editors of the recipe's line table: a right-aligned field for masses and a
 * searchable product list. The mass field only filters keystrokes. The product editor is filled
 * from the line's draft and, on closing, turns its text back into a product of the choices model,
 * which goes to the lines model or is reported through the refused callback.
 */
#include "recipes/line_delegates.h"

#include "platform/numbers.h"
#include "recipes/recipe_models.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>

namespace recipes {

QValidator::State MassValidator::validate(QString &input, int &) const
{
    // Signs are refused at the keystroke, the typographic minus (U+2212) included.
    if (input.contains(QLatin1Char('-')) || input.contains(QChar(0x2212)) || input.contains(QLatin1Char('+')))
        return Invalid;
    // An unfinished number counts as Acceptable, not Intermediate, because QLineEdit holds back
    // Return and the end of editing while its text is only Intermediate.
    return platform::isUserNumberPrefix(input) ? Acceptable : Invalid;
}

QWidget *MassDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("txtMass"));
    editor->setValidator(new MassValidator(editor));
    editor->setAlignment(Qt::AlignRight);
    return editor;
}

ProductDelegate::ProductDelegate(ProductChoicesModel *choices, DishLinesModel *lines,
                                 std::function<void(const QString &)> refused, QObject *parent)
    : QStyledItemDelegate(parent), m_choices(choices), m_lines(lines), m_refused(std::move(refused))
{
}

QWidget *ProductDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new QComboBox(parent);
    editor->setObjectName(QStringLiteral("cboLineProduct"));
    editor->setToolTip(QStringLiteral("Продукт из базы продуктов: наберите часть названия"));
    editor->setEditable(true);
    // Return would otherwise insert the typed text as a new item into the choices model, which is
    // shared by the editors.
    editor->setInsertPolicy(QComboBox::NoInsert);
    editor->setMaxVisibleItems(15);
    editor->setModel(m_choices);
    // Type-ahead: every product whose name holds what is typed, in any letter case.
    QCompleter *completer = editor->completer();
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    return editor;
}

void ProductDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = static_cast<QComboBox *>(editor);
    const LineDraft &line = m_lines->lines().at(index.row());
    // Row -1 stands for no product chosen, and also replaces the first item that setModel
    // preselects.
    const int row = line.productCode == 0 ? -1 : m_choices->rowOfCode(line.productCode);
    combo->setCurrentIndex(row);
    // Index -1 clears the edit field, so the line's own text has to be put in afterwards.
    if (row < 0)
        combo->setEditText(index.data(Qt::EditRole).toString());
}

void ProductDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    auto *combo = static_cast<QComboBox *>(editor);
    const QString text = combo->currentText().trimmed();
    int row = combo->currentIndex();
    // The index may still point at an earlier pick after other text was typed, so it counts only
    // if its name matches. Checking it before the search also keeps the picked row when two
    // products share a full name; the search would take the first.
    if (row < 0 || m_choices->choice(row).fullName.compare(text, Qt::CaseInsensitive) != 0) {
        row = -1;
        for (int r = 0; r < m_choices->rowCount(); ++r)
            if (m_choices->choice(r).fullName.compare(text, Qt::CaseInsensitive) == 0) {
                row = r;
                break;
            }
    }
    if (row < 0) {
        // An emptied field leaves the line's product as it was.
        const LineDraft &line = m_lines->lines().at(index.row());
        // Leaving the name as it was is no choice.
        if (text.isEmpty() || text == (line.fullName.isEmpty() ? line.shortName : line.fullName))
            return;
        // The callback may be unset, and calling an empty std::function throws.
        if (m_refused)
            m_refused(QStringLiteral("Продукта «%1» нет в базе продуктов: выберите продукт из списка.").arg(text));
        return;
    }
    m_lines->setProduct(index.row(), m_choices->choice(row));
}

} // namespace recipes
