/*
 * Turns SQL text into a flat list of tokens and reads clauses, table names and parameter columns
 * off it by keyword and parenthesis depth, without a full grammar. analyseSelect is cautious: as
 * soon as it meets something it rejects, it returns with singleTable false and the table name
 * empty. statementTable relies on that empty name to fall back to a plain search for FROM. Token
 * positions index the text they were read from, so clause texts are cut out of the original and
 * keep its spelling and quotes. No state is kept between calls.
 */
#include "data/sql_shape.h"

#include <QList>
#include <QStringList>

namespace data {

namespace {

struct Token {
    // Param is a bare "?", matched to its value by position; OtherParam is a numbered or named one
    // such as "?1" or ":id". Strings and quoted names have kinds of their own, so their content is
    // never taken for a keyword.
    enum Kind { Word, QuotedName, String, Number, Param, OtherParam, Punct } kind;
    qsizetype start;
    qsizetype end; // one past the last character
    int depth;     // parenthesis depth the token stands at
    QString text;  // words: as written; quoted names: unquoted; punctuation: the character
};

// Every character above 127 may start a word, so a Cyrillic name needs no quotes to be read as one
// token.
bool isWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c.unicode() > 127; }
bool isWordChar(QChar c) { return isWordStart(c) || c.isDigit() || c == QLatin1Char('$'); }

// Tokens of an SQL text; comments and whitespace are dropped. Unterminated quotes end the text.
QList<Token> tokenize(const QString &s)
{
    QList<Token> out;
    int depth = 0;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const qsizetype close = s.indexOf(QStringLiteral("*/"), i + 2);
            // A block comment that is never closed swallows the rest of the text.
            i = close < 0 ? n : close + 2;
            continue;
        }
        const qsizetype start = i;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            QString inner;
            ++i;
            while (i < n) {
                if (s[i] == close) {
                    // A doubled quote stands for one quote inside the text: 'it''s' gives it's.
                    // Square brackets have no such doubling, so the first "]" closes the name.
                    if (close != QLatin1Char(']') && i + 1 < n && s[i + 1] == close) {
                        inner += close;
                        i += 2;
                        continue;
                    }
                    break;
                }
                inner += s[i++];
            }
            // Steps over the closing quote; the bound keeps the end inside the text when that
            // quote is missing.
            i = qMin(i + 1, n);
            out.append({c == QLatin1Char('\'') ? Token::String : Token::QuotedName, start, i, depth, inner});
            continue;
        }
        if (c == QLatin1Char('?')) {
            ++i;
            bool numbered = false;
            while (i < n && s[i].isDigit()) {
                ++i;
                numbered = true;
            }
            out.append({numbered ? Token::OtherParam : Token::Param, start, i, depth, {}});
            continue;
        }
        if ((c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('$')) && i + 1 < n &&
            isWordStart(s[i + 1])) {
            i += 2;
            while (i < n && isWordChar(s[i]))
                ++i;
            out.append({Token::OtherParam, start, i, depth, {}});
            continue;
        }
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            // A sign belongs to the number only right after an e, so 1.5e-3 is one token while 1-3
            // is three. The first character is a digit or a dot, so s[i - 1] is not read before
            // the token's start.
            while (i < n && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('.') ||
                             ((s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')) &&
                              (s[i - 1] == QLatin1Char('e') || s[i - 1] == QLatin1Char('E')))))
                ++i;
            out.append({Token::Number, start, i, depth, {}});
            continue;
        }
        if (isWordStart(c)) {
            while (i < n && isWordChar(s[i]))
                ++i;
            out.append({Token::Word, start, i, depth, s.mid(start, i - start)});
            continue;
        }
        // Both parentheses of a pair carry the depth outside them: in "f(a)" the depths are 0, 0,
        // 1, 0. A stray ")" cannot take the depth below 0, which would hide later clauses from the
        // tests for depth 0.
        if (c == QLatin1Char('('))
            out.append({Token::Punct, start, ++i, depth++, QString(c)});
        else if (c == QLatin1Char(')'))
            out.append({Token::Punct, start, ++i, depth = qMax(0, depth - 1), QString(c)});
        else
            out.append({Token::Punct, start, ++i, depth, QString(c)});
    }
    return out;
}

// Matches unquoted words alone, whatever their case: a column quoted as "order" does not count as
// the keyword ORDER.
bool isWord(const Token &t, const char *word)
{
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isAnyWord(const Token &t, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (isWord(t, w))
            return true;
    return false;
}

} // namespace

// Whitespace inside the trimmed text is the whole test: Orders is a table name, "SELECT 1" is not,
// and blank text is neither.
bool isBareTableName(const QString &source)
{
    const QString s = source.trimmed();
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c.isSpace())
            return false;
    return true;
}

// Works by elimination: each early return hands back a shape with singleTable still false and no
// table. Those two are set last, when every check has passed, so a caller must look at singleTable
// before using the other fields.
SelectShape analyseSelect(const QString &sql)
{
    SelectShape shape;
    QList<Token> t = tokenize(sql);
    // Closing semicolons are dropped first, so that a ";" found later means a second statement and
    // rejects the text.
    while (!t.isEmpty() && t.last().kind == Token::Punct && t.last().text == QLatin1String(";"))
        t.removeLast();
    if (t.isEmpty() || !isWord(t[0], "SELECT"))
        return shape;
    qsizetype i = 1;
    if (i < t.size() && isWord(t[i], "ALL"))
        ++i;
    if (i < t.size() && isWord(t[i], "DISTINCT"))
        return shape;

    // Everything that makes rows not map one-to-one onto one table's rows, or that we do not read.
    for (const Token &k : t) {
        if (k.kind == Token::OtherParam || (k.kind == Token::Punct && k.text == QLatin1String(";")))
            return shape;
        // These count at depth 0 only: a GROUP BY within a subquery of the WHERE condition does
        // not change how the outer rows map onto the table.
        if (k.depth == 0 && isAnyWord(k, {"GROUP", "HAVING", "UNION", "INTERSECT", "EXCEPT", "WINDOW", "JOIN", "VALUES",
                                          "WITH", "INDEXED", "NATURAL"}))
            return shape;
        if (isWord(k, "OVER"))
            return shape;
    }

    const qsizetype listStart = i;
    qsizetype from = -1;
    for (qsizetype k = i; k < t.size(); ++k) {
        if (t[k].depth == 0 && isWord(t[k], "FROM")) {
            from = k;
            break;
        }
    }
    // Covers both a missing FROM (-1) and an empty list, as in "SELECT FROM t".
    if (from <= listStart)
        return shape;
    for (qsizetype k = listStart; k < from; ++k) {
        if (t[k].kind == Token::Param)
            return shape; // the list is re-used without its values
        // An aggregate folds many rows into one. The word must be followed by "(", so a column
        // merely named total passes.
        if (t[k].kind == Token::Word && k + 1 < from && t[k + 1].text == QLatin1String("(") &&
            isAnyWord(t[k], {"COUNT", "SUM", "MIN", "MAX", "AVG", "TOTAL", "GROUP_CONCAT", "STRING_AGG"}))
            return shape;
    }

    // FROM <name> [[AS] alias]
    qsizetype k = from + 1;
    if (k >= t.size() || (t[k].kind != Token::Word && t[k].kind != Token::QuotedName))
        return shape;
    // An unquoted keyword here means the name is missing; a quoted one such as "order" is accepted
    // as a table.
    if (t[k].kind == Token::Word &&
        isAnyWord(t[k], {"SELECT", "WHERE", "ORDER", "LIMIT", "AS", "ON", "USING", "NOT", "LEFT", "CROSS"}))
        return shape;
    const Token &name = t[k];
    ++k;
    if (k < t.size() && t[k].kind == Token::Punct && t[k].text == QLatin1String("."))
        return shape; // schema-qualified: keep it simple, copy the rows
    if (k < t.size() && isWord(t[k], "AS"))
        ++k;
    // Takes the alias, with or without AS; the three clause words are left alone because they
    // start the next part.
    if (k < t.size() &&
        (t[k].kind == Token::QuotedName || (t[k].kind == Token::Word && !isAnyWord(t[k], {"WHERE", "ORDER", "LIMIT"}))))
        ++k;
    const qsizetype fromEnd = k;
    if (k < t.size() && !isAnyWord(t[k], {"WHERE", "ORDER", "LIMIT"}))
        return shape; // a comma join, a join keyword, a subquery ...

    // Text covering tokens a up to but not including b, cut from the original SQL; an empty range
    // gives an empty string.
    auto textOf = [&](qsizetype a, qsizetype b) {
        if (a >= b)
            return QString();
        return sql.mid(t[a].start, t[b - 1].end - t[a].start).trimmed();
    };

    qsizetype whereAt = -1, orderAt = -1, limitAt = -1;
    // Clauses are accepted in the order WHERE, ORDER BY, LIMIT, and at depth 0 only, so those of a
    // subquery are passed over.
    for (qsizetype m = fromEnd; m < t.size(); ++m) {
        if (t[m].depth != 0)
            continue;
        if (isWord(t[m], "WHERE") && whereAt < 0 && orderAt < 0 && limitAt < 0)
            whereAt = m;
        else if (isWord(t[m], "ORDER") && orderAt < 0 && limitAt < 0 && m + 1 < t.size() && isWord(t[m + 1], "BY"))
            orderAt = m;
        else if (isWord(t[m], "LIMIT") && limitAt < 0)
            limitAt = m;
        else if (isAnyWord(t[m], {"WHERE", "ORDER"}))
            return shape; // out of order: let the engine judge the text as it stands
    }
    const qsizetype end = t.size();
    // A clause runs to the next one present. In "SELECT a FROM t WHERE x=1 ORDER BY a LIMIT 5" the
    // tokens WHERE, ORDER and LIMIT stand at 4, 8 and 11, so where is tokens 5 to 7, "x=1", and
    // orderBy is token 10, "a".
    if (whereAt >= 0)
        shape.where = textOf(whereAt + 1, orderAt >= 0 ? orderAt : (limitAt >= 0 ? limitAt : end));
    if (orderAt >= 0)
        shape.orderBy = textOf(orderAt + 2, limitAt >= 0 ? limitAt : end);
    // Unlike the other two, limit keeps its keyword: "LIMIT 5".
    if (limitAt >= 0)
        shape.limit = textOf(limitAt, end);
    if ((whereAt >= 0 && shape.where.isEmpty()) || (orderAt >= 0 && shape.orderBy.isEmpty()))
        return shape;

    shape.selectList = textOf(listStart, from);
    shape.from = textOf(from + 1, fromEnd);
    shape.table = name.text;
    shape.singleTable = !shape.selectList.isEmpty();
    return shape;
}

namespace {

bool isName(const Token &t)
{
    return t.kind == Token::QuotedName || t.kind == Token::Word;
}

// The name at `i` and any "schema." before it: the last part.
QString nameAt(const QList<Token> &t, qsizetype i)
{
    // Moves on two tokens per dot, so main.orders gives orders. An index past the end gives an
    // empty string, so callers need not check theirs.
    while (i + 2 < t.size() && t[i + 1].kind == Token::Punct && t[i + 1].text == QLatin1String(".") && isName(t[i + 2]))
        i += 2;
    return i < t.size() && isName(t[i]) ? t[i].text : QString();
}

} // namespace

// Chooses by the first word where the name stands: after a keyword, or at a place reached by
// skipping optional words.
QString statementTable(const QString &sql)
{
    if (isBareTableName(sql)) {
        QString name = sql.trimmed();
        // The length test keeps a lone quote character from counting as both the opening and the
        // closing one.
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
            name = name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        return name;
    }
    const QList<Token> t = tokenize(sql);
    if (t.isEmpty())
        return {};
    // The first match at depth 0 decides, even when what follows is no name: "FROM (SELECT ..."
    // gives an empty string.
    auto after = [&](qsizetype from, std::initializer_list<const char *> words) -> QString {
        for (qsizetype i = from; i + 1 < t.size(); ++i)
            if (t[i].depth == 0 && isAnyWord(t[i], words))
                return nameAt(t, i + 1);
        return {};
    };
    auto skipping = [&](qsizetype i, std::initializer_list<const char *> words) {
        while (i < t.size() && isAnyWord(t[i], words))
            ++i;
        return i;
    };
    if (isWord(t[0], "SELECT") || isWord(t[0], "WITH")) {
        const SelectShape shape = analyseSelect(sql);
        // A WITH text is always left to the search. Its parenthesised queries are below depth 0,
        // so "WITH x AS (SELECT * FROM a) SELECT * FROM b" gives b.
        return shape.table.isEmpty() ? after(1, {"FROM"}) : shape.table;
    }
    if (isWord(t[0], "INSERT") || isWord(t[0], "REPLACE"))
        return after(1, {"INTO"});
    // In "UPDATE OR IGNORE t" the name is token 3, otherwise token 1. value(1) yields an empty
    // token when the text ends after UPDATE.
    if (isWord(t[0], "UPDATE"))
        return nameAt(t, isWord(t.value(1), "OR") ? 3 : 1);
    if (isWord(t[0], "DELETE"))
        return after(1, {"FROM"});
    if (isWord(t[0], "ALTER") || isWord(t[0], "DROP"))
        return nameAt(t, skipping(1, {"TABLE", "VIEW", "INDEX", "IF", "EXISTS"}));
    if (isWord(t[0], "CREATE")) {
        const qsizetype kind = skipping(1, {"UNIQUE", "TEMP", "TEMPORARY"});
        // An index is answered with the table after ON, not with its own name.
        if (kind < t.size() && isWord(t[kind], "INDEX"))
            return after(kind + 1, {"ON"});
        return nameAt(t, skipping(kind, {"TABLE", "VIEW", "IF", "NOT", "EXISTS"}));
    }
    return {};
}

// Adds exactly one entry per bare "?", empty when no column is found, so that an entry's place
// equals the parameter's place.
QStringList parameterColumns(const QString &sql)
{
    const QList<Token> t = tokenize(sql);
    QStringList columns;
    // An INSERT's column list and its VALUES: the k-th value is the k-th column's.
    QStringList listed;
    qsizetype values = -1;
    if (!t.isEmpty() && (isWord(t[0], "INSERT") || isWord(t[0], "REPLACE"))) {
        qsizetype i = 0;
        // The first parenthesis is taken as the column list. The search for VALUES starts behind
        // it, so an INSERT without a list finds none and its parameters get empty names.
        while (i < t.size() && !(t[i].kind == Token::Punct && t[i].text == QLatin1String("(")))
            ++i;
        for (++i; i < t.size() && !(t[i].kind == Token::Punct && t[i].text == QLatin1String(")")); ++i)
            if (isName(t[i]))
                listed << t[i].text;
        for (; i < t.size(); ++i)
            if (isWord(t[i], "VALUES")) {
                values = i;
                break;
            }
    }
    int item = -1; // place in the VALUES list
    int valuesDepth = -1;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (values >= 0 && i > values) {
            if (valuesDepth < 0 && t[i].kind == Token::Punct && t[i].text == QLatin1String("(")) {
                // Values stand one level deeper than their parenthesis. With "(a, b) VALUES
                // (lower(?), ?)" item is 0 at the first "?" and the comma at depth 1 makes it 1,
                // giving a and b; commas inside a function call are deeper and do not count.
                valuesDepth = t[i].depth + 1;
                item = 0;
                continue;
            }
            if (valuesDepth >= 0 && t[i].depth == valuesDepth && t[i].kind == Token::Punct &&
                t[i].text == QLatin1String(","))
                ++item;
            if (t[i].kind == Token::Punct && t[i].text == QLatin1String(")") && t[i].depth == valuesDepth - 1) {
                valuesDepth = -1; // a second row of values starts again at the first column
                item = -1;
            }
        }
        if (t[i].kind != Token::Param)
            continue;
        if (valuesDepth >= 0 && item >= 0 && item < listed.size()) {
            columns << listed[item];
            continue;
        }
        // "name = ?", "name <> ?", "name LIKE ?", "name IN (?": the name before the operator
        qsizetype k = i - 1;
        // Only the first "?" of an IN list gets the name; before a later one stands a comma, which
        // ends the search at once.
        if (k >= 1 && t[k].kind == Token::Punct && t[k].text == QLatin1String("(") && isWord(t[k - 1], "IN"))
            --k;
        // Operators such as ">=" are two tokens and "NOT LIKE" two words, hence a loop.
        while (k >= 0 && ((t[k].kind == Token::Punct && QStringLiteral("=<>!").contains(t[k].text)) ||
                          isAnyWord(t[k], {"LIKE", "NOT", "IS", "IN", "GLOB"})))
            --k;
        // k < i - 1 demands that an operator was skipped, so "LIMIT ?" does not give LIMIT as a
        // column. The keyword test covers "WHERE NOT ?", where skipping NOT lands on WHERE.
        columns << (k >= 0 && k < i - 1 && isName(t[k]) && !isAnyWord(t[k], {"WHERE", "AND", "OR", "SET", "VALUES"})
                        ? t[k].text
                        : QString());
    }
    return columns;
}

} // namespace data
