#pragma once
// The editors of the recipe window's lines: a mass entry that takes only what a mass can be typed with
// (digits and one comma or point), and the product picker, a list of every product's full name that
// finds a product by any part of its name while it is typed.
#include <QStyledItemDelegate>
#include <QValidator>
#include <functional>

namespace recipes {

class DishLinesModel;
class ProductChoicesModel;

// A number not below 0 as far as it is typed: "", "12", "12,", "0.5".
class MassValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

class MassDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// Writes the chosen product into the line; a text that names no product is refused with a message.
class ProductDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ProductDelegate(ProductChoicesModel *choices, DishLinesModel *lines, std::function<void(const QString &)> refused,
                    QObject *parent = nullptr);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    ProductChoicesModel *m_choices;
    DishLinesModel *m_lines;
    std::function<void(const QString &)> m_refused;
};

} // namespace recipes
