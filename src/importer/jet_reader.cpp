#include "importer/jet_reader.h"

#include "importer/libmdb_output.h"
#include "platform/numbers.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// glib must come first: mdbtools.h includes it inside extern "C", which C++ templates reject.
#include <glib.h>
#include <mdbtools.h>

namespace importer {

namespace {

// libmdb keeps the row offset flags in the top bits of a row pointer.
constexpr int kOffsetMask = 0x1fff;

void rc4(const unsigned char *key, int keyLen, unsigned char *data, int len)
{
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % keyLen]) & 0xff;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < len; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        data[n] ^= s[(s[i] + s[j]) & 0xff];
    }
}

QString versionName(int v)
{
    switch (v) {
    case MDB_VER_JET3:
        return QStringLiteral("JET3");
    case MDB_VER_JET4:
        return QStringLiteral("JET4");
    case MDB_VER_ACCDB_2007:
        return QStringLiteral("ACE12");
    case MDB_VER_ACCDB_2010:
        return QStringLiteral("ACE14");
    case MDB_VER_ACCDB_2013:
        return QStringLiteral("ACE15");
    case MDB_VER_ACCDB_2016:
        return QStringLiteral("ACE16");
    case MDB_VER_ACCDB_2019:
        return QStringLiteral("ACE17");
    }
    return QStringLiteral("Jet ") + QString::number(v);
}

QString fromMdb(char *s)
{
    if (!s)
        return QString();
    QString out = QString::fromUtf8(s);
    g_free(s);
    return out;
}

double singleToDouble(const unsigned char *p)
{
    float f;
    std::memcpy(&f, p, sizeof f);
    f = qFromLittleEndian(f);
    // The shortest decimal that reads back as this single: 0.15f becomes 0.15, not 0.1500000059604645.
    return platform::singleAsDouble(f);
}

// Whether libmdb can parse a property list (the LvProp value of a catalogue entry) without running past
// its end or round for ever: libmdb takes every length in it on trust, and a length of 0 never moves on.
// The list is "KKD\0" or "MR2\0", then blocks of a 32-bit length (counting its own 6 bytes of header) and
// a 16-bit type: 0x80 the property names (16-bit length, then the name), 0 and 1 a set of properties
// (16-bit length, 16 bits, 16-bit name length and the name, then records of a 16-bit length (at least
// the 8 bytes of their header), the type, the name's number and a 16-bit value length, then the value).
bool propertyListIsWhole(const QByteArray &list)
{
    const auto *b = reinterpret_cast<const unsigned char *>(list.constData());
    const qsizetype len = list.size();
    auto u16 = [b](qsizetype at) { return qsizetype(b[at] | (b[at + 1] << 8)); };
    auto u32 = [b](qsizetype at) {
        return qsizetype(quint32(b[at]) | (quint32(b[at + 1]) << 8) | (quint32(b[at + 2]) << 16) |
                         (quint32(b[at + 3]) << 24));
    };
    if (len < 4 || (std::memcmp(b, "KKD", 4) != 0 && std::memcmp(b, "MR2", 4) != 0))
        return false;
    bool names = false;
    for (qsizetype pos = 4; pos < len;) {
        if (pos + 6 > len)
            return false;
        const qsizetype blockLen = u32(pos);
        const qsizetype type = u16(pos + 4);
        if (blockLen < 6 || blockLen > len - pos)
            return false;
        const qsizetype start = pos + 6, end = pos + blockLen;
        if (type == 0x80) {
            for (qsizetype p = start; p < end;) {
                if (p + 2 > end || u16(p) > end - p - 2)
                    return false;
                p += 2 + u16(p);
            }
            names = true;
        } else if (type == 0 || type == 1) {
            if (!names || start + 6 > end || u16(start + 4) > end - start - 6)
                return false;
            for (qsizetype p = start + 6 + u16(start + 4); p < end;) {
                if (p + 8 > end || u16(p) < 8 || u16(p) > end - p || u16(p + 6) > end - p - 8)
                    return false;
                p += u16(p);
            }
        }
        pos = end;
    }
    return true;
}

} // namespace

int jet3CodePage(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    QByteArray h = f.read(0x18 + 126);
    if (h.size() < 0x18 + 126 || qFromLittleEndian<quint32>(h.constData() + 0x14) != MDB_VER_JET3)
        return 0;
    static const unsigned char key[4] = {0xc7, 0xda, 0x39, 0x6b};
    rc4(key, 4, reinterpret_cast<unsigned char *>(h.data()) + 0x18, 126);
    const int codePage = qFromLittleEndian<quint16>(h.constData() + 0x3c);
    if (codePage != 0)
        return codePage;
    // No code page: the sort order's language tells Cyrillic files from western ones.
    const int lang = qFromLittleEndian<quint16>(h.constData() + 0x3a) & 0x3ff;
    if (lang == 0x19 || lang == 0x22 || lang == 0x23 || lang == 0x02)
        return 1251;
    return 0;
}

struct JetDatabase::Impl {
    MdbHandle *mdb = nullptr;
    QList<JetTable> tables;
    QStringList warnings;
    void note(const QStringList &lines)
    {
        for (const QString &l : lines)
            if (!warnings.contains(l))
                warnings << l;
    }
    ~Impl()
    {
        if (mdb)
            mdb_close(mdb);
    }
};

JetDatabase::JetDatabase() : d(std::make_unique<Impl>()) {}
JetDatabase::~JetDatabase() = default;

bool JetDatabase::open(const QString &path, QString *error)
{
    if (!QFile::exists(path)) {
        *error = QStringLiteral("файл не найден");
        return false;
    }
    // A Jet file is a whole number of pages (2 KB in Jet 3, 4 KB later); a file cut anywhere else is
    // refused before libmdb reads past its end.
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("файл не читается: ") + f.errorString();
            return false;
        }
        const QByteArray head = f.read(0x18);
        if (head.size() == 0x18 &&
            (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB")) {
            const quint32 version = qFromLittleEndian<quint32>(head.constData() + 0x14);
            const qint64 page = version == MDB_VER_JET3 ? 2048 : 4096;
            if (f.size() < 3 * page) { // the catalogue's definition is page 2
                *error = QStringLiteral("не читается список таблиц");
                return false;
            }
            if (f.size() % page != 0) {
                *error = QStringLiteral("файл обрезан: его длина %1 байт не кратна размеру страницы %2 байт")
                             .arg(f.size())
                             .arg(page);
                return false;
            }
        }
    }
    StderrCapture capture;
    const bool opened = openFile(path, error);
    const QStringList said = capture.finish();
    if (opened && !said.isEmpty()) {
        if (std::any_of(said.begin(), said.end(), isReadFailure)) {
            *error = QStringLiteral("не читается список таблиц, файл обрезан или повреждён (") + libmdbSays(said) +
                     QLatin1Char(')');
            return false;
        }
        d->note(said);
    }
    if (!opened && !said.isEmpty() && !error->contains(QLatin1String("libmdb")))
        *error += QStringLiteral(" (") + libmdbSays(said) + QLatin1Char(')');
    return opened;
}

bool JetDatabase::openFile(const QString &path, QString *error)
{
    // libmdb takes the Jet 3 code page from the environment when the file is opened.
    const QByteArray oldCharset = qgetenv("MDB_JET3_CHARSET");
    const bool hadCharset = qEnvironmentVariableIsSet("MDB_JET3_CHARSET");
    const int codePage = jet3CodePage(path);
    qputenv("MDB_JET3_CHARSET", "CP" + QByteArray::number(codePage ? codePage : 1252));
    d->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (hadCharset)
        qputenv("MDB_JET3_CHARSET", oldCharset);
    else
        qunsetenv("MDB_JET3_CHARSET");
    if (!d->mdb) {
        *error = QStringLiteral("формат файла не распознан");
        return false;
    }
    // The catalogue is the table MSysObjects at page 2: every row its definition counts must be there, or
    // tables would be missing without a word.
    {
        MdbCatalogEntry msys{};
        msys.mdb = d->mdb;
        msys.object_type = MDB_TABLE;
        msys.table_pg = 2;
        std::snprintf(msys.object_name, sizeof msys.object_name, "%s", "MSysObjects");
        // Its property lists (long values on pages of their own) are read whole here too: libmdb parses
        // them without looking at their length, and a list cut short would send it on for ever.
        MdbTableDef *t = mdb_read_table(&msys);
        if (!t) {
            *error = QStringLiteral("не читается список таблиц");
            return false;
        }
        const qint64 stated = qint64(t->num_rows);
        qint64 rows = 0;
        bool stopped = false;
        QString why;
        // The columns the catalogue entries are made of.
        if (!mdb_read_columns(t)) {
            mdb_free_tabledef(t);
            *error = QStringLiteral("не читается список таблиц");
            return false;
        }
        std::vector<int> at;
        for (const char *name : {"Id", "Name", "Type", "Flags", "LvProp"}) {
            int found = -1;
            for (unsigned c = 0; c < t->num_cols; ++c)
                if (std::strcmp(static_cast<MdbColumn *>(g_ptr_array_index(t->columns, c))->name, name) == 0)
                    found = int(c);
            at.push_back(found);
        }
        if (at[0] < 0 || at[1] < 0 || at[2] < 0) {
            mdb_free_tabledef(t);
            *error = QStringLiteral("не читается список таблиц");
            return false;
        }
        if (d->mdb->catalog)
            mdb_free_catalog(d->mdb);
        d->mdb->catalog = g_ptr_array_new();
        d->mdb->num_catalog = 0;
        auto addEntry = [&](const QVariantList &row) {
            ++rows;
            const int type = row.value(at[2]).toInt();
            if ((type & 0x7f) != MDB_TABLE)
                return true;
            auto *entry = static_cast<MdbCatalogEntry *>(g_malloc0(sizeof(MdbCatalogEntry)));
            entry->mdb = d->mdb;
            std::snprintf(entry->object_name, sizeof entry->object_name, "%s",
                          row.value(at[1]).toString().toUtf8().constData());
            entry->object_type = type & 0x7f;
            entry->table_pg = row.value(at[0]).toULongLong() & 0x00ffffff;
            entry->flags = at[3] >= 0 ? row.value(at[3]).toInt() : 0;
            QByteArray props = at[4] >= 0 ? row.value(at[4]).toByteArray() : QByteArray();
            if (!props.isEmpty()) {
                if (propertyListIsWhole(props))
                    entry->props = mdb_kkd_to_props(d->mdb, props.data(), size_t(props.size()));
                else
                    d->note({QStringLiteral("свойства объекта «") + row.value(at[1]).toString() +
                             QStringLiteral("» повреждены: они не прочитаны (формат столбцов дат не известен)")});
            }
            g_ptr_array_add(d->mdb->catalog, entry);
            ++d->mdb->num_catalog;
            return true;
        };
        if (!readDefinition(t, QStringLiteral("MSysObjects"), addEntry, &why, &stopped)) {
            *error = QStringLiteral("не читается список таблиц, файл обрезан или повреждён (") + why + QLatin1Char(')');
            return false;
        }
        if (rows != stated) {
            *error = QStringLiteral("в списке таблиц прочитано строк %1 из %2, файл обрезан или повреждён")
                         .arg(rows)
                         .arg(stated);
            return false;
        }
    }
    for (unsigned i = 0; i < d->mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(d->mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry))
            continue;
        const QString name = QString::fromUtf8(entry->object_name);
        if (name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive))
            continue;
        MdbTableDef *t = mdb_read_table(entry);
        if (!t) {
            *error = QStringLiteral("не читается описание таблицы «") + name + QStringLiteral("»");
            return false;
        }
        if (!mdb_read_columns(t)) {
            mdb_free_tabledef(t);
            *error = QStringLiteral("не читаются столбцы таблицы «") + name + QStringLiteral("»");
            return false;
        }
        JetTable table;
        table.name = name;
        table.rowCount = t->num_rows;
        for (unsigned c = 0; c < t->num_cols; ++c) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(t->columns, c));
            JetColumn jc;
            jc.name = QString::fromUtf8(col->name);
            jc.type = static_cast<JetType>(col->col_type);
            jc.size = col->col_size;
            jc.autoNumber = col->is_long_auto;
            jc.shortDate = col->col_type == MDB_DATETIME && mdb_col_is_shortdate(col);
            table.columns << jc;
        }
        mdb_free_tabledef(t);
        d->tables << table;
    }
    return true;
}

QStringList JetDatabase::takeWarnings()
{
    QStringList w = d->warnings;
    d->warnings.clear();
    return w;
}

QString JetDatabase::version() const { return d->mdb ? versionName(d->mdb->f->jet_version) : QString(); }

const QList<JetTable> &JetDatabase::tables() const { return d->tables; }

bool JetDatabase::readRows(const QString &tableName, const std::function<bool(const QVariantList &)> &onRow,
                           QString *error)
{
    StderrCapture capture;
    bool stopped = false;
    const bool read = readTable(tableName, onRow, error, &stopped);
    const QStringList said = capture.finish();
    if (read && std::any_of(said.begin(), said.end(), isReadFailure)) {
        *error = QStringLiteral("таблица «") + tableName +
                 QStringLiteral("» прочитана не вся, файл обрезан или повреждён (") + libmdbSays(said) +
                 QLatin1Char(')');
        return false;
    }
    if (!read && !said.isEmpty())
        *error += QStringLiteral(" (") + libmdbSays(said) + QLatin1Char(')');
    d->note(said);
    return read;
}

bool JetDatabase::readTable(const QString &tableName, const std::function<bool(const QVariantList &)> &onRow,
                            QString *error, bool *stopped)
{
    // Looked up in the catalogue read at open: libmdb's own lookup reads it again, properties and all.
    const QByteArray name = tableName.toUtf8();
    MdbTableDef *t = nullptr;
    for (unsigned i = 0; i < d->mdb->num_catalog && !t; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(d->mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && g_ascii_strcasecmp(entry->object_name, name.constData()) == 0)
            t = mdb_read_table(entry);
    }
    if (!t) {
        *error = QStringLiteral("не читается описание таблицы «") + tableName + QStringLiteral("»");
        return false;
    }
    return readDefinition(t, tableName, onRow, error, stopped);
}

bool JetDatabase::readDefinition(S_MdbTableDef *t, const QString &tableName,
                                 const std::function<bool(const QVariantList &)> &onRow, QString *error,
                                 bool *stopped)
{
    MdbHandle *mdb = d->mdb;
    struct TableGuard {
        MdbTableDef *t;
        ~TableGuard() { mdb_free_tabledef(t); }
    } guard{t};
    if (!t->columns && !mdb_read_columns(t)) {
        *error = QStringLiteral("не читаются столбцы таблицы «") + tableName + QStringLiteral("»");
        return false;
    }
    // The usage map says which pages hold the table's rows; libmdb walks it without looking whether it
    // could read one, and a damaged file may leave it empty.
    if (!t->usage_map || t->map_sz == 0) {
        *error = QStringLiteral("не читается список страниц таблицы «") + tableName + QStringLiteral("»");
        return false;
    }
    mdb_rewind_table(t);
    const unsigned numCols = t->num_cols;
    std::vector<MdbField> fields(numCols ? numCols : 1);
    std::vector<MdbColumn *> cols(numCols);
    for (unsigned c = 0; c < numCols; ++c)
        cols[c] = static_cast<MdbColumn *>(g_ptr_array_index(t->columns, c));
    // OLE reading copies each chunk into the column's bind buffer; one buffer larger than a page serves.
    std::vector<char> oleBuffer(std::max<size_t>(MDB_BIND_SIZE, 2 * mdb->fmt->pg_size) + MDB_MEMO_OVERHEAD);

    QVariantList row;
    row.resize(numCols);
    // mdb_fetch_row only tells that a row was found; the row is then the one before cur_row on the
    // current page, cracked here again to see nulls apart from empty texts.
    while (mdb_fetch_row(t)) {
        int start = 0;
        size_t len = 0;
        if (mdb_find_row(mdb, int(t->cur_row) - 1, &start, &len) != 0) {
            *error = QStringLiteral("повреждена страница данных таблицы «") + tableName + QStringLiteral("»");
            return false;
        }
        const int n = mdb_crack_row(t, start & kOffsetMask, len, fields.data());
        if (n < 0) {
            *error = QStringLiteral("повреждена строка таблицы «") + tableName + QStringLiteral("»");
            return false;
        }
        for (unsigned c = 0; c < numCols; ++c)
            row[c] = QVariant();
        for (int k = 0; k < n && k < int(numCols); ++k) {
            const MdbField &f = fields[k];
            if (f.colnum < 0 || f.colnum >= int(numCols))
                continue;
            MdbColumn *col = cols[f.colnum];
            QVariant &out = row[f.colnum];
            if (col->col_type == MDB_BOOL) {
                // A boolean lives in the null mask: a set bit (not null) is true.
                out = !f.is_null;
                continue;
            }
            if (f.is_null)
                continue;
            const auto *p = reinterpret_cast<const unsigned char *>(mdb->pg_buf) + f.start;
            const int siz = f.siz;
            if (f.start < 0 || f.start + (col->is_fixed ? siz : 0) > int(mdb->fmt->pg_size)) {
                *error = QStringLiteral("повреждена строка таблицы «") + tableName + QStringLiteral("»");
                return false;
            }
            switch (col->col_type) {
            case MDB_BYTE:
                if (siz >= 1)
                    out = qlonglong(p[0]);
                break;
            case MDB_INT:
                if (siz >= 2)
                    out = qlonglong(qFromLittleEndian<qint16>(p));
                break;
            case MDB_LONGINT:
                if (siz >= 4)
                    out = qlonglong(qFromLittleEndian<qint32>(p));
                break;
            case MDB_MONEY:
                // Currency is a 64-bit count of ten-thousandths; one division keeps 12.3456 as 12.3456.
                if (siz >= 8)
                    out = double(qFromLittleEndian<qint64>(p)) / 10000.0;
                break;
            case MDB_FLOAT:
                if (siz >= 4)
                    out = singleToDouble(p);
                break;
            case MDB_DOUBLE:
            case MDB_DATETIME:
                if (siz >= 8)
                    out = qFromLittleEndian<double>(p);
                break;
            case MDB_BINARY:
                out = QByteArray(reinterpret_cast<const char *>(p), siz);
                break;
            case MDB_TEXT:
            case MDB_MEMO:
            case MDB_REPID:
                out = siz == 0 ? QString(QLatin1String(""))
                               : fromMdb(mdb_col_to_string(mdb, mdb->pg_buf, f.start, col->col_type, siz));
                break;
            case MDB_NUMERIC:
                out = fromMdb(mdb_numeric_to_string(mdb, f.start, col->col_scale, col->col_prec));
                break;
            case MDB_OLE: {
                if (siz < MDB_MEMO_OVERHEAD) {
                    out = QByteArray();
                    break;
                }
                col->cur_value_start = f.start;
                col->cur_value_len = siz;
                std::memcpy(oleBuffer.data(), p, MDB_MEMO_OVERHEAD);
                col->bind_ptr = oleBuffer.data();
                size_t size = 0;
                void *data = mdb_ole_read_full(mdb, col, &size);
                col->bind_ptr = nullptr;
                // The value's header states its length; fewer bytes mean its pages are not all there.
                const size_t stated = qFromLittleEndian<quint32>(p) & 0x3fffffff;
                if (size != stated) {
                    std::free(data);
                    *error = QStringLiteral("в таблице «") + tableName + QStringLiteral("» значение столбца «") +
                             QString::fromUtf8(col->name) +
                             QStringLiteral("» прочитано не всё, файл обрезан или повреждён");
                    return false;
                }
                out = QByteArray(static_cast<const char *>(data), data ? qsizetype(size) : 0);
                std::free(data);
                break;
            }
            default:
                break; // complex (attachment) columns and unknown types: no value libmdb can give
            }
        }
        if (!onRow(row)) {
            *stopped = true;
            break;
        }
    }
    return true;
}

} // namespace importer
