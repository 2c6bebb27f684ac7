#pragma once
// The product picker's logic: the full names of all products in cursor order and the type-ahead search.
#include <QString>
#include <QStringList>

namespace startup {
class AppContext;
}

namespace products {

inline const QString kNoFullName = QStringLiteral("[без имени]");

// Opens the whole products table on connection 2 and lists every product's Имя2 ("[без имени]" for
// null) in cursor order; the cursor is left on the first product. Entry i is the product at position i + 1.
QStringList pickerNames(startup::AppContext &ctx);

// The first entry from `from` on (step +1) or back (step -1) whose text contains the search text,
// ignoring case; -1 when none.
int findEntry(const QStringList &names, const QString &search, int from, int step = 1);

// The search text of the picker, changed by the keys typed into the list.
class SearchText {
public:
    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    void clear() { m_text.clear(); }
    // Backspace: drops the last character; false when there was none.
    bool backspace();
    // Appends a character; the first character of a search text is turned to upper case.
    void append(QChar c);

private:
    QString m_text;
};

} // namespace products
