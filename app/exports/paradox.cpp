#include "app/exports/paradox.h"

#include "app/exports/memoryfile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTime>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
extern "C" {
#include <paradox.h>
}

namespace norv::app {

namespace {

using db::FieldType;

// Paradox dates count days from 1 January of year 1 (day 1).
constexpr qint64 kDateBase = 1721425;

QString quoted(const QString& name) { return '"' + QString(name).replace('"', "\"\"") + '"'; }

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Texts are kept in the tables' Windows code page.
QByteArray encode(const QString& text)
{
    QStringEncoder e("windows-1252");
    if (!e.isValid())
        return text.toLatin1();
    return e.encode(text);
}

QString decode(const QByteArray& bytes)
{
    QStringDecoder d("windows-1252");
    if (!d.isValid())
        return QString::fromLatin1(bytes);
    return d.decode(bytes);
}

// pxlib reports through a handler; the default one ends the process on some errors.
struct PxErrors {
    QString text;
};

void onError(pxdoc_t*, int, const char* msg, void* data)
{
    if (data && msg && static_cast<PxErrors*>(data)->text.isEmpty())
        static_cast<PxErrors*>(data)->text = QString::fromLocal8Bit(msg).trimmed();
}
void* onMalloc(pxdoc_t*, size_t size, const char*) { return std::calloc(1, size ? size : 1); }
void* onRealloc(pxdoc_t*, void* mem, size_t size, const char*) { return std::realloc(mem, size); }
void onFree(pxdoc_t*, void* mem) { std::free(mem); }

struct Doc {
    PxErrors errors;
    pxdoc_t* doc = nullptr;
    bool open = false;
    Doc()
    {
        PX_boot();
        doc = PX_new3(onError, onMalloc, onRealloc, onFree, &errors);
    }
    ~Doc()
    {
        close();
        if (doc)
            PX_delete(doc);
    }
    // Writes what pxlib still holds (the header's counts) into the stream.
    void close()
    {
        if (doc && open) {
            // pxlib leaves a blob file given as a stream, and its header, to the caller.
            pxblob_t* blob = blobStream ? doc->px_blob : nullptr;
            pxstream_t* stream = blob ? blob->mb_stream : nullptr;
            void* head = blob ? blob->mb_head : nullptr;
            PX_close(doc);
            std::free(stream);
            std::free(head);
        }
        open = false;
    }
    bool blobStream = false;
    Doc(const Doc&) = delete;
    Doc& operator=(const Doc&) = delete;
};

char* owned(const QString& s) { return strdup(s.toLatin1().constData()); }

// The pxlib field of a definition: its type and its length in the record.
pxfield_t pxField(const db::FieldDef& f)
{
    pxfield_t p{owned(f.name), pxfAlpha, 0, 0};
    switch (f.type) {
    case FieldType::AutoInc: p.px_ftype = pxfAutoInc; p.px_flen = 4; break;
    case FieldType::Integer: p.px_ftype = pxfLong; p.px_flen = 4; break;
    case FieldType::Short: p.px_ftype = pxfShort; p.px_flen = 2; break;
    case FieldType::Float:
    case FieldType::Currency: p.px_ftype = pxfNumber; p.px_flen = 8; break;
    case FieldType::Logical: p.px_ftype = pxfLogical; p.px_flen = 1; break;
    case FieldType::Date: p.px_ftype = pxfDate; p.px_flen = 4; break;
    case FieldType::Time: p.px_ftype = pxfTime; p.px_flen = 4; break;
    case FieldType::Timestamp: p.px_ftype = pxfTimestamp; p.px_flen = 8; break;
    case FieldType::Memo: p.px_ftype = pxfMemoBLOb; p.px_flen = 10 + qBound(1, f.size, 240); break;
    case FieldType::Blob: p.px_ftype = pxfBLOb; p.px_flen = 10 + qBound(0, f.size, 240); break;
    case FieldType::Alpha: p.px_ftype = pxfAlpha; p.px_flen = qBound(1, f.size, 255); break;
    }
    return p;
}

QDate dateOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QTime timeOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QTime || v.typeId() == QMetaType::QDateTime)
        return v.toTime();
    const QString s = v.toString().trimmed();
    QTime t = QTime::fromString(s, Qt::ISODateWithMs);
    return t.isValid() ? t : QTime::fromString(s, "H:mm:ss");
}

bool empty(const QVariant& v) { return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()); }

// One field's value into its place in a record buffer; nothing for an empty value (a Paradox null
// is all zeros).
bool putValue(pxdoc_t* d, const pxfield_t& f, char* at, const QVariant& v)
{
    if (empty(v))
        return true;
    switch (f.px_ftype) {
    case pxfAutoInc:
    case pxfLong: PX_put_data_long(d, at, 4, int(v.toLongLong())); break;
    case pxfShort: PX_put_data_short(d, at, 2, short(qBound(-32767LL, v.toLongLong(), 32767LL))); break;
    case pxfNumber: PX_put_data_double(d, at, 8, v.toDouble()); break;
    case pxfLogical: {
        const QString s = v.toString().trimmed().toLower();
        PX_put_data_byte(d, at, 1, char(s == "1" || s == "true" || s == "t" || s == "vrai" ? 1 : 0));
        break;
    }
    case pxfDate:
        if (const QDate date = dateOf(v); date.isValid())
            PX_put_data_long(d, at, 4, int(date.toJulianDay() - kDateBase));
        break;
    case pxfTime:
        if (const QTime t = timeOf(v); t.isValid())
            PX_put_data_long(d, at, 4, t.msecsSinceStartOfDay());
        break;
    case pxfTimestamp: break;
    case pxfMemoBLOb:
    case pxfBLOb: {
        // pxlib only reads the value: a recording's bytes are not copied for it.
        const QByteArray bytes = f.px_ftype == pxfMemoBLOb ? encode(v.toString()) : v.toByteArray();
        if (!bytes.isEmpty() &&
            PX_put_data_blob(d, at, f.px_flen, const_cast<char*>(bytes.constData()), int(bytes.size())) < 0)
            return false;
        break;
    }
    default: {
        QByteArray bytes = encode(v.toString()).left(f.px_flen);
        PX_put_data_alpha(d, at, f.px_flen, bytes.data());
        break;
    }
    }
    return true;
}

quint16 u16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }
qint16 s16(const uchar* p) { return qint16(u16(p)); }
quint32 u32(const uchar* p) { return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24); }

// The blob file beside a table, read by the pointers of its records.
class BlobFile {
public:
    explicit BlobFile(QByteArray bytes) : file_(std::move(bytes)) {}

    // The data of a memo or blob field (`len` bytes at `at`): null when empty, nullopt when the
    // pointer leads outside the file.
    std::optional<QByteArray> read(const uchar* at, int len) const
    {
        const int leader = len - 10;
        const uchar* ptr = at + leader;
        const quint32 where = u32(ptr), size = u32(ptr + 4);
        if (size == 0)
            return QByteArray();
        if (where == 0) // short enough to stay in the record
            return size <= quint32(leader) ? std::optional(QByteArray(reinterpret_cast<const char*>(at), int(size)))
                                           : std::nullopt;
        const qint64 block = where & 0xFFFFFF00u, index = where & 0xFF;
        const qint64 fileSize = file_.size();
        if (block + 12 > fileSize || qint64(size) > fileSize)
            return std::nullopt;
        const auto* h = reinterpret_cast<const uchar*>(file_.constData()) + block;
        qint64 start = 0;
        if (index == 0xFF) { // a block of its own
            if (h[0] != 2 || u32(h + 3) != size)
                return std::nullopt;
            start = block + 9;
        } else { // one of up to 64 small pieces of a shared 4 kB block
            if (h[0] != 3 || index >= 64 || block + 12 + index * 5 + 5 > fileSize)
                return std::nullopt;
            start = block + qint64(h[12 + index * 5]) * 16;
            if (start + qint64(size) > block + 4096)
                return std::nullopt;
        }
        if (start + qint64(size) > fileSize)
            return std::nullopt;
        return file_.sliced(qsizetype(start), qsizetype(size));
    }

private:
    QByteArray file_;
};

QString sqlTypeOf(const pxfield_t& f)
{
    switch (f.px_ftype) {
    case pxfAlpha: return QString("VARCHAR(%1)").arg(f.px_flen);
    case pxfShort: return "SMALLINT";
    case pxfLong:
    case pxfAutoInc: return "INTEGER";
    case pxfNumber:
    case pxfCurrency: return "DOUBLE";
    case pxfLogical: return "BOOLEAN";
    case pxfDate: return "DATE";
    case pxfTime: return "TIME";
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb: return "TEXT";
    default: return "BLOB";
    }
}

// One field of a record, as it goes into the scratch database.
std::optional<QVariant> getValue(pxdoc_t* d, const pxfield_t& f, char* at, const BlobFile& blobs)
{
    switch (f.px_ftype) {
    case pxfAlpha: {
        char* s = nullptr;
        if (PX_get_data_alpha(d, at, f.px_flen, &s) <= 0 || !s)
            return QVariant();
        const QString text = decode(QByteArray(s));
        std::free(s);
        return QVariant(text);
    }
    case pxfShort: {
        short v = 0;
        return PX_get_data_short(d, at, 2, &v) > 0 ? QVariant(int(v)) : QVariant();
    }
    case pxfLong:
    case pxfAutoInc: {
        long v = 0;
        return PX_get_data_long(d, at, 4, &v) > 0 ? QVariant(qint64(v)) : QVariant();
    }
    case pxfNumber:
    case pxfCurrency: {
        double v = 0;
        return PX_get_data_double(d, at, 8, &v) > 0 ? QVariant(v) : QVariant();
    }
    case pxfLogical: {
        char v = 0;
        return PX_get_data_byte(d, at, 1, &v) > 0 ? QVariant(v ? 1 : 0) : QVariant();
    }
    case pxfDate: {
        long v = 0;
        if (PX_get_data_long(d, at, 4, &v) <= 0)
            return QVariant();
        const QDate date = QDate::fromJulianDay(v + kDateBase);
        return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
    }
    case pxfTime: {
        long v = 0;
        if (PX_get_data_long(d, at, 4, &v) <= 0 || v < 0 || v >= 86400000)
            return QVariant();
        return QVariant(QTime::fromMSecsSinceStartOfDay(int(v)).toString("HH:mm:ss"));
    }
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
    case pxfBLOb:
    case pxfGraphic:
    case pxfOLE: {
        if (f.px_flen < 10)
            return std::nullopt;
        const auto data = blobs.read(reinterpret_cast<const uchar*>(at), f.px_flen);
        if (!data)
            return std::nullopt;
        if (data->isNull())
            return QVariant();
        if (f.px_ftype == pxfMemoBLOb || f.px_ftype == pxfFmtMemoBLOb)
            return QVariant(decode(*data));
        return QVariant(*data);
    }
    default: return QVariant(); // kinds the scratch tables never hold
    }
}

// The ".MB" beside a table file, in whatever case it came.
QString blobFileOf(const QString& dbFile)
{
    const QFileInfo info(dbFile);
    const QString wanted = info.completeBaseName().toLower() + ".mb";
    for (const QString& name : info.dir().entryList(QDir::Files))
        if (name.toLower() == wanted)
            return info.dir().filePath(name);
    return {};
}

// The rows of a table file as written, in file order: where each starts and its block.
struct RowAt {
    size_t offset;
    int block;
};

std::vector<RowAt> rowsOf(const QByteArray& bytes)
{
    std::vector<RowAt> rows;
    const QByteArrayView file(bytes);
    if (file.size() < 0x58)
        return rows;
    const auto* h = reinterpret_cast<const uchar*>(file.data());
    const size_t recordSize = u16(h), headerSize = u16(h + 2), blockSize = size_t(h[5]) * 1024;
    QSet<int> seen;
    for (int block = u32(h + 6) ? u16(h + 0x0E) : 0; block != 0 && !seen.contains(block);) {
        seen.insert(block);
        const size_t at = headerSize + size_t(block - 1) * blockSize;
        if (at + 6 > size_t(file.size()))
            break;
        const auto* b = h + at;
        const int added = s16(b + 4);
        for (size_t r = 0; added >= 0 && r <= size_t(added) / recordSize; ++r)
            if (at + 6 + (r + 1) * recordSize <= size_t(file.size()))
                rows.push_back({at + 6 + r * recordSize, block});
        block = u16(b);
    }
    return rows;
}

// The number of key fields in a header written by pxlib, whose own setting would make an index a
// keyed table.
void setKeyCount(FILE* file, int keys)
{
    std::fseek(file, 0x23, SEEK_SET);
    std::fputc(keys & 0xFF, file);
    std::fputc((keys >> 8) & 0xFF, file);
}

// The maintained secondary index of one field: the ".Xnn" table (nn the field's number in
// hexadecimal) of the field's value, the primary key and the block holding the row, in the order of
// those keys, and its ".Ynn" index as a primary index is made. Other installations open the
// scratch tables through these indexes.
bool WriteSecondaryIndex(const QByteArray& dbFile, const db::FieldDef& field, int number, const db::FieldDef& key,
                         const QList<int>& lengths, const QString& table, ParadoxFiles& out, QString* error)
{
    int fieldAt = 0;
    for (int i = 0; i < number - 1; ++i)
        fieldAt += lengths[i];
    const int fieldLength = lengths[number - 1], keyLength = lengths[0];
    struct Entry {
        QByteArray bytes; // value, key: both as stored, so that bytes compare as the values do
        int block;
    };
    std::vector<Entry> entries;
    for (const RowAt& row : rowsOf(dbFile)) {
        const char* r = dbFile.data() + row.offset;
        entries.push_back({QByteArray(r + fieldAt, fieldLength) + QByteArray(r, keyLength), row.block});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.bytes < b.bytes; });

    const QString suffix = QString("%1").arg(number, 2, 16, QChar('0')).toUpper();
    const auto failed = [&](const QString& why) {
        return fail(error, QString("Index %1 de %2 impossible à créer : %3").arg(field.name, table, why));
    };
    MemoryFile xFile, yFile;
    Doc x;
    if (!x.doc || !xFile.stream() || !yFile.stream())
        return failed(QString());
    auto* xFields = static_cast<pxfield_t*>(std::calloc(3, sizeof(pxfield_t)));
    xFields[0] = pxField(field);
    xFields[1] = pxField(key); // every index declares the key as the table does
    xFields[2] = {owned("Hint"), pxfShort, 2, 0};
    if (PX_create_fp(x.doc, xFields, 3, xFile.stream(), pxfFileTypIncSecIndex) < 0)
        return failed(x.errors.text);
    x.open = true;
    PX_set_value(x.doc, "numprimkeys", 2);
    PX_set_parameter(x.doc, "tablename", table.toLatin1().constData());
    QByteArray record(PX_get_recordsize(x.doc), '\0');
    for (const Entry& e : entries) {
        record.fill('\0');
        std::memcpy(record.data(), e.bytes.constData(), size_t(e.bytes.size()));
        PX_put_data_short(x.doc, record.data() + e.bytes.size(), 2, short(e.block));
        if (PX_put_record(x.doc, record.data()) < 0)
            return failed(x.errors.text);
    }
    x.close();
    // The ".Ynn": for each block of the ".Xnn", its first keys, its number and its row count.
    Doc y;
    if (!y.doc)
        return failed(QString());
    // Only the keys are declared: an index's block number, row count and spare short follow them
    // in every record, outside the fields.
    auto* yFields = static_cast<pxfield_t*>(std::calloc(2, sizeof(pxfield_t)));
    yFields[0] = pxField(field);
    yFields[1] = pxField(key);
    if (PX_create_fp(y.doc, yFields, 2, yFile.stream(), pxfFileTypSecIndex) < 0)
        return failed(y.errors.text);
    y.open = true;
    const std::vector<RowAt> xRows = rowsOf(xFile.bytes());
    QByteArray yRecord(PX_get_recordsize(y.doc), '\0');
    const int keys = fieldLength + keyLength;
    for (size_t i = 0; i < xRows.size();) {
        size_t end = i;
        while (end < xRows.size() && xRows[end].block == xRows[i].block)
            ++end;
        yRecord.fill('\0');
        std::memcpy(yRecord.data(), xFile.bytes().data() + xRows[i].offset, size_t(keys));
        PX_put_data_short(y.doc, yRecord.data() + keys, 2, short(xRows[i].block));
        PX_put_data_short(y.doc, yRecord.data() + keys + 2, 2, short(end - i));
        if (PX_put_record(y.doc, yRecord.data()) < 0)
            return failed(y.errors.text);
        i = end;
    }
    y.close();
    // pxlib writes every table with keys as a keyed table; the kind and the indexed field go in
    // by hand, and so do the keys of the index, lest it be taken for a table.
    std::fseek(xFile.stream(), 4, SEEK_SET);
    std::fputc(pxfFileTypIncSecIndex, xFile.stream());
    setKeyCount(yFile.stream(), 2);
    for (MemoryFile* f : {&xFile, &yFile}) {
        std::fseek(f->stream(), 0x15, SEEK_SET);
        std::fputc(number, f->stream());
    }
    out.push_back({table + ".X" + suffix, xFile.take()});
    out.push_back({table + ".Y" + suffix, yFile.take()});
    return true;
}

} // namespace

bool WriteParadoxTable(QSqlDatabase source, const db::TableDef& def, const QString& folder, QString* error)
{
    ParadoxFiles files;
    if (!MakeParadoxTable(source, def, files, error))
        return false;
    for (const ParadoxFile& f : files) {
        QFile file(QDir(folder).filePath(f.name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(f.bytes) != f.bytes.size())
            return fail(error, QString("Table %1 impossible à écrire dans %2").arg(def.name, folder));
    }
    return true;
}

bool MakeParadoxTable(QSqlDatabase source, const db::TableDef& def, ParadoxFiles& out, QString* error,
                      const OutsideBlobs& outside)
{
    if (def.fields.isEmpty())
        return fail(error, def.name);
    // pxlib seeks and reads around every record it adds: in memory that costs nothing, and each
    // file then reaches the disk in one write.
    MemoryFile dbFile, blobFile, indexFile;
    Doc table;
    if (!table.doc || !dbFile.stream() || !blobFile.stream() || !indexFile.stream())
        return fail(error, def.name);
    const int n = int(def.fields.size());
    auto* fields = static_cast<pxfield_t*>(std::calloc(size_t(n), sizeof(pxfield_t)));
    bool hasBlob = false;
    QList<int> lengths;
    for (int i = 0; i < n; ++i) {
        fields[i] = pxField(def.fields[i]);
        lengths << fields[i].px_flen;
        hasBlob = hasBlob || fields[i].px_ftype == pxfMemoBLOb || fields[i].px_ftype == pxfBLOb;
    }
    // pxlib owns the field list from here on.
    if (PX_create_fp(table.doc, fields, n, dbFile.stream(), pxfFileTypIndexDB) < 0)
        return fail(error, QString("Table %1 impossible à créer : %2").arg(def.name, table.errors.text));
    table.open = true;
    PX_set_value(table.doc, "numprimkeys", 1);
    PX_set_parameter(table.doc, "tablename", def.name.toLatin1().constData());
    if (hasBlob && PX_set_blob_fp(table.doc, blobFile.stream()) < 0)
        return fail(error, QString("Table %1 impossible à créer : %2").arg(def.name, table.errors.text));
    table.blobStream = hasBlob;
    if (hasBlob) {
        // The blob file takes its room at once: the recordings it carries are large.
        QStringList lengths;
        for (const db::FieldDef& f : def.fields)
            if (f.type == db::FieldType::Blob || f.type == db::FieldType::Memo)
                lengths << QString("COALESCE(SUM(LENGTH(%1)), 0)").arg(quoted(f.name));
        QSqlQuery sizes(source);
        if (sizes.exec(QString("SELECT COUNT(*), %1 FROM %2").arg(lengths.join(" + "), quoted(def.name))) && sizes.next())
            blobFile.reserve(qsizetype(sizes.value(1).toLongLong() + outside.total +
                                       (sizes.value(0).toLongLong() * lengths.size() + 1) * 4096));
    }

    QSqlQuery q(source);
    q.setForwardOnly(true);
    if (!q.exec(QString("SELECT * FROM %1 ORDER BY %2").arg(quoted(def.name), quoted(def.fields.first().name))))
        return fail(error, q.lastError().text());
    const int size = PX_get_recordsize(table.doc);
    QByteArray record(size, '\0');
    QList<int> at; // each field's place in the query's rows
    while (q.next()) {
        record.fill('\0');
        const QSqlRecord r = q.record();
        if (at.isEmpty())
            for (const db::FieldDef& f : def.fields)
                at << r.indexOf(f.name);
        pxfield_t* pf = PX_get_fields(table.doc);
        int offset = 0;
        for (int i = 0; i < n; ++i) {
            QVariant v = at[i] >= 0 ? r.value(at[i]) : QVariant();
            if (v.isNull() && outside.bytes && pf[i].px_ftype == pxfBLOb && at[0] >= 0)
                v = outside.bytes(def.fields[i].name, r.value(at[0]));
            if (!putValue(table.doc, pf[i], record.data() + offset, v))
                return fail(error, QString("Table %1 : %2").arg(def.name, table.errors.text));
            offset += pf[i].px_flen;
        }
        if (PX_put_record(table.doc, record.data()) < 0)
            return fail(error, QString("Table %1 : %2").arg(def.name, table.errors.text));
    }
    // The primary index, empty tables included: the key is its one field; the block number, its
    // row count and a spare short follow it in each record.
    {
        Doc index;
        auto* keys = static_cast<pxfield_t*>(std::calloc(1, sizeof(pxfield_t)));
        keys[0] = pxField(def.fields.first()); // as the table declares it, which readers check
        if (PX_create_fp(index.doc, keys, 1, indexFile.stream(), pxfFileTypPrimIndex) < 0)
            return fail(error, QString("Index %1 impossible à créer : %2").arg(def.name, index.errors.text));
        index.open = true;
        if (PX_write_primary_index(table.doc, index.doc) < 0)
            return fail(error, QString("Index %1 impossible à créer : %2").arg(def.name, index.errors.text));
        index.close();
        setKeyCount(indexFile.stream(), 1);
    }
    table.close();
    const QByteArray rows = dbFile.bytes();
    out.push_back({def.name + ".DB", dbFile.take()});
    out.push_back({def.name + ".PX", indexFile.take()});
    if (hasBlob)
        out.push_back({def.name + ".MB", blobFile.take()});
    for (const db::IndexDef& secondary : def.indexes) {
        int field = -1;
        for (int i = 1; i < n && secondary.fields.size() == 1; ++i)
            if (def.fields[i].name == secondary.fields.first())
                field = i;
        if (field <= 0)
            continue;
        if (!WriteSecondaryIndex(rows, def.fields[field], field + 1, def.fields.first(), lengths, def.name, out, error))
            return false;
    }
    return true;
}

namespace {

bool readWhole(const QString& path, QByteArray& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    out = file.readAll();
    return true;
}

} // namespace

bool CheckParadoxTable(const QString& dbFile, qint64 maxRows, QString* error)
{
    QByteArray bytes;
    if (!readWhole(dbFile, bytes))
        return fail(error, QString("Table %1 abîmée : illisible").arg(QFileInfo(dbFile).fileName()));
    return CheckParadoxTable(bytes, QFileInfo(dbFile).fileName(), maxRows, error);
}

bool CheckParadoxTable(QByteArrayView file, const QString& name, qint64 maxRows, QString* error)
{
    const auto broken = [&](const QString& why) { return fail(error, QString("Table %1 abîmée : %2").arg(name, why)); };
    const qint64 fileSize = file.size();
    if (fileSize < 0x58)
        return broken("en-tête incomplet");
    const auto* h = reinterpret_cast<const uchar*>(file.data());
    const qint64 headSize = std::min<qint64>(fileSize, 0x78);
    const int recordSize = u16(h), headerSize = u16(h + 2), fileType = h[4], blockKb = h[5];
    const qint64 numRecords = u32(h + 6);
    const int fileBlocks = u16(h + 0x0C), firstBlock = u16(h + 0x0E), numFields = u16(h + 0x21);
    const int version = h[0x39];
    if (fileType != pxfFileTypIndexDB && fileType != pxfFileTypNonIndexDB)
        return broken("ce n'est pas une table");
    if (!QList<int>{1, 2, 3, 4, 8, 16, 32}.contains(blockKb))
        return broken("taille de bloc inconnue");
    const qint64 blockSize = qint64(blockKb) * 1024;
    const int fieldsAt = version >= 5 ? 0x78 : 0x58;
    // pxlib would decipher an enciphered table and follow wherever its garbled blocks then lead.
    // Later tables mark the first field 0xFF00FF00 and keep the key in the second.
    quint32 encryption = u32(h + 0x25);
    if (encryption == 0xFF00FF00u && fieldsAt == 0x78 && headSize >= 0x60)
        encryption = u32(h + 0x5C);
    if (encryption != 0)
        return fail(error, QString("La table %1 est chiffrée : elle ne peut pas être lue.").arg(name));
    if (recordSize <= 0 || numFields <= 0 || headerSize < fieldsAt + 2 * numFields || headerSize > fileSize)
        return broken("en-tête incohérent");
    // The fields' lengths make the record.
    if (fieldsAt + 2 * qint64(numFields) > fileSize)
        return broken("en-tête incomplet");
    int sum = 0;
    for (int i = 0; i < numFields; ++i)
        sum += h[fieldsAt + 2 * i + 1];
    if (sum != recordSize)
        return broken("champs incohérents");
    if (numRecords > maxRows)
        return broken(QString("%1 lignes annoncées, au plus %2 admises").arg(numRecords).arg(maxRows));
    // The chain of data blocks, from the first: each block in the file, visited once. pxlib walks
    // it on opening whatever the row count says, so an empty table's chain is walked too.
    qint64 found = 0;
    QSet<int> seen;
    for (int block = firstBlock; block != 0;) {
        if (block > fileBlocks || seen.contains(block))
            return broken("chaîne de blocs sans fin ou hors du fichier");
        seen.insert(block);
        const qint64 at = headerSize + (block - 1) * blockSize;
        if (at + 6 > fileSize)
            return broken("bloc hors du fichier");
        const uchar* b = h + at;
        const int added = s16(b + 4);
        const qint64 rows = added < 0 ? 0 : added / recordSize + 1;
        if (rows * recordSize > blockSize - 6 || at + 6 + rows * recordSize > fileSize)
            return broken("bloc hors du fichier");
        found += rows;
        block = u16(b);
    }
    if (found != numRecords)
        return broken(QString("%1 lignes annoncées, %2 dans le fichier").arg(numRecords).arg(found));
    return true;
}

bool ReadParadoxTable(const QString& dbFile, QSqlDatabase target, const QString& name, qint64 maxRows, QString* error,
                      const std::function<bool()>& stopped)
{
    QByteArray table, blobs;
    if (!readWhole(dbFile, table))
        return fail(error, QString("Table %1 abîmée : illisible").arg(QFileInfo(dbFile).fileName()));
    const QString blobFile = blobFileOf(dbFile);
    if (!blobFile.isEmpty())
        readWhole(blobFile, blobs);
    return ReadParadoxTable(table, blobs, QFileInfo(dbFile).fileName(), target, name, maxRows, error, stopped);
}

bool ReadParadoxTable(const QByteArray& dbFile, const QByteArray& blobFile, const QString& fileName, QSqlDatabase target,
                      const QString& name, qint64 maxRows, QString* error, const std::function<bool()>& stopped,
                      const KeepBlob& keep)
{
    if (!CheckParadoxTable(dbFile, fileName, maxRows, error))
        return false;
    MemoryFile file(dbFile);
    Doc table;
    if (!table.doc || !file.stream() || PX_open_fp(table.doc, file.stream()) < 0)
        return fail(error, QString("Table %1 illisible : %2").arg(name, table.errors.text));
    table.open = true;
    const int n = PX_get_num_fields(table.doc);
    pxfield_t* fields = PX_get_fields(table.doc);
    if (n <= 0 || !fields)
        return fail(error, QString("Table %1 illisible").arg(name));
    QStringList columns, marks;
    for (int i = 0; i < n; ++i) {
        columns << quoted(QString::fromLatin1(fields[i].px_fname)) + ' ' + sqlTypeOf(fields[i]);
        marks << "?";
    }
    QSqlQuery q(target);
    if (!q.exec(QString("CREATE TABLE %1 (%2)").arg(quoted(name), columns.join(", "))))
        return fail(error, q.lastError().text());
    if (!q.prepare(QString("INSERT INTO %1 VALUES (%2)").arg(quoted(name), marks.join(", "))))
        return fail(error, q.lastError().text());
    const BlobFile blobs(blobFile);
    const int rows = PX_get_num_records(table.doc);
    QByteArray record(PX_get_recordsize(table.doc), '\0');
    for (int r = 0; r < rows; ++r) {
        if (stopped && r % 64 == 0 && stopped())
            return fail(error, "Importation annulée.");
        if (!PX_get_record(table.doc, r, record.data()))
            return fail(error, QString("Table %1 : ligne %2 illisible").arg(name).arg(r + 1));
        int offset = 0;
        for (int i = 0; i < n; ++i) {
            if (offset + fields[i].px_flen > record.size())
                return fail(error, QString("Table %1 illisible").arg(name));
            const auto v = getValue(table.doc, fields[i], record.data() + offset, blobs);
            if (!v)
                return fail(error, QString("Table %1 : donnée de la ligne %2 hors du fichier").arg(name).arg(r + 1));
            const bool kept = keep && fields[i].px_ftype == pxfBLOb && !v->isNull() &&
                              keep(QString::fromLatin1(fields[i].px_fname), q.boundValue(0), v->toByteArray());
            q.bindValue(i, kept ? QVariant() : *v);
            offset += fields[i].px_flen;
        }
        if (!q.exec())
            return fail(error, q.lastError().text());
    }
    return true;
}

} // namespace norv::app
