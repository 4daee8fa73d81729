/*
 * Writes and reads the encrypted zip archives that carry patients between installations. Writing
 * gathers table files made in memory and files from disk, decides for each whether deflating pays,
 * and puts the finished archive in place at the end. Reading checks the announced sizes, decrypts
 * the entries within the limits, keeps table files in memory when asked, and then loads the tables
 * into a scratch database. One list of table definitions serves making, recognising and loading
 * them. Failures come back as a result value with a French text in an optional error string, and
 * progress callbacks can stop either direction.
 */
#include "app/exports/exchangearchive.h"

#include "app/core/define.h"
#include "app/exports/paradox.h"
#include "app/exports/encryptedzip.h"
#include "app/exports/replacingfile.h"
#include "platform/ini/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <zip.h>
#include <zlib.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace norv::app {

namespace {

using db::FieldDef;
using db::FieldType;

// "NOM:T30 BIRTHDT:D ..." to fields: A autoinc, I int32, S int16, D date, H time, F float, L
// logical, T text of the size, M memo with its in-record size, B blob.
QList<FieldDef> fields(const char* spec)
{
    // "NOM:T30" gives a text field NOM of size 30 and "PK_PAT:A" an autoincrement field without a
    // size. Every word needs a colon and a letter, as the first character of the type is read
    // unchecked. T has no case of its own: it and unknown letters fall to the default, text.
    QList<FieldDef> out;
    for (const QString& word : QString::fromLatin1(spec).split(' ', Qt::SkipEmptyParts)) {
        const QString name = word.section(':', 0, 0);
        const QString type = word.section(':', 1);
        FieldDef f{name};
        switch (type.at(0).toLatin1()) {
        case 'A': f.type = FieldType::AutoInc; break;
        case 'I': f.type = FieldType::Integer; break;
        case 'S': f.type = FieldType::Short; break;
        case 'D': f.type = FieldType::Date; break;
        case 'H': f.type = FieldType::Time; break;
        case 'F': f.type = FieldType::Float; break;
        case 'L': f.type = FieldType::Logical; break;
        case 'M': f.type = FieldType::Memo; f.size = type.mid(1).toInt(); break;
        case 'B': f.type = FieldType::Blob; break;
        default: f.type = FieldType::Alpha; f.size = type.mid(1).toInt(); break;
        }
        out << f;
    }
    return out;
}

// Extensions stored as they are without sampling. They are compared in lower case, so new ones
// must be written that way.
const QStringList kStored = {"gif", "png", "z",   "zip", "zoo", "arc", "lzh", "arj", "taz",
                             "tgz", "lha", "rar", "ace", "cab", "gz",  "gzip", "jar"};

// Pressure images deflate nearly as small at this level as at the highest, several times faster.
constexpr int kDeflateLevel = 3;

// Whether bytes whose samples these are gain enough from deflating to pay for it: the recordings'
// tables mostly hold recordings the library has compressed already, as pictures and films are.
bool WorthDeflating(const QList<QByteArrayView>& samples)
{
    // The samples are deflated at zlib's fastest level and the sizes added up. At least an eighth
    // must be gained: 262144 sampled bytes have to shrink below 229376. Empty input gains nothing
    // and is stored.
    uLong sampled = 0, packed = 0;
    QByteArray out;
    for (QByteArrayView s : samples) {
        // compressBound gives the largest size the result can take, so the buffer cannot be too
        // small.
        uLongf size = compressBound(uLong(s.size()));
        out.resize(qsizetype(size));
        // If the trial itself fails, the bytes are deflated anyway: that costs time, not
        // correctness.
        if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(s.data()),
                      uLong(s.size()), 1) != Z_OK)
            return true;
        sampled += uLong(s.size());
        packed += size;
    }
    return packed < sampled - sampled / 8;
}

// Samples spread over the whole of the bytes: where they start, or nothing when the bytes are few
// enough to be their own sample.
constexpr qint64 kSampleBytes = 16 * 1024;
// Must stay above 1, since the distance between samples is divided by one less.
constexpr int kSamples = 16;

// Beyond 256 KiB, 16 starts are spread evenly from the first byte to nearly the last. For 1000000
// bytes the step is (1000000 - 16384) / 15 = 65574; the last sample starts at 983610 and ends at
// 999994, within the data. The size limit also keeps the samples from overlapping.
QList<qint64> SampleStarts(qint64 size)
{
    QList<qint64> out;
    if (size > kSampleBytes * kSamples)
        for (int i = 0; i < kSamples; ++i)
            out << i * ((size - kSampleBytes) / (kSamples - 1));
    return out;
}

// The samples are views into the given bytes, so nothing is copied however large a table is.
bool BytesWorthDeflating(QByteArrayView bytes)
{
    QList<QByteArrayView> samples;
    for (const qint64 at : SampleStarts(bytes.size()))
        samples << bytes.sliced(qsizetype(at), qsizetype(kSampleBytes));
    return WorthDeflating(samples.isEmpty() ? QList<QByteArrayView>{bytes} : samples);
}

// Reads at most 256 KiB of the file, whatever its size, before the real pass over it.
bool FileWorthDeflating(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return true; // the archive reports the file it cannot read
    QList<QByteArray> read;
    const QList<qint64> starts = SampleStarts(f.size());
    if (starts.isEmpty())
        read << f.readAll();
    for (const qint64 at : starts)
        if (f.seek(at))
            read << f.read(kSampleBytes);
    // These are views into the arrays of the list above, which therefore has to live until the
    // trial is done.
    QList<QByteArrayView> samples;
    for (const QByteArray& b : read)
        samples << b;
    return WorthDeflating(samples);
}

// Returns false so that a caller can set the text and leave in one statement. The error pointer
// may be null.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

// The exchange format itself: field names, order, types and sizes as they are written to the table
// files. A table added here is at once made, recognised by IsScratchTableFile and looked for when
// reading. Changing a field changes what other installations receive.
QList<db::TableDef> ScratchTables()
{
    return {
        {"TmpPat",
         fields("PK_PAT:A FK_USE:I NOM:T30 PRENOM:T30 BIRTHDT:D BIRTHPLACE:T30 SEXE:T1 ADRESSE:T60 CP:T15 VILLE:T30 "
                "TELOFF:T30 TELPRV:T30 FK_PRO:I NOTE:M240 POINTURE:T6 POIDS:T6 TAILLE:T6 FLAG:T1 FLAG1:I FLAG2:I "
                "CLASSE:I DATE_PAT:D LIMIT_H:I LIMIT_B:I LIMIT_G:I LIMIT_D:I MOBILE:T30 MAIL:T50 PIED:T15"),
         {},
         {}},
        {"TmpExa",
         fields("PK_EXA:A FK_USE:I DATE_EXA:D FK_PAT:I INTITULE:T60 POIDS:T6 TAILLE:T6 POINTURE:T6 FK_PRE:I "
                "PRESCDT:D PRESC:T60 NOTE:M50 FK_PTH:I FichierDataDos:T12 FLAG1:I FLAG2:I VP:I CLASSE:I"),
         {},
         {{"FK_PAT", {"FK_PAT"}}}},
        {"TmpBilan",
         fields("PK_BIL:A FK_EXA:I INTERRO:M50 PIED_G:T20 PIED_D:T20 ARP_G:T20 ARP_D:T20 ARPQ_G:T2 ARPQ_D:T2 "
                "AVP_G:T20 AVP_D:T20 MI_G:T20 MI_D:T20 GENOU_G:T20 GENOU_D:T20 GENOU_Q:T10 BASSIN_G:T20 "
                "BASSIN_D:T20 BASSIN_Q:T10 BASSIN_V_G:T20 BASSIN_V_D:T20 EPAULES_G:T20 EPAULES_D:T20 "
                "MI_TAILLE:T20 MI_Q:T10 MI_RV:T20 ORTHESES:T20 POINTURE:S POINTURE_DECI:T10 STYPE:T20 SFORME:T20 "
                "DETAIL:M50 FORMULES_META:S USURE_AI_G:L USURE_AI_D:L USURE_AE_G:L USURE_AE_D:L USURE_PI_G:L "
                "USURE_PI_D:L USURE_PE_G:L USURE_PE_D:L CHAUSS_SPORT:L CHAUSS_VILLE:L CHAUSS_TALON:L "
                "CHAUSS_PLAT:L CHAUSS_MES:L CHAUSS_MEDI:L CHAUSS_AUTRE:L DETAIL_AUTRE:T20"),
         {},
         {{"FK_EXA", {"FK_EXA"}}}},
        {"TmpDocs",
         fields("PK_COURRIER:A DATE_COURRIER:T10 FK_PAT:I CHEMIN:T255 TYPE:S NOM:T255 FK_EXA:I FK_MES:I"),
         {},
         {}},
        {"TmpMes",
         fields("PK_MES:A HEURE:H NOTE:M50 TYPE:T1 NBIMAGE:I DUREE:F FREQUENCE:F FK_EXA:I FK_USE:I FK_DAT:I "
                "DIAGONALE:L FLAG1:I FLAG2:I VIDEO_LEFT:T64 VIDEO_RIGHT:T64 POST_SEQ:L"),
         {},
         {{"FK_EXA", {"FK_EXA"}}}},
        {"TmpData",
         fields("ID_Acq:A TypeAcq:S NbImages:S Frequence:S DimImage:S ID_Pla:I Poids:F Data:B VP:I I1:I I2:I I3:I "
                "I4:I I5:I I6:I I7:I I8:I Zipped:I"),
         {},
         {}},
        {"TmpPosturo",
         fields("ID_Acq:A TypeAcq:I ID_Pla:S CodeType:T30 Frequence:S Duree:I TypePatient:S Situation:T10 Data:B "
                "Pointure:T6 Taille:T6 FK_Norm:I"),
         {},
         {}},
        {"TmpProf", fields("PK_PRO:A Nom:T60"), {}, {}},
        {"TmpPath", fields("PK_PTH:A NOM:T60"), {}, {}},
        {"TmpPres",
         fields("PK_PRE:A NOM:T30 PRENOM:T30 ADRESSE:T60 CP:T15 VILLE:T30 TEL:T30 IDENT:T15 MAIL:T50"),
         {},
         {}},
    };
}

// Writing and extracting both take the password from here. An installation with a different
// setting cannot read the other's encrypted entries.
QString ExchangePassword()
{
    return IniFile(SettingsPath()).readString("Echange", "MotDePasse", "nrvechan");
}

// Tells whether a name stays inside the folder it is joined to: "Scan12.jpg" passes, while "../x",
// "a/b", "a\b" and "C:x" do not. Backslash and colon are refused on every platform, as an archive
// may come from another one.
bool IsBareEntryName(const QString& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\') &&
           !name.contains(QChar(0)) && !name.contains(':');
}

// Starts from the structure's own defaults and replaces those the settings give. Zero or a
// negative number means the default, so a limit cannot be switched off that way.
ArchiveLimits ArchiveLimits::FromSettings()
{
    IniFile ini(SettingsPath());
    ArchiveLimits l;
    const auto megabytes = [&](const char* key, qint64 fallback) {
        // Settings are in megabytes and limits in bytes: 50 becomes 50 << 20 = 52428800.
        const qint64 v = ini.readInteger("Echange", key, int(fallback >> 20));
        return v > 0 ? v << 20 : fallback;
    };
    const auto count = [&](const char* key, int fallback) {
        const int v = ini.readInteger("Echange", key, fallback);
        return v > 0 ? v : fallback;
    };
    l.entryBytes = megabytes("TailleMaxEntreeMo", l.entryBytes);
    l.totalBytes = megabytes("TailleMaxTotaleMo", l.totalBytes);
    l.entries = count("NombreMaxEntrees", l.entries);
    l.ratio = count("RapportMaxCompression", l.ratio);
    l.tableRows = count("LignesMaxTable", int(l.tableRows));
    return l;
}

// Returns the number of entries, 0 when there was nothing to put in, and -1 after an error or a
// cancel. The archive takes its final place with the commit at the very end, so each earlier
// return leaves a previous one at that path untouched.
int WriteExchangeArchive(const QString& path, const QStringList& files, QString* error, const ArchiveProgress& progress,
                         const ParadoxFiles& made)
{
    ReplacingFile out(path);
    if (!out.isOpen()) {
        fail(error, QString("Archive impossible à créer : %1").arg(path));
        return -1;
    }
    EncryptedZipWriter zip(out, ExchangePassword().toUtf8());
    struct Source {
        QString name;
        const QByteArray* bytes = nullptr; // or the file
        QString file;
        qint64 size = 0;
        bool packed = false;
    };
    QList<Source> sources;
    QSet<QString> names;
    // Tables made in memory are taken first, so they win over a disk file of the same name. The
    // sources point into `made` rather than copying it.
    for (const ParadoxFile& f : made)
        if (!names.contains(f.name)) { // a second file of the same name stays out
            names << f.name;
            sources.push_back({f.name, &f.bytes, {}, f.bytes.size(), f.packed});
        }
    for (const QString& file : files) {
        const QFileInfo info(file);
        // The archive is flat: a file is known by its name without folder, and the first of two
        // equal names is kept. A path that is not an existing file is passed over without an
        // error.
        if (info.isFile() && !names.contains(info.fileName())) {
            names << info.fileName();
            sources.push_back({info.fileName(), nullptr, file, info.size()});
        }
    }
    if (sources.isEmpty())
        return 0; // no archive without entries: an earlier one stays
    // The progress in thousandths of the bytes to write, told at each hundredth and at the end.
    qint64 total = 0, before = 0, told = -1;
    for (const Source& s : sources)
        total += s.size;
    bool stopped = false;
    const auto tell = [&](qint64 done) {
        // With 5000 bytes in all, 2000 in finished entries and 500 in the current one, this gives
        // 500 thousandths. When the sources hold no bytes at all it goes straight to 1000, which
        // also avoids dividing by zero.
        const qint64 now = total > 0 ? (before + done) * 1000 / total : 1000;
        if (progress && (now >= told + 10 || (now == 1000 && told < 1000))) {
            told = now;
            // The answer is remembered: it is returned for steps too small to be told, and later
            // tells a cancel from a write error.
            stopped = !progress(now, 1000);
        }
        return !stopped;
    };
    const std::time_t now = std::time(nullptr);
    for (const Source& s : sources) {
        EncryptedZipWriter::Entry entry{s.name.toUtf8(), s.size, 0, now, std::nullopt, s.bytes ? s.bytes->constData() : nullptr};
        bool added = false;
        if (s.bytes) {
            // Level 0 stores the bytes as they are. The cheap tests come first, so sampling is
            // done only when the flag and the extension have not settled it.
            entry.level = s.packed || kStored.contains(QFileInfo(s.name).suffix().toLower()) || !BytesWorthDeflating(*s.bytes)
                              ? 0 : kDeflateLevel;
            added = tell(0) && zip.add(entry, [&](char* buffer, qint64 at, qint64 length) {
                std::memcpy(buffer, s.bytes->constData() + at, std::size_t(length));
                return length;
            }, tell);
        } else {
            QFile in(s.file);
            struct stat st{};
            // Time and mode are read from the open handle, so they belong to the very file whose
            // bytes go in. A file that can no longer be opened ends the export instead of leaving
            // a gap.
            if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || ::fstat(in.handle(), &st) != 0) {
                fail(error, QString("Fichier illisible : %1").arg(s.file));
                return -1;
            }
            entry.modified = st.st_mtime;
            entry.unixMode = quint32(st.st_mode);
            entry.level = kStored.contains(QFileInfo(s.name).suffix().toLower()) || !FileWorthDeflating(s.file)
                              ? 0 : kDeflateLevel;
            // The writer asks for a position and a length, hence the seek before each read. A
            // failed seek is reported as -1, like a failed read.
            added = tell(0) && zip.add(entry, [&](char* buffer, qint64 at, qint64 length) {
                return in.seek(at) ? in.read(buffer, length) : -1;
            }, tell);
        }
        if (!added) {
            fail(error, stopped ? QString("Exportation annulée.") : zip.error);
            return -1;
        }
        // Moved on only when the entry is complete, because the progress inside an entry counts
        // from its own start.
        before += s.size;
    }
    // The order matters: the zip's closing part is written, the end of the progress is told, and
    // only then is the file put in place. A cancel at that last call still prevents it.
    if (!zip.finish() || !tell(0) || !out.commit()) {
        fail(error, stopped ? QString("Exportation annulée.") : zip.error.isEmpty() ? QString("Écriture de l'archive impossible : %1").arg(path) : zip.error);
        return -1;
    }
    return int(sources.size());
}

bool ExtractExchangeArchive(const QString& path, const QString& folder, QStringList& extracted, QString* error,
                            const ArchiveLimits& limits, const ArchiveProgress& progress)
{
    return ExtractExchangeArchive(path, folder, extracted, nullptr, error, limits, progress);
}

// Compares without regard to case: "TMPPAT.DB" and "TmpPat.mb" are table files, "photo.db" is not.
// The names come from ScratchTables().
bool IsScratchTableFile(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix != "db" && suffix != "mb")
        return false;
    const QString base = QFileInfo(name).completeBaseName();
    for (const db::TableDef& def : ScratchTables())
        if (def.name.compare(base, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Makes two passes: the first adds up and checks what the directory announces, the second decrypts
// and counts the real bytes. Table files go to `tables` when it is given, the others to the
// folder. The list `extracted` should come in empty, since on failure the files it names are
// removed and it is cleared.
bool ExtractExchangeArchive(const QString& path, const QString& folder, QStringList& extracted, ParadoxFiles* tables,
                            QString* error, const ArchiveLimits& limits, const ArchiveProgress& progress)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return fail(error, QString("Archive illisible : %1").arg(path));
    struct Closer {
        zip_t* z;
        // Discarding closes the archive without writing anything back to it.
        ~Closer() { zip_discard(z); }
    } closer{z};
    // A refused archive leaves nothing of itself.
    bool done = false;
    // Runs on each early return while done is still false. It holds references, so it sees the
    // names added after its creation.
    struct Cleaner {
        const QString& folder;
        QStringList& names;
        ParadoxFiles* tables;
        bool& done;
        ~Cleaner()
        {
            if (done)
                return;
            for (const QString& n : names)
                QFile::remove(QDir(folder).filePath(n));
            names.clear();
            if (tables)
                tables->clear();
        }
    } cleaner{folder, extracted, tables, done};
    const QByteArray password = ExchangePassword().toUtf8();
    zip_set_default_password(z, password.constData());
    QDir().mkpath(folder);
    const zip_int64_t count = zip_get_num_entries(z, 0);
    if (count > limits.entries)
        return fail(error, QString("L'archive compte %1 fichiers, au plus %2 sont admis.").arg(count).arg(limits.entries));
    // The sizes the archive announces, checked before anything is written.
    qint64 announced = 0;
    // Going through the whole directory first means that an archive too large in total is refused
    // before its first file is written.
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0)
            return fail(error, QString("Archive illisible : %1").arg(path));
        const QString name = st.name ? QString::fromUtf8(st.name) : QString();
        const qint64 size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        const qint64 packed = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : 0;
        if (size > limits.entryBytes)
            return fail(error, QString("Le fichier %1 de l'archive dépasse la taille admise (%2 Mo).")
                                   .arg(name).arg(limits.entryBytes >> 20));
        // Entries up to 1 MiB are exempt from the ratio. Above that, with a limit of 100 for
        // instance, 300 MiB packed into 2 MiB gives 150 and is refused. An announced packed size
        // of 0 is counted as 1, which avoids dividing by zero.
        if (size > (1 << 20) && size / qMax<qint64>(packed, 1) > limits.ratio)
            return fail(error, QString("Le fichier %1 de l'archive se décompresse plus de %2 fois : archive refusée.")
                                   .arg(name).arg(limits.ratio));
        announced += size;
        if (announced > limits.totalBytes)
            return fail(error, QString("L'archive dépasse la taille totale admise (%1 Mo).").arg(limits.totalBytes >> 20));
    }
    qint64 written = 0;
    constexpr qint64 kBuffer = 1 << 20;
    const std::unique_ptr<char[]> buffer(new char[std::size_t(kBuffer)]); // not cleared: only the pages used are touched
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        // An entry with a path in its name is skipped, not treated as an error; the rest of the
        // archive is still read.
        if (!IsBareEntryName(name))
            continue;
        // Archives made on Unix keep the file mode in the upper 16 bits of the attributes. The
        // mask 0170000 isolates the file type, and 0120000 is a symbolic link.
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(z, zip_uint64_t(i), 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0170000) == 0120000)
            continue; // a link: never followed, never made
        zip_stat_t st;
        zip_stat_init(&st);
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        const qint64 size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        EncryptedZipEntry in(z, zip_uint64_t(i), password);
        if (!in.isOpen())
            return fail(error, QString("Entrée illisible : %1").arg(name));
        // The scratch tables stay in memory, read where they are decrypted: the folder only gets
        // the files the import copies. The folder is private and thrown away after the import: no
        // need to sync each file.
        const bool inMemory = tables && IsScratchTableFile(name);
        QByteArray bytes;
        QFile out(QDir(folder).filePath(name));
        bool ok = true;
        // A byte more than announced shows data longer than announced. What an archive announces
        // is not taken at its word: the bytes grow as they come, from a buffer's worth.
        const qint64 room = size + 1;
        // For an announced 5 MiB the array goes from 1 MiB to 2, to 4, then to 5242881 bytes. A
        // small archive announcing a huge table thus takes memory only for what it really
        // delivers.
        if (inMemory)
            bytes.resize(qsizetype(std::min<qint64>(room, kBuffer)));
        else
            ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        qint64 n = 0, mine = 0;
        QString refused;
        while (ok) {
            // The array cannot be full at its final size: filling the extra byte makes `mine`
            // exceed `size`, which ends the loop below.
            if (inMemory && mine == bytes.size())
                bytes.resize(qsizetype(std::min<qint64>(room, 2 * qint64(bytes.size()))));
            char* to = inMemory ? bytes.data() + mine : buffer.get();
            n = in.read(to, inMemory ? std::min(qint64(bytes.size()) - mine, kBuffer) : kBuffer);
            if (n <= 0)
                break;
            // The data may say more than the directory did.
            mine += n;
            written += n;
            // Three limits on real bytes: the announced size, the limit per entry and the total of
            // all entries so far. The checks of the first pass rest on announced figures alone.
            if (mine > size || mine > limits.entryBytes || written > limits.totalBytes) {
                refused = QString("Le fichier %1 de l'archive dépasse la taille annoncée ou admise.").arg(name);
                break;
            }
            ok = inMemory || out.write(buffer.get(), n) == n;
            if (ok && progress && !progress(written, announced)) {
                refused = QString("Importation annulée.");
                break;
            }
        }
        if (inMemory) {
            ok = ok && n >= 0;
        } else {
            ok = ok && n >= 0 && out.flush();
            out.close();
            // The name is not in `extracted` yet, so the cleaner would not find this partial file.
            if (!refused.isEmpty() || !ok)
                out.remove();
        }
        if (!refused.isEmpty())
            return fail(error, refused);
        if (!ok)
            return fail(error, QString("Entrée illisible : %1").arg(name));
        if (inMemory) {
            // Cuts off the spare room. Data shorter than announced is accepted here with its real
            // length.
            bytes.resize(qsizetype(mine));
            tables->push_back({name, std::move(bytes)});
        } else {
            extracted << name;
        }
    }
    // From here on the cleaner leaves the files and tables to the caller.
    done = true;
    return true;
}

// Adds each table's files to `out` in the order of ScratchTables() and stops at the first failure,
// leaving those already made in the list. A table without an entry in `outside` gets an empty
// value.
bool MakeScratchTables(QSqlDatabase scratch, ParadoxFiles& out, QString* error, const QMap<QString, OutsideBlobs>& outside)
{
    for (const db::TableDef& def : ScratchTables())
        if (!MakeParadoxTable(scratch, def, out, error, outside.value(def.name)))
            return false;
    return true;
}

bool ReadScratchTables(const QString& folder, QSqlDatabase target, qint64 maxRows, QString* error,
                       const std::function<bool()>& stopped)
{
    return ReadScratchTables({}, folder, target, maxRows, error, stopped);
}

// Loads the tables into `target` from one of two forms: Paradox files, in memory or in the folder,
// or an earlier SQLite file. TmpPat's table file decides which. The caller holds the transaction;
// after a failure `target` may be partly filled and should be discarded.
bool ReadScratchTables(const ParadoxFiles& tables, const QString& folder, QSqlDatabase target, qint64 maxRows,
                       QString* error, const std::function<bool()>& stopped,
                       const std::function<bool(const QString&, const QString&, const QVariant&, const QByteArray&)>& keep)
{
    const QDir dir(folder);
    // Archives may spell the names in any case, so look-ups use the lower-case form and opening
    // uses the real one.
    QMap<QString, QString> files; // lower-case name to name
    for (const QString& name : dir.entryList(QDir::Files))
        files.insert(name.toLower(), name);
    QMap<QString, const ParadoxFile*> held; // the same for the tables read in memory
    for (const ParadoxFile& f : tables)
        held.insert(f.name.toLower(), &f);
    // A table file's bytes, from memory or the folder; false when it is in neither.
    const auto bytesOf = [&](const QString& lower, QByteArray& bytes, QString& name) {
        if (const ParadoxFile* f = held.value(lower)) {
            bytes = f->bytes;
            name = f->name;
            return true;
        }
        name = files.value(lower);
        if (name.isEmpty())
            return false;
        // A file that exists but cannot be opened gives empty bytes and still true, which leaves
        // the judgement to the table reader.
        QFile file(dir.filePath(name));
        bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        return true;
    };
    QStringList present;
    if (held.contains("tmppat.db") || files.contains("tmppat.db")) {
        for (const db::TableDef& def : ScratchTables()) {
            QByteArray table, blobs;
            QString file, blobFile;
            // A table may be missing at this point; the four that the import cannot do without are
            // checked at the end.
            if (!bytesOf(def.name.toLower() + ".db", table, file))
                continue;
            bytesOf(def.name.toLower() + ".mb", blobs, blobFile);
            KeepBlob kept;
            // Adds the table's name to what the reader passes on, so that one callback can serve
            // several tables. Without `keep` the reader gets an empty function.
            if (keep)
                kept = [&](const QString& field, const QVariant& key, const QByteArray& bytes) {
                    return keep(def.name, field, key, bytes);
                };
            if (!ReadParadoxTable(table, blobs, file, target, def.name, maxRows, error, stopped, kept))
                return false;
            present << def.name;
        }
    } else if (files.contains(kScratchFile.toLower())) {
        // The earlier form: a database of our own making, but from outside all the same.
        const QString connection = QString("norv-earlier-%1").arg(quintptr(&target));
        // `keep` plays no part in this form: recordings are copied with their rows into the
        // target.
        bool ok = false;
        {
            QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", connection);
            old.setDatabaseName(dir.filePath(files.value(kScratchFile.toLower())));
            old.setConnectOptions("QSQLITE_OPEN_READONLY");
            ok = old.open();
            if (!ok)
                fail(error, "Tables de l'archive illisibles.");
            for (const db::TableDef& def : ScratchTables()) {
                if (!ok)
                    break;
                QSqlQuery kind(old);
                // Views are looked for as well so that they can be refused by name below: reading
                // one would run a query written by whoever made the archive. The name is matched
                // in any case, and its real spelling is used afterwards.
                kind.prepare("SELECT type, name FROM sqlite_master WHERE LOWER(name) = LOWER(?) AND type IN ('table', 'view')");
                kind.addBindValue(def.name);
                if (!kind.exec() || !kind.next())
                    continue;
                if (kind.value(0).toString() != "table") {
                    ok = fail(error, QString("Dans l'archive, %1 n'est pas une table.").arg(def.name));
                    break;
                }
                const QString real = kind.value(1).toString();
                kind.finish();
                QSqlQuery rows(old);
                rows.setForwardOnly(true);
                // One row more than allowed is requested, so that too many rows can be told from
                // exactly the limit without reading the rest. Quotes in the name are doubled, as
                // it comes from the archive.
                if (!rows.exec(QString("SELECT * FROM \"%1\" LIMIT %2").arg(QString(real).replace('"', "\"\"")).arg(maxRows + 1))) {
                    ok = fail(error, QString("Table %1 illisible.").arg(def.name));
                    break;
                }
                QStringList columns, marks;
                const QSqlRecord shape = rows.record();
                // The target table takes the columns found in the archive, whatever they are,
                // without types. That is why the merge has to expect missing columns and older
                // names.
                for (int i = 0; i < shape.count(); ++i) {
                    columns << '"' + shape.fieldName(i).replace('"', "\"\"") + '"';
                    marks << "?";
                }
                QSqlQuery insert(target);
                if (columns.isEmpty() || !insert.exec(QString("CREATE TABLE \"%1\" (%2)").arg(def.name, columns.join(", "))) ||
                    !insert.prepare(QString("INSERT INTO \"%1\" VALUES (%2)").arg(def.name, marks.join(", ")))) {
                    ok = fail(error, QString("Table %1 illisible.").arg(def.name));
                    break;
                }
                qint64 n = 0;
                while (ok && rows.next()) {
                    if (++n > maxRows) {
                        ok = fail(error, QString("Table %1 : plus de %2 lignes.").arg(def.name).arg(maxRows));
                        break;
                    }
                    // Asked once every 64 rows, which keeps the check cheap and a cancel quick.
                    if (stopped && n % 64 == 0 && stopped()) {
                        ok = fail(error, "Importation annulée.");
                        break;
                    }
                    for (int i = 0; i < shape.count(); ++i)
                        insert.bindValue(i, rows.value(i));
                    if (!insert.exec())
                        ok = fail(error, QString("Table %1 illisible.").arg(def.name));
                }
                if (ok)
                    present << def.name;
            }
            old.close();
        }
        // Done after the block, because Qt wants the connection's handles and queries gone before
        // it is removed.
        QSqlDatabase::removeDatabase(connection);
        if (!ok)
            return false;
    } else {
        return fail(error, "L'archive ne contient pas les tables d'échange.");
    }
    // Patient, examinations, measurements and recordings are required, in either form. Empty
    // tables pass: what counts is that they were there and could be read.
    for (const char* needed : {"TmpPat", "TmpExa", "TmpMes", "TmpData"})
        if (!present.contains(needed))
            return fail(error, QString("L'archive ne contient pas la table %1.").arg(needed));
    return true;
}

} // namespace norv::app
