#pragma once
// ProductPickerWindow: the product picker. A small window without a frame that lists all products by their full
// names (a product without one by its short name);
// typing finds one by part of its name, Enter or a double click shows it in the product window, Esc or
// leaving the window ends the search. It closes itself as soon as it is done.
#include "products/product_picker.h"

#include <QWidget>
#include <functional>

class QLabel;
class QListView;

namespace startup {
class AppContext;
}

namespace products {

class ProductCursor;

class ProductPickerWindow : public QWidget {
    Q_OBJECT
public:
    // show is called once the cursor stands on the product to show.
    using ShowProduct = std::function<void()>;
    ProductPickerWindow(startup::AppContext &ctx, ProductCursor &cursor, ShowProduct show, QWidget *parent = nullptr);

    // The list of entries (a view over the lazily read names: entry i is row i).
    QListView *list() const { return m_list; }
    QLabel *buffer() const { return m_searchLabel; }
    int entryCount() const;
    // The highlighted entry, -1 when none.
    int currentEntry() const;
    void setCurrentEntry(int entry);
    const QString &searchText() const { return m_search.text(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void load();
    void choose(int entry);
    void leave();
    void finish();
    void searchAgain();
    bool listKey(class QKeyEvent *key);

    startup::AppContext &m_ctx;
    ProductCursor &m_cursor;
    ShowProduct m_show;
    QListView *m_list;
    QLabel *m_searchLabel;
    ProductNamesModel *m_model = nullptr;
    SearchText m_search;
    bool m_done = false;
};

} // namespace products
