// Exchange archives as other installations make and read them: Paradox scratch tables written with
// pxlib's own calls and zipped by Info-ZIP, our archives opened by unzip and read back by pxlib,
// older archives, archives of the earlier SQLite form, and archives or tables from outside that
// would fill the disk, never end or stop half-way.
#include "appenv.h"

#include "app/core/define.h"
#include "app/data/datamodule.h"
#include "app/exports/importwizard.h"
#include "app/exports/examexport.h"
#include "app/exports/examimport.h"
#include "app/exports/exchangearchive.h"
#include "app/exports/paradox.h"
#include "app/exports/rowcopy.h"
#include "app/exports/scratchdb.h"
#include "platform/db/database.h"
#include "platform/ini/inifile.h"
#include "support/testenv.h"
#include "exchange/xlread.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>
#include <QTimer>
#include <QSqlQuery>
#include <QTime>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>
extern "C" {
#include <paradox.h>
}

using namespace norv::app;

namespace {

// The scratch tables' fields, in order: A autoinc, I long, S short, D date, H time, F number,
// L logical, Tn text, Mn memo with n bytes in the record, B blob.
const std::vector<std::pair<QString, QString>> kTables = {
    {"TmpPat", "PK_PAT:A FK_USE:I NOM:T30 PRENOM:T30 BIRTHDT:D BIRTHPLACE:T30 SEXE:T1 ADRESSE:T60 CP:T15 VILLE:T30 "
               "TELOFF:T30 TELPRV:T30 FK_PRO:I NOTE:M240 POINTURE:T6 POIDS:T6 TAILLE:T6 FLAG:T1 FLAG1:I FLAG2:I "
               "CLASSE:I DATE_PAT:D LIMIT_H:I LIMIT_B:I LIMIT_G:I LIMIT_D:I MOBILE:T30 MAIL:T50 PIED:T15"},
    {"TmpExa", "PK_EXA:A FK_USE:I DATE_EXA:D FK_PAT:I INTITULE:T60 POIDS:T6 TAILLE:T6 POINTURE:T6 FK_PRE:I "
               "PRESCDT:D PRESC:T60 NOTE:M50 FK_PTH:I FichierDataDos:T12 FLAG1:I FLAG2:I VP:I CLASSE:I"},
    {"TmpBilan", "PK_BIL:A FK_EXA:I INTERRO:M50 PIED_G:T20 PIED_D:T20 ARP_G:T20 ARP_D:T20 ARPQ_G:T2 ARPQ_D:T2 "
                 "AVP_G:T20 AVP_D:T20 MI_G:T20 MI_D:T20 GENOU_G:T20 GENOU_D:T20 GENOU_Q:T10 BASSIN_G:T20 BASSIN_D:T20 "
                 "BASSIN_Q:T10 BASSIN_V_G:T20 BASSIN_V_D:T20 EPAULES_G:T20 EPAULES_D:T20 MI_TAILLE:T20 MI_Q:T10 "
                 "MI_RV:T20 ORTHESES:T20 POINTURE:S POINTURE_DECI:T10 STYPE:T20 SFORME:T20 DETAIL:M50 FORMULES_META:S "
                 "USURE_AI_G:L USURE_AI_D:L USURE_AE_G:L USURE_AE_D:L USURE_PI_G:L USURE_PI_D:L USURE_PE_G:L "
                 "USURE_PE_D:L CHAUSS_SPORT:L CHAUSS_VILLE:L CHAUSS_TALON:L CHAUSS_PLAT:L CHAUSS_MES:L CHAUSS_MEDI:L "
                 "CHAUSS_AUTRE:L DETAIL_AUTRE:T20"},
    {"TmpDocs", "PK_COURRIER:A DATE_COURRIER:T10 FK_PAT:I CHEMIN:T255 TYPE:S NOM:T255 FK_EXA:I FK_MES:I"},
    {"TmpMes", "PK_MES:A HEURE:H NOTE:M50 TYPE:T1 NBIMAGE:I DUREE:F FREQUENCE:F FK_EXA:I FK_USE:I FK_DAT:I "
               "DIAGONALE:L FLAG1:I FLAG2:I VIDEO_LEFT:T64 VIDEO_RIGHT:T64 POST_SEQ:L"},
    {"TmpData", "ID_Acq:A TypeAcq:S NbImages:S Frequence:S DimImage:S ID_Pla:I Poids:F Data:B VP:I I1:I I2:I I3:I "
                "I4:I I5:I I6:I I7:I I8:I Zipped:I"},
    {"TmpPosturo", "ID_Acq:A TypeAcq:I ID_Pla:S CodeType:T30 Frequence:S Duree:I TypePatient:S Situation:T10 Data:B "
                   "Pointure:T6 Taille:T6 FK_Norm:I"},
    {"TmpProf", "PK_PRO:A Nom:T60"},
    {"TmpPath", "PK_PTH:A NOM:T60"},
    {"TmpPres", "PK_PRE:A NOM:T30 PRENOM:T30 ADRESSE:T60 CP:T15 VILLE:T30 TEL:T30 IDENT:T15 MAIL:T50"},
};

// The name must match exactly, letter case included; a name that kTables lacks gives a null
// string, not a failure, so a misspelt table shows up later, as a table without the fields its
// rows name.
QString fieldsOf(const QString& table)
{
    for (const auto& [name, spec] : kTables)
        if (name == table)
            return spec;
    return {};
}

// Turns one word of a spec into pxlib's field description. "NOM:T30" becomes an alpha field of
// length 30, "NOTE:M240" a memo of length 250, "PK_PAT:A" an autoincrement of length 4. fieldsRead
// does the reverse, so the two must change together.
pxfield_t pxFieldOf(const QString& word)
{
    const QString name = word.section(':', 0, 0), type = word.section(':', 1);
    // A letter without a number, as in "FK_USE:I", gives 0 here, which is why the cases below that
    // take no number set the length themselves.
    const int n = type.mid(1).toInt();
    // The name has to be copied with strdup: toLatin1() makes a temporary that is gone at the end
    // of this statement. The field starts as alpha with length n, which is already right for a T
    // word.
    pxfield_t f{strdup(name.toLatin1().constData()), pxfAlpha, n, 0};
    switch (type.at(0).toLatin1()) {
    case 'A': f.px_ftype = pxfAutoInc; f.px_flen = 4; break;
    case 'I': f.px_ftype = pxfLong; f.px_flen = 4; break;
    case 'S': f.px_ftype = pxfShort; f.px_flen = 2; break;
    case 'D': f.px_ftype = pxfDate; f.px_flen = 4; break;
    case 'H': f.px_ftype = pxfTime; f.px_flen = 4; break;
    case 'F': f.px_ftype = pxfNumber; f.px_flen = 8; break;
    case 'L': f.px_ftype = pxfLogical; f.px_flen = 1; break;
    // The field's length in the record is the n bytes of text kept there plus 10 bytes for the
    // reference into the blob file: M50 takes 60 bytes. A plain blob keeps no text in the record
    // and so takes the 10 alone.
    case 'M': f.px_ftype = pxfMemoBLOb; f.px_flen = n + 10; break;
    case 'B': f.px_ftype = pxfBLOb; f.px_flen = 10; break;
    // T words arrive here and keep the alpha type and the length set at the start.
    default: break;
    }
    return f;
}

// A Paradox table written with pxlib's own calls; rows give values by field name.
void writeTable(const QString& folder, const QString& name, const QString& spec, const QList<QVariantMap>& rows)
{
    // One word per field, and the order of the words is the order of the fields in the record. An
    // ASSERT that fails in this helper marks the test as failed but leaves only the helper, not
    // the test that called it.
    const QStringList words = spec.split(' ', Qt::SkipEmptyParts);
    const int n = int(words.size());
    auto* fields = static_cast<pxfield_t*>(calloc(size_t(n), sizeof(pxfield_t)));
    // Whether the table has a memo or blob field decides if a .MB file is created beside the .DB
    // file; a table such as TmpPath, with numbers and short text only, gets none.
    bool blobs = false;
    for (int i = 0; i < n; ++i) {
        fields[i] = pxFieldOf(words[i]);
        blobs = blobs || fields[i].px_ftype == pxfMemoBLOb || fields[i].px_ftype == pxfBLOb;
    }
    pxdoc_t* d = PX_new();
    ASSERT_EQ(PX_create_file(d, fields, n, QFile::encodeName(folder + "/" + name + ".DB").constData(), pxfFileTypIndexDB), 0);
    // The key is the first field alone, which is the autoincrement field in each spec of kTables.
    PX_set_value(d, "numprimkeys", 1);
    // The blob file has to be attached before the first record is written, as the memo and blob
    // values below are stored through it.
    if (blobs) {
        ASSERT_EQ(PX_set_blob_file(d, QFile::encodeName(folder + "/" + name + ".MB").constData()), 0);
    }
    std::vector<char> record(size_t(PX_get_recordsize(d)));
    pxfield_t* f = PX_get_fields(d);
    for (const QVariantMap& row : rows) {
        // A field of zero bytes is Paradox's null, so a field that a row doesn't name stays null.
        // Without this refill it would keep the value of the row before, as one buffer serves all
        // rows.
        std::fill(record.begin(), record.end(), 0);
        char* at = record.data();
        // `at` follows the fields through the record. The step runs after ++i, so f[i - 1] is the
        // field just dealt with, and it also runs after `continue`, so a field left null still
        // takes up its length.
        for (int i = 0; i < n; ++i, at += f[i - 1].px_flen) {
            // Values are looked up by the field's name. An entry of the row whose name is not
            // among the fields is passed over in silence.
            const QVariant v = row.value(QString::fromLatin1(f[i].px_fname));
            if (!v.isValid())
                continue;
            switch (f[i].px_ftype) {
            case pxfAutoInc:
            case pxfLong: PX_put_data_long(d, at, 4, v.toInt()); break;
            case pxfShort: PX_put_data_short(d, at, 2, short(v.toInt())); break;
            case pxfNumber: PX_put_data_double(d, at, 8, v.toDouble()); break;
            case pxfLogical: PX_put_data_byte(d, at, 1, v.toBool() ? 1 : 0); break;
            case pxfDate: {
                const QDate date = v.toDate();
                // Paradox counts days with 1 January of year 1 as day 1, whose serial day number
                // is 1721426; hence the subtraction. For 4 March 1975 the serial number is
                // 2442476, and 721051 is stored.
                PX_put_data_long(d, at, 4, int(PX_GregorianToSdn(date.year(), date.month(), date.day()) - 1721425));
                break;
            }
            // Times are stored as milliseconds since midnight: 10:15:30 is 36930 seconds, stored
            // as 36930000.
            case pxfTime: PX_put_data_long(d, at, 4, v.toTime().msecsSinceStartOfDay()); break;
            case pxfMemoBLOb:
            case pxfBLOb: {
                // Recordings come as a QByteArray and go in byte for byte. Anything else is text,
                // converted to Latin-1, where a letter such as é takes a single byte.
                QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toLatin1();
                ASSERT_EQ(PX_put_data_blob(d, at, f[i].px_flen, bytes.data(), int(bytes.size())), 0);
                break;
            }
            default: {
                QByteArray bytes = v.toString().toLatin1();
                PX_put_data_alpha(d, at, f[i].px_flen, bytes.data());
            }
            }
        }
        // Writes the record just filled; the buffer is free for the next row once this returns.
        ASSERT_GE(PX_put_record(d, record.data()), 0);
    }
    PX_close(d);
    PX_delete(d);
}

// Info-ZIP's zip, with the archives' password, level 9, entries under bare names.
void zipUp(const QString& archive, const QString& folder)
{
    QStringList args{"-q", "-j", "-9", "-P", ExchangePassword(), archive};
    // Whatever lies in the folder goes in: tables, their .MB files, and any video or document a
    // test puts beside them. With -j an entry carries no folder, so the bare names written in the
    // tables match the entries.
    for (const QString& f : QDir(folder).entryList(QDir::Files))
        args << QDir(folder).filePath(f);
    // execute() gives the program's exit code, or a negative value when it could not be started,
    // so a machine without zip fails at this point.
    ASSERT_EQ(QProcess::execute("zip", args), 0);
}

// The table file's fields as pxlib reads them, in the form of kTables.
QString fieldsRead(const QString& file, int* rows = nullptr)
{
    // A file that pxlib cannot open gives "unreadable", which equals no spec, and `rows` is then
    // left as the caller set it. Otherwise the result can be compared as one string with a spec,
    // which checks names, types, lengths and order together.
    pxdoc_t* d = PX_new();
    if (PX_open_file(d, QFile::encodeName(file).constData()) < 0) {
        PX_delete(d);
        return "unreadable";
    }
    QStringList out;
    pxfield_t* f = PX_get_fields(d);
    for (int i = 0; i < PX_get_num_fields(d); ++i) {
        QString t;
        switch (f[i].px_ftype) {
        case pxfAutoInc: t = "A"; break;
        case pxfLong: t = "I"; break;
        case pxfShort: t = "S"; break;
        case pxfDate: t = "D"; break;
        case pxfTime: t = "H"; break;
        case pxfNumber: t = "F"; break;
        case pxfLogical: t = "L"; break;
        // Takes off the 10 bytes of the blob reference that pxFieldOf added, so a length of 250
        // reads as M240 again.
        case pxfMemoBLOb: t = "M" + QString::number(f[i].px_flen - 10); break;
        case pxfBLOb: t = "B"; break;
        case pxfAlpha: t = "T" + QString::number(f[i].px_flen); break;
        default: t = "?";
        }
        out << QString::fromLatin1(f[i].px_fname) + ":" + t;
    }
    // The row count is the one pxlib reports for the opened table; it is wanted by some callers
    // only.
    if (rows)
        *rows = PX_get_num_records(d);
    PX_close(d);
    PX_delete(d);
    return out.join(' ');
}

// Paradox tables read by a reader of their own (Python, from the file format alone): per file its
// kind, row count, key count, indexed field, record size, declared fields (type, length) and blocks
// with their rows (numbers decoded, other values as hexadecimal). A record of a primary index (.PX)
// or of the index of a secondary index (.Ynn) holds its declared key fields, then the block number,
// the row count of that block and a spare short, which the reader appends to the row.
QJsonObject readTables(const QStringList& files)
{
    // Numbers are big-endian with the sign bit flipped: 80 00 00 07 is 7 and 7F FF FF FF is -1.
    // Zero bytes alone are null, not 0. A block's third short is the offset of its last record
    // from the first, so with records of 64 bytes 128 means three rows, and a negative value means
    // none. The `seen` set ends the walk when a chain of blocks returns to a block already read.
    static const char* reader = R"(
import json, struct, sys
def table(path):
    b = open(path, 'rb').read()
    rec, head, ftype, kb = struct.unpack_from('<HHBB', b, 0)
    nrec = struct.unpack_from('<I', b, 6)[0]
    first = struct.unpack_from('<H', b, 0x0E)[0]
    nfields, nkeys = struct.unpack_from('<HH', b, 0x21)
    at = 0x78 if b[0x39] >= 5 and ftype in (0, 2, 3, 5) else 0x58
    types = [(b[at + 2 * i], b[at + 2 * i + 1]) for i in range(nfields)]
    layout = types + ([(3, 2)] * 3 if ftype in (1, 4) else [])
    def value(t, raw):
        if not any(raw):
            return None
        if t in (3, 4, 0x16):
            v = int.from_bytes(raw, 'big') ^ (1 << (8 * len(raw) - 1))
            return v - (1 << (8 * len(raw))) if v >= 1 << (8 * len(raw) - 1) else v
        return raw.hex()
    blocks, seen, block = [], set(), first
    while block and block not in seen:
        seen.add(block)
        start = head + (block - 1) * kb * 1024
        nxt, _, added = struct.unpack_from('<HHh', b, start)
        rows = []
        for r in range(added // rec + 1 if added >= 0 else 0):
            o, row = start + 6 + r * rec, []
            for t, n in layout:
                row.append(value(t, b[o:o + n]))
                o += n
            rows.append(row)
        blocks.append([block, rows])
        block = nxt
    return {'type': ftype, 'records': nrec, 'keys': nkeys, 'indexField': b[0x15], 'recordSize': rec,
            'fields': [list(t) for t in types], 'blocks': blocks}
print(json.dumps({p: table(p) for p in sys.argv[1:]}))
)";
    // The script lives in a temporary file that disappears with this variable, so the process has
    // to end before the function returns.
    QTemporaryFile script;
    script.open();
    script.write(reader);
    // Without the flush the script could still sit in Qt's buffer when Python opens the file.
    script.flush();
    QProcess p;
    p.start(norv::test::python(), QStringList{script.fileName()} + files);
    // Waits at most a minute. The script prints once, after reading its last file, so a single
    // file it fails on leaves no output at all and the caller gets an empty object.
    p.waitForFinished(60000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Each test gets an application environment and database of its own. The tests prepare and check
// rows through `live`, while ExamImport and ExamExport are given the path `db` of the same
// database. The helpers below build an archive as another installation would write it, with keys
// that mean something inside that archive only.
struct Exchange : ::testing::Test {
    norv::test::AppEnv env;
    QString db;
    QSqlDatabase live;
    // 5000 bytes that run through all 256 byte values, since 7 is odd. The first byte is already
    // 0, so code that treated the recording as text ending at a zero would lose it whole.
    const QByteArray recording = [] {
        QByteArray b(5000, '\0');
        for (int i = 0; i < b.size(); ++i)
            b[i] = char(i * 7);
        return b;
    }();
    // 320 characters, more than the 240 that TmpPat's NOTE keeps in the record, so the note comes
    // back complete only if it is read through the .MB file.
    const QString longNote = QString("Suivi depuis 2019 ; ") + QString(300, 'x');

    void SetUp() override
    {
        env.write("qoral.ini", "[Main]\nOneShot=0\n");
        env.initDefine();
        env.makeDatabase();
        IniName = "qoral.ini";
        // The same path goes to ExamImport and ExamExport, so that they work on the database
        // `live` looks into.
        db = env.path("DATA");
        live = norv::db::open(db);
        // The folders end with a slash because file names are simply appended to them, as in
        // AttachedDir + "radio.pdf". They are set after initDefine() so that these values are the
        // ones that stand during the test.
        DocsDir = env.path("Docs/");
        AttachedDir = DocsDir + "Attached/";
        MailsDir = DocsDir + "Mails/";
        MoviesDir = env.path("DATA/Movies/");
        ScansDir = env.path("DATA/Scans/");
    }
    qint64 insert(const QString& table, const QVariantMap& values)
    {
        // The result serves the tests as the new row's key, for instance as the FK_Pat of an
        // examination inserted next.
        return InsertRow(live, table, QString(), QSqlRecord(), values);
    }
    QVariant value(const QString& sql)
    {
        // Gives the first column of the first row. With no row the result is an invalid QVariant,
        // which reads as 0 or as an empty string.
        QSqlQuery q(live);
        q.exec(sql);
        return q.next() ? q.value(0) : QVariant();
    }
    int count(const QString& table) { return value("SELECT COUNT(*) FROM " + table).toInt(); }

    // The tables of an archive from another installation; `missing` leaves out a table.
    QString outsideTables(const QString& name, const QString& missingRecording = {})
    {
        // Builds one patient (7) with one examination (11), its sheet, a document and two
        // measurements. Measurement 1 leads to recording 21; measurement 2 leads to recording 22,
        // whose VP 5 names the platform series. With a non-empty missingRecording no table is left
        // out: measurement 2 then names recording 23, which TmpData does not hold.
        const QString t = env.path(name);
        QDir().mkpath(t);
        // The accents in names such as Élodie check the Latin-1 conversion on the way out and in.
        // FK_USE 2 is a user of the other installation, and FK_PRO 1 refers to the row of TmpProf
        // written next.
        writeTable(t, "TmpPat", fieldsOf("TmpPat"),
                   {{{"PK_PAT", 7}, {"FK_USE", 2}, {"NOM", "MARTIN"}, {"PRENOM", "Élodie"}, {"BIRTHDT", QDate(1975, 3, 4)},
                     {"SEXE", "F"}, {"VILLE", "Lyon"}, {"FK_PRO", 1}, {"NOTE", longNote}, {"POINTURE", "39"},
                     {"TAILLE", "170"}, {"CLASSE", 1}, {"DATE_PAT", QDate(2026, 1, 10)}, {"LIMIT_H", 5},
                     {"MAIL", "e.martin@example.org"}, {"PIED", "creux"}}});
        writeTable(t, "TmpProf", fieldsOf("TmpProf"), {{{"PK_PRO", 1}, {"Nom", "Infirmière"}}});
        writeTable(t, "TmpPath", fieldsOf("TmpPath"), {{{"PK_PTH", 4}, {"NOM", "Pied plat"}}});
        writeTable(t, "TmpPres", fieldsOf("TmpPres"),
                   {{{"PK_PRE", 2}, {"NOM", "DUBOIS"}, {"PRENOM", "Paul"}, {"MAIL", "p.dubois@example.org"}}});
        // TAILLE is left null here while the patient has 170, so that an import has to fall back
        // on the patient's value.
        writeTable(t, "TmpExa", fieldsOf("TmpExa"),
                   {{{"PK_EXA", 11}, {"FK_USE", 2}, {"DATE_EXA", QDate(2026, 11, 20)}, {"FK_PAT", 7},
                     {"INTITULE", "Bilan postural"}, {"FK_PRE", 2}, {"PRESC", "Semelles"}, {"NOTE", "Note d'examen"},
                     {"FK_PTH", 4}, {"FLAG2", 1}}});
        writeTable(t, "TmpBilan", fieldsOf("TmpBilan"),
                   {{{"PK_BIL", 1}, {"FK_EXA", 11}, {"INTERRO", "Douleurs"}, {"PIED_G", "plat"}, {"POINTURE", 39},
                     {"USURE_AI_G", true}, {"DETAIL", QString("Détail ") + QString(80, 'd')}}});
        // FK_PAT 99 is not the archive's patient, who is 7; FK_EXA 11 does name the archive's
        // examination.
        writeTable(t, "TmpDocs", fieldsOf("TmpDocs"),
                   {{{"PK_COURRIER", 1}, {"DATE_COURRIER", "20/11/2026"}, {"FK_PAT", 99}, {"TYPE", 2},
                     {"NOM", "radio.pdf"}, {"FK_EXA", 11}}});
        writeTable(t, "TmpPosturo", fieldsOf("TmpPosturo"),
                   {{{"ID_Acq", 5}, {"TypeAcq", 1}, {"ID_Pla", 3}, {"CodeType", "Romberg"}, {"Frequence", 40},
                     {"Duree", 51}, {"Data", QByteArray(300, 'p')}}});
        // The second recording's length is given as 9 because it mixes control bytes with text.
        // Its VP 5 is the ID_Acq of the TmpPosturo row above.
        writeTable(t, "TmpData", fieldsOf("TmpData"),
                   {{{"ID_Acq", 21}, {"TypeAcq", 2}, {"NbImages", 20}, {"Frequence", 100}, {"DimImage", 4},
                     {"Poids", 62.5}, {"Data", recording}, {"I1", 7}, {"Zipped", 1}},
                    {{"ID_Acq", 22}, {"TypeAcq", 5}, {"Data", QByteArray("\x01\x02posturo", 9)}, {"VP", 5}}});
        // FK_DAT is the link an import has to follow and renumber. The 23 used for a broken
        // archive sits in the second row on purpose, so that the first measurement, with its
        // video, can be taken before the failure.
        writeTable(t, "TmpMes", fieldsOf("TmpMes"),
                   {{{"PK_MES", 1}, {"HEURE", QTime(10, 15, 30)}, {"NOTE", "dynamique"}, {"TYPE", "D"}, {"NBIMAGE", 20},
                     {"DUREE", 0.2}, {"FREQUENCE", 100.0}, {"FK_EXA", 11}, {"FK_DAT", 21}, {"DIAGONALE", true},
                     {"VIDEO_LEFT", "clip.avi"}, {"POST_SEQ", true}},
                    {{"PK_MES", 2}, {"HEURE", QTime(10, 20, 0)}, {"TYPE", "C"}, {"FK_EXA", 11},
                     {"FK_DAT", missingRecording.isEmpty() ? 22 : 23}}});
        // The two files bear the names that VIDEO_LEFT and TmpDocs' NOM give, and zipUp packs them
        // along with the tables.
        norv::test::writeFile(t + "/clip.avi", "video");
        norv::test::writeFile(t + "/radio.pdf", "%PDF radio");
        return t;
    }
    QString outsideArchive(const QString& name, const QString& missingRecording = {})
    {
        // The name serves both the folder and the archive, so each call within a test needs its
        // own: zip adds to an archive that already exists instead of starting a new one.
        const QString archive = env.path(name + ".NRV");
        zipUp(archive, outsideTables(name, missingRecording));
        return archive;
    }
};

} // namespace

TEST_F(Exchange, AnArchiveFromAnotherInstallationImportsWithEveryField)
{
    // The archive's rows belong to user 2 of the other installation; the import is run as user 9,
    // and the patient is expected under 9 further down.
    ExamImport import(db);
    import.User = 9;
    ASSERT_TRUE(import.Import(outsideArchive("outside"), false)) << import.Error.toStdString();
    EXPECT_EQ(import.ExamCount, 1);
    EXPECT_EQ(import.MesureCount, 2);

    // The profession is checked by its name through the join, since the key it gets here need not
    // be the archive's 1. With a LEFT JOIN a lost link shows as an empty PROF and not as a patient
    // that was not found.
    const auto p = SelectRow(live, "SELECT p.*, f.Nom AS PROF FROM Patient p LEFT JOIN Prof f ON p.FK_PRO = f.PK_PRO "
                                   "WHERE p.NOM = 'MARTIN'");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->value("PRENOM").toString(), "Élodie");
    EXPECT_EQ(p->value("BIRTHDT").toString(), "1975-03-04");
    EXPECT_EQ(p->value("DATE_PAT").toString(), "2026-01-10");
    EXPECT_EQ(p->value("VILLE").toString(), "Lyon");
    EXPECT_EQ(p->value("NOTE").toString(), longNote);
    EXPECT_EQ(p->value("MAIL").toString(), "e.martin@example.org");
    EXPECT_EQ(p->value("PIED").toString(), "creux");
    EXPECT_EQ(p->value("CLASSE").toInt(), 1);
    EXPECT_EQ(p->value("FK_USE").toInt(), 9);
    EXPECT_EQ(p->value("PROF").toString(), "Infirmière");

    // Pathology and prescriber are checked by the joined rows' contents for the same reason: the
    // archive's keys 4 and 2 are not expected to survive.
    const auto e = SelectRow(live, "SELECT e.*, t.NOM AS PATH, r.MAIL AS PRESMAIL FROM Examen e LEFT JOIN Path t ON "
                                   "e.FK_PTH = t.PK_PTH LEFT JOIN Pres r ON e.FK_PRE = r.PK_PRE");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->value("DATE_EXA").toString(), "2026-11-20");
    EXPECT_EQ(e->value("INTITULE").toString(), "Bilan postural");
    EXPECT_EQ(e->value("PRESC").toString(), "Semelles");
    EXPECT_EQ(e->value("NOTE").toString(), "Note d'examen");
    EXPECT_EQ(e->value("TAILLE").toString(), "170"); // the patient's, the archive's being empty
    EXPECT_EQ(e->value("PATH").toString(), "Pied plat");
    EXPECT_EQ(e->value("PRESMAIL").toString(), "p.dubois@example.org");

    const auto b = SelectRow(live, "SELECT * FROM Bilan");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->value("INTERRO").toString(), "Douleurs");
    EXPECT_EQ(b->value("PIED_G").toString(), "plat");
    EXPECT_EQ(b->value("POINTURE").toInt(), 39);
    EXPECT_TRUE(b->value("USURE_AI_G").toBool());
    EXPECT_FALSE(b->value("USURE_AI_D").toBool());
    // 87 characters against the 50 that the record keeps, so this value also has to come through
    // the .MB file.
    EXPECT_EQ(b->value("DETAIL").toString(), QString("Détail ") + QString(80, 'd'));

    EXPECT_EQ(value("SELECT NOM FROM Docs").toString(), "radio.pdf");
    EXPECT_EQ(norv::test::readFile(AttachedDir + "radio.pdf"), "%PDF radio");

    // Going from the measurement to its recording shows that FK_Dat was renumbered to the stored
    // row: the archive's key 21 is not looked for.
    const auto d = SelectRow(live, "SELECT m.*, d.Data AS REC, d.Zipped AS Z, d.I1 AS I1, d.Poids AS POIDS FROM Mesure m "
                                   "JOIN Data d ON m.FK_Dat = d.ID_Acq WHERE m.Type = 'D'");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->value("Heure").toString(), "10:15:30");
    EXPECT_DOUBLE_EQ(d->value("Duree").toDouble(), 0.2);
    EXPECT_DOUBLE_EQ(d->value("Frequence").toDouble(), 100.0);
    EXPECT_TRUE(d->value("Diagonale").toBool());
    EXPECT_TRUE(d->value("POST_SEQ").toBool());
    EXPECT_EQ(d->value("Note").toString(), "dynamique");
    EXPECT_EQ(d->value("REC").toByteArray(), recording);
    EXPECT_EQ(d->value("Z").toInt(), 1);
    EXPECT_EQ(d->value("I1").toInt(), 7);
    EXPECT_DOUBLE_EQ(d->value("POIDS").toDouble(), 62.5);
    // The archive's clip.avi is stored under a numbered name, and the row has to carry that new
    // name, or the measurement would lose its video.
    EXPECT_EQ(d->value("VIDEO_LEFT").toString(), "media1.avi");
    EXPECT_EQ(norv::test::readFile(MoviesDir + "media1.avi"), "video");

    // Follows the whole chain of a platform measurement: Mesure to Data by FK_Dat, then Data to
    // Posturo by VP. Both links are archive keys that need renumbering, and an inner join finds no
    // row if either is wrong.
    const auto c = SelectRow(live, "SELECT d.Data AS REC, p.CodeType, p.Data AS SERIES, p.Taille FROM Mesure m JOIN Data d "
                                   "ON m.FK_Dat = d.ID_Acq JOIN Posturo p ON d.VP = p.ID_Acq WHERE m.Type = 'C'");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->value("REC").toByteArray(), QByteArray("\x01\x02posturo", 9));
    EXPECT_EQ(c->value("CodeType").toString(), "Romberg");
    EXPECT_EQ(c->value("SERIES").toByteArray(), QByteArray(300, 'p'));
    // The archive's TmpPosturo row has no Taille; 170 is the patient's.
    EXPECT_EQ(c->value("Taille").toString(), "170");
}

TEST_F(Exchange, OurArchiveOpensWithUnzipAndItsTablesReadThroughPxlib)
{
    // The two pathologies differ by letter case alone, the accented É included, which plain ASCII
    // folding would not bring together.
    const qint64 path1 = insert("Path", {{"NOM", "Pied équin"}}), path2 = insert("Path", {{"NOM", "PIED ÉQUIN"}});
    const qint64 pat = insert("Patient", {{"NOM", "DURAND"}, {"PRENOM", "Anne"}, {"BIRTHDT", "1980-05-01"},
                                          {"NOTE", longNote}, {"POINTURE", "38"}, {"TAILLE", "165"}});
    const qint64 exa = insert("Examen", {{"FK_Pat", pat}, {"DATE_EXA", "2026-12-12"}, {"FK_PTH", path1}});
    // An examination with nothing attached, its pathology named in other letter cases.
    const qint64 bare = insert("Examen", {{"FK_Pat", pat}, {"DATE_EXA", "2026-12-14"}, {"FK_PTH", path2}});
    // Stored with Zipped 0, and compared byte for byte after the way out and back.
    const qint64 data = insert("Data", {{"TypeAcq", 1}, {"Data", recording}, {"Zipped", 0}});
    insert("Mesure", {{"FK_Exa", exa}, {"FK_Dat", data}, {"Type", "D"}, {"Heure", "09:30:00"}, {"VIDEO_LEFT", "media3.avi"}});
    insert("Docs", {{"FK_PAT", pat}, {"FK_EXA", exa}, {"TYPE", 2}, {"NOM", "a.pdf"}});
    norv::test::writeFile(MoviesDir + "media3.avi", "video");
    norv::test::writeFile(AttachedDir + "a.pdf", "%PDF");

    ExamExport e(db);
    const QString archive = env.path("out/DURAND_Anne.NRV");
    // The list holds both examinations, one with a measurement and a document and one with
    // neither, so that an export that goes by attached data would show up as a count of 1.
    ASSERT_TRUE(e.Export(archive, int(pat), {int(exa), int(bare)}, true)) << e.Error.toStdString();
    EXPECT_EQ(e.Counts.exams, 2);

    const QString out = env.path("unzipped");
    ASSERT_EQ(QProcess::execute("unzip", {"-q", "-P", ExchangePassword(), archive, "-d", out}), 0);
    const QStringList files = QDir(out).entryList(QDir::Files);
    // Each table has to be there even when it has no row, as TmpPosturo here, and its fields must
    // equal the spec in name, type, length and order.
    for (const auto& [table, spec] : kTables) {
        ASSERT_TRUE(files.contains(table + ".DB")) << table.toStdString();
        EXPECT_EQ(fieldsRead(out + "/" + table + ".DB"), spec) << table.toStdString();
    }
    // The .MB files hold the long texts and recordings, the .PX file is the primary index, and the
    // two last are the attached files under their own names.
    for (const char* f : {"TmpPat.MB", "TmpData.MB", "TmpPat.PX", "media3.avi", "a.pdf"})
        EXPECT_TRUE(files.contains(f)) << f;
    int rows = 0;
    fieldsRead(out + "/TmpPath.DB", &rows);
    EXPECT_EQ(rows, 1); // one name whatever its letter case
    fieldsRead(out + "/TmpExa.DB", &rows);
    EXPECT_EQ(rows, 2);

    // Back into an installation that lost both examinations: both travel, the bare one too, with
    // the recording and the long note whole.
    QSqlQuery(live).exec("DELETE FROM Examen");
    // The patient stays in the database, so the import has to recognise it, and the count at the
    // end must still be 1.
    QSqlQuery(live).exec("DELETE FROM Mesure");
    ExamImport import(db);
    ASSERT_TRUE(import.Import(archive, false)) << import.Error.toStdString();
    EXPECT_EQ(import.ExamCount, 2);
    EXPECT_EQ(count("Examen"), 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM Examen WHERE DATE_EXA = '2026-12-14'").toInt(), 1);
    // The recording exported earlier is still in Data, so the value is read through the imported
    // measurement.
    EXPECT_EQ(value("SELECT d.Data FROM Mesure m JOIN Data d ON m.FK_Dat = d.ID_Acq").toByteArray(), recording);
    EXPECT_EQ(value("SELECT Heure FROM Mesure").toString(), "09:30:00");
    EXPECT_EQ(count("Patient"), 1);
}

TEST_F(Exchange, AnOlderArchiveWithoutSomeTablesAndFieldsImports)
{
    // Stands for an installation whose tables had fewer fields. The import must not depend on a
    // table or field that is absent here, and must fill in what the present database expects.
    const QString t = env.path("older");
    QDir().mkpath(t);
    // Dates in DATE; no clinical sheet, documents, platform series or name tables; fewer fields.
    writeTable(t, "TmpPat",
               "PK_PAT:A FK_USE:I NOM:T30 PRENOM:T30 BIRTHDT:D BIRTHPLACE:T30 SEXE:T1 ADRESSE:T60 CP:T15 VILLE:T30 "
               "TELOFF:T30 TELPRV:T30 FK_PRO:I NOTE:M240 POINTURE:T6 POIDS:T6 TAILLE:T6 FLAG1:I FLAG2:I DATE:D",
               {{{"PK_PAT", 1}, {"NOM", "ANCIEN"}, {"PRENOM", "Jules"}, {"BIRTHDT", QDate(1950, 2, 2)},
                 {"POINTURE", "42"}, {"TAILLE", "180"}, {"DATE", QDate(2001, 6, 1)}}});
    // The examination's date is in DATE, not DATE_EXA, and there are no FLAG or CLASSE fields, so
    // the class checked below has to be worked out by the import.
    writeTable(t, "TmpExa",
               "PK_EXA:A FK_USE:I DATE:D FK_PAT:I INTITULE:T60 POIDS:T6 TAILLE:T6 POINTURE:T6 FK_PRE:I PRESCDT:D "
               "PRESC:T60 NOTE:M50 FK_PTH:I FichierDataDos:T12 VP:I",
               {{{"PK_EXA", 3}, {"DATE", QDate(2001, 6, 2)}, {"FK_PAT", 1}, {"INTITULE", "Ancien bilan"}}});
    writeTable(t, "TmpMes",
               "PK_MES:A HEURE:H NOTE:M50 TYPE:T1 NBIMAGE:I DUREE:F FREQUENCE:F FK_EXA:I FK_USE:I FK_DAT:I DIAGONALE:L",
               {{{"PK_MES", 1}, {"HEURE", QTime(8, 0)}, {"TYPE", "S"}, {"FK_EXA", 3}, {"FK_DAT", 1}}});
    // There is no Zipped field; the recording must then be stored as not packed, with Zipped 0.
    writeTable(t, "TmpData", "ID_Acq:A TypeAcq:S NbImages:S Frequence:S DimImage:S ID_Pla:I Poids:F Data:B VP:I",
               {{{"ID_Acq", 1}, {"TypeAcq", 0}, {"Data", QByteArray("static")}}});
    const QString archive = env.path("older.NRV");
    zipUp(archive, t);

    ExamImport import(db);
    ASSERT_TRUE(import.Import(archive, false)) << import.Error.toStdString();
    // The value of DATE has to arrive in DATE_PAT, the field's present name; the examination's
    // DATE goes to DATE_EXA in the same way.
    EXPECT_EQ(value("SELECT DATE_PAT FROM Patient WHERE NOM = 'ANCIEN'").toString(), "2001-06-01");
    EXPECT_EQ(value("SELECT CLASSE FROM Patient WHERE NOM = 'ANCIEN'").toInt(), 1); // an adult by age
    EXPECT_EQ(value("SELECT DATE_EXA FROM Examen").toString(), "2001-06-02");
    EXPECT_EQ(value("SELECT CLASSE FROM Examen").toInt(), 1);
    EXPECT_EQ(value("SELECT d.Data FROM Mesure m JOIN Data d ON m.FK_Dat = d.ID_Acq").toByteArray(), QByteArray("static"));
    EXPECT_EQ(value("SELECT d.Zipped FROM Data d").toInt(), 0);
}

TEST_F(Exchange, AnArchiveOfTheEarlierSqliteFormStillImports)
{
    const QString t = env.path("earlier");
    QDir().mkpath(t);
    {
        // The block around the scratch database matters: it ends before the file is packed, so the
        // archive does not take a file that is still open for writing.
        ScratchDb scratch(t + "/" + kScratchFile, true);
        ASSERT_TRUE(scratch.isOpen());
        InsertRow(scratch.db(), "TmpPat", "", QSqlRecord(),
                  {{"PK_PAT", 1}, {"NOM", "AVANT"}, {"PRENOM", "Zoé"}, {"BIRTHDT", "1990-01-01"}, {"POINTURE", "37"},
                   {"TAILLE", "160"}});
        InsertRow(scratch.db(), "TmpExa", "", QSqlRecord(), {{"PK_EXA", 1}, {"FK_PAT", 1}, {"DATE_EXA", "2025-05-05"}});
    }
    const QString archive = env.path("earlier.NRV");
    // The return value is the number of entries written, here the single SQLite file.
    ASSERT_EQ(WriteExchangeArchive(archive, {t + "/" + kScratchFile}), 1);
    ExamImport import(db);
    ASSERT_TRUE(import.Import(archive, false)) << import.Error.toStdString();
    EXPECT_EQ(value("SELECT DATE_EXA FROM Examen e JOIN Patient p ON e.FK_Pat = p.PK_PAT WHERE p.PRENOM = 'Zoé'").toString(),
              "2025-05-05");
}

TEST_F(Exchange, AnImportThatFailsHalfWayLeavesNothing)
{
    // The second measurement's recording is not in the archive: by then the examination, its
    // sheet, its document and the first measurement with its video were taken.
    for (const bool unattended : {false, true}) {
        SCOPED_TRACE(unattended ? "link folder" : "wizard");
        if (unattended) // the coupled program's archive names a patient of this installation
            insert("Patient", {{"PK_PAT", 7}, {"NOM", "MARTIN"}, {"PRENOM", "Élodie"}});
        // Counted after the patient above is inserted, so this row belongs to the state that must
        // come back.
        const QStringList before{QString::number(count("Patient")), QString::number(count("Examen")),
                                 QString::number(count("Docs")), QString::number(count("Mesure")),
                                 QString::number(count("Data")), QString::number(count("Path"))};
        env.boxes.clear();
        // Any non-empty second argument gives the archive whose second measurement names a
        // recording that is not there. The two passes use different names, so each packs a folder
        // and archive of its own.
        const QString archive = outsideArchive(unattended ? "half2" : "half1", "missing");
        ExamImport import(db);
        if (unattended) {
            QDir().mkpath(env.path("link"));
            // The name is made of the patient's key and the examination's, 7 and 11, the form
            // ExportExamen uses for the link folder.
            QFile::rename(archive, env.path("link/7_11.NRV"));
            import.ImportFolder(env.path("link"));
        } else {
            EXPECT_FALSE(import.Import(archive, false));
        }
        const QStringList after{QString::number(count("Patient")), QString::number(count("Examen")),
                                QString::number(count("Docs")), QString::number(count("Mesure")),
                                QString::number(count("Data")), QString::number(count("Path"))};
        EXPECT_EQ(after, before);
        // Rolling back the rows is not enough: the document and the video copied before the
        // failure have to be deleted too.
        EXPECT_FALSE(QFileInfo::exists(AttachedDir + "radio.pdf"));
        EXPECT_FALSE(QFileInfo::exists(MoviesDir + "media1.avi"));
        // The number that the video took must be given back, so that the next import starts again
        // at media1.
        EXPECT_EQ(norv::IniFile(SettingsPath()).readInteger("Video", "LastIndex", 1), 1);
        ASSERT_EQ(env.boxes.size(), 1);
        EXPECT_TRUE(env.boxes[0].startsWith("Echec à l'importation !")) << env.boxes[0].toStdString();
        EXPECT_TRUE(env.boxes[0].contains("manque dans l'archive")) << env.boxes[0].toStdString();
    }
}

TEST_F(Exchange, ArchivesBeyondTheirBoundsAreRefusedBeforeTheyFillTheDisk)
{
    // Builds archives with libzip directly, because the bounds are about entries that the
    // application's own writer would have no reason to make.
    const auto makeArchive = [&](const QString& name, const QList<QByteArray>& entries) {
        const QString path = env.path(name);
        int err = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        const QByteArray password = ExchangePassword().toUtf8();
        for (int i = 0; i < entries.size(); ++i) {
            // With the last argument 0, libzip neither copies nor frees the buffer, and it reads
            // it in zip_close only. The entries therefore have to outlive this loop.
            zip_source_t* s = zip_source_buffer(z, entries[i].constData(), zip_uint64_t(entries[i].size()), 0);
            const zip_int64_t at = zip_file_add(z, QString("e%1.bin").arg(i).toUtf8().constData(), s, 0);
            // The archives' usual password is set, so a refusal comes from the bound under test
            // and not from an entry that cannot be decrypted.
            zip_file_set_encryption(z, zip_uint64_t(at), ZIP_EM_TRAD_PKWARE, password.constData());
        }
        EXPECT_EQ(zip_close(z), 0);
        return path;
    };
    // Bytes that deflate cannot shrink, so the size bounds are met without the ratio bound cutting
    // in first. The seed is fixed, which makes each run the same, and the shift takes the higher
    // bits because the low bits of such a generator repeat quickly.
    const auto noise = [](int bytes) {
        QByteArray b(bytes, '\0');
        quint32 x = 12345;
        for (char& c : b)
            c = char((x = x * 1103515245 + 12345) >> 16);
        return b;
    };
    // One bound each: the archive's entries, the settings that lower the bound, and the part of
    // the message that must name it. An empty `settings` leaves the bounds at their defaults.
    struct Case {
        const char* name;
        QList<QByteArray> entries;
        QByteArray settings;
        const char* said;
    };
    const QByteArray zeros(80 << 20, '\0'); // about 80 kB once packed
    // Each case breaks its own bound: zeros shrink about a thousandfold against 500 allowed; 2 MB
    // stand against 1 for an entry; two entries of 1.5 MB each pass a bound of 2 alone but make 3
    // together; and 5 entries stand against 3.
    const std::vector<Case> cases{
        {"bomb", {zeros}, "", "se décompresse plus de 500 fois"},
        {"entry", {noise(2 << 20)}, "TailleMaxEntreeMo=1\n", "dépasse la taille admise (1 Mo)"},
        {"total", {noise(3 << 19), noise(3 << 19)}, "TailleMaxTotaleMo=2\n", "dépasse la taille totale admise (2 Mo)"},
        {"count", {"a", "b", "c", "d", "e"}, "NombreMaxEntrees=3\n", "au plus 3 sont admis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings file is written anew for each case, so a bound lowered in one case does not
        // last into the next.
        env.write("qoral.ini", "[Main]\nOneShot=0\n[Echange]\n" + c.settings);
        const QString archive = makeArchive(QString(c.name) + ".NRV", c.entries);
        const QString folder = env.path(QString("x/") + c.name);
        QStringList names;
        QString why;
        EXPECT_FALSE(ExtractExchangeArchive(archive, folder, names, &why));
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.said))) << why.toStdString();
        // The folder must hold no file afterwards, including what may have been written before the
        // bound was reached.
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    }
    // Within its bounds the same kind of archive is taken.
    env.write("qoral.ini", "[Main]\nOneShot=0\n");
    // 1.5 MB of noise and a one-byte entry, under the default bounds: this shows that the refusals
    // above come from the bounds and not from the way makeArchive writes its archives.
    QStringList names;
    EXPECT_TRUE(ExtractExchangeArchive(makeArchive("fine.NRV", {noise(3 << 19), "b"}), env.path("x/fine"), names));
    EXPECT_EQ(names.size(), 2);
}

// The import reads the scratch tables where they are decrypted and writes only the other files
// into its folder; either way an entry whose data runs past the size its directory gives is
// refused, and nothing of the archive is left.
TEST_F(Exchange, TablesAreReadInMemoryAndNoEntryRunsPastItsAnnouncedSize)
{
    QByteArray noise(5000, '\0');
    quint32 x = 99;
    for (char& c : noise)
        c = char((x = x * 1103515245 + 12345) >> 16);
    const QString archive = env.path("two.NRV");
    // The entries are given from memory, the first with a scratch table's name and the second as
    // an ordinary file. The result 2 counts both.
    ASSERT_EQ(WriteExchangeArchive(archive, {}, nullptr, {}, {{"TmpData.MB", noise}, {"film.avi", noise}}), 2);
    QStringList names;
    ParadoxFiles tables;
    QString why;
    // The entries part here: the table's bytes come back in `tables` and touch no folder, while
    // film.avi is written to disk and listed in `names`.
    ASSERT_TRUE(ExtractExchangeArchive(archive, env.path("x/whole"), names, &tables, &why, ArchiveLimits{}));
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables[0].name, "TmpData.MB");
    EXPECT_EQ(tables[0].bytes, noise);
    EXPECT_EQ(names, QStringList{"film.avi"});
    EXPECT_EQ(QDir(env.path("x/whole")).entryList(QDir::Files), QStringList{"film.avi"});

    const QByteArray whole = norv::test::readFile(archive);
    for (const char* entry : {"TmpData.MB", "film.avi"}) {
        SCOPED_TRACE(entry);
        QByteArray shorter = whole; // the central directory's record says 4000 bytes
        // The last occurrence of the name is the one in the central directory, which follows the
        // entries' data. The name comes after the 46 fixed bytes of its record, so going back 46
        // gives the record's start; the signature is checked next.
        const qsizetype record = shorter.lastIndexOf(entry) - 46;
        ASSERT_EQ(shorter.mid(record, 4), QByteArray("PK\x01\x02", 4));
        // Offset 24 of the record is the uncompressed size, little-endian. The entry still yields
        // 5000 bytes, 1000 more than now announced; the local header and the data stay as they
        // were.
        qToLittleEndian<quint32>(4000, shorter.data() + record + 24);
        norv::test::writeFile(env.path("short.NRV"), shorter);
        const QString folder = env.path(QString("x/") + entry);
        // The outputs are emptied first, so that what is checked below comes from this call and
        // not from the one before.
        names.clear();
        tables.clear();
        why.clear();
        EXPECT_FALSE(ExtractExchangeArchive(env.path("short.NRV"), folder, names, &tables, &why, ArchiveLimits{}));
        EXPECT_TRUE(why.contains(QString::fromUtf8("dépasse la taille annoncée"))) << why.toStdString();
        // Holds for both cases: when film.avi is the entry that runs over, the table that was fine
        // is not handed out either.
        EXPECT_TRUE(tables.isEmpty());
        EXPECT_TRUE(names.isEmpty());
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    }
}

TEST_F(Exchange, ATableThatNeverEndsOrClaimsMoreThanItHoldsIsRefused)
{
    const QString t = env.path("tables");
    QDir().mkpath(t);
    writeTable(t, "TmpPath", fieldsOf("TmpPath"), {{{"PK_PTH", 1}, {"NOM", "Pied plat"}}, {{"PK_PTH", 2}, {"NOM", "Pied creux"}}});
    const QByteArray whole = norv::test::readFile(t + "/TmpPath.DB");
    // The table as written must pass, or the refusals below would prove nothing about the patches.
    ASSERT_TRUE(CheckParadoxTable(t + "/TmpPath.DB", 1000));
    // The header's length is a little-endian short at offset 2. The first block starts right after
    // the header, and its first short is the number of the next block.
    const int headerSize = uchar(whole[2]) | (uchar(whole[3]) << 8);
    // Gives a copy of the good table with some bytes overwritten. As many bytes go out as come in,
    // so the length and all later offsets stay the same and one thing differs per patch.
    const auto patched = [&](int at, QByteArray bytes) {
        QByteArray b = whole;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    // A damaged table and the part of the message that tells which check refused it, so that a
    // case cannot pass on the strength of another check.
    struct Case {
        const char* name;
        QByteArray file;
        const char* said;
    };
    // Offset 6 holds the row count: 3 against the 2 rows present, then 0x0F4240, which is 1000000,
    // against the bound of 1000. Writing 1 into the first block's next-block number makes block 1
    // follow itself. Offset 0x0E is the first block's number, and 9 lies beyond this small file.
    // Cutting the file at headerSize leaves a header with no block behind it.
    const std::vector<Case> cases{
        {"rows beyond the file", patched(6, QByteArray("\x03\x00\x00\x00", 4)), "3 lignes annoncées, 2 dans le fichier"},
        {"rows beyond the bound", patched(6, QByteArray("\x40\x42\x0f\x00", 4)), "au plus 1000 admises"},
        {"a block that leads to itself", patched(headerSize, QByteArray("\x01\x00", 2)), "sans fin"},
        // pxlib walks the chain on opening even when the header announces no row.
        {"no row announced, a block that leads to itself",
         patched(6, QByteArray(4, '\0')).replace(headerSize, 2, QByteArray("\x01\x00", 2)), "sans fin"},
        {"a first block beyond the file", patched(0x0E, QByteArray("\x09\x00", 2)), "hors du fichier"},
        {"a block beyond the file", patched(0x0C, QByteArray("\x09\x00", 2)).left(headerSize), "hors du fichier"},
        {"enciphered", patched(0x25, QByteArray("\x01\x00\x00\x00", 4)), "est chiffrée"},
        {"enciphered, later form", patched(0x5C, QByteArray("\x5a\x5a\x5a\x5a", 4)), "est chiffrée"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        norv::test::writeFile(t + "/bad.DB", c.file);
        QString why;
        EXPECT_FALSE(CheckParadoxTable(t + "/bad.DB", 1000, &why));
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.said))) << why.toStdString();
    }

    // A whole table is read unless the import is stopped meanwhile.
    {
        // Qt warns when a connection is removed while a QSqlDatabase still refers to it, so
        // `target` lives in this block and removeDatabase comes after it.
        QSqlDatabase target = QSqlDatabase::addDatabase("QSQLITE", "stopped-reading");
        target.setDatabaseName(":memory:");
        ASSERT_TRUE(target.open());
        QString why;
        // The last argument is asked during the reading whether to stop. Answering true must end a
        // perfectly good table with the cancellation message; answering false lets the same table
        // through.
        EXPECT_FALSE(ReadParadoxTable(t + "/TmpPath.DB", target, "Stopped", 1000, &why, [] { return true; }));
        EXPECT_EQ(why, "Importation annulée.");
        EXPECT_TRUE(ReadParadoxTable(t + "/TmpPath.DB", target, "Read", 1000, &why, [] { return false; }));
        target.close();
    }
    QSqlDatabase::removeDatabase("stopped-reading");

    // Through an import: the archive whose patient table never ends is refused, with or without
    // rows announced, and so is an earlier-form archive whose patient "table" is an endless view.
    ExamImport import(db);
    for (const bool announced : {true, false}) {
        // The two passes take different names, so that each starts from undamaged tables and a new
        // archive.
        const QString endless = outsideTables(announced ? "endless" : "endless-empty");
        QByteArray pat = norv::test::readFile(endless + "/TmpPat.DB");
        const int patHeader = uchar(pat[2]) | (uchar(pat[3]) << 8);
        // The header's length is read from this table itself, as more fields may make it longer
        // than TmpPath's.
        pat.replace(patHeader, 2, QByteArray("\x01\x00", 2));
        if (!announced)
            pat.replace(6, 4, QByteArray(4, '\0'));
        norv::test::writeFile(endless + "/TmpPat.DB", pat);
        zipUp(endless + ".NRV", endless);
        // Both ways of importing have to refuse the table, and the message has to name the file so
        // that the user can tell which one is damaged.
        for (const bool unattended : {false, true}) {
            EXPECT_FALSE(import.Import(endless + ".NRV", unattended));
            EXPECT_TRUE(import.Error.contains("TmpPat.DB abîmée")) << import.Error.toStdString();
        }
    }
    // Checked after four refused imports: two archives, each tried in both ways.
    for (const char* table : {"Patient", "Examen", "Mesure", "Data", "Docs"})
        EXPECT_EQ(count(table), 0) << table;

    const QString view = env.path("view");
    QDir().mkpath(view);
    {
        ScratchDb scratch(view + "/" + kScratchFile, true);
        QSqlQuery q(scratch.db());
        // The scratch database comes with a TmpPat table, and SQLite does not allow a view of the
        // same name beside it. The view yields rows without end, so counting or reading it would
        // never return; it has to be recognised by its kind before it is queried.
        q.exec("DROP TABLE TmpPat");
        ASSERT_TRUE(q.exec("CREATE VIEW TmpPat AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                           "SELECT n AS PK_PAT, 'X' AS NOM FROM r"));
    }
    ASSERT_EQ(WriteExchangeArchive(env.path("view.NRV"), {view + "/" + kScratchFile}), 1);
    EXPECT_FALSE(import.Import(env.path("view.NRV"), true));
    EXPECT_TRUE(import.Error.contains("n'est pas une table")) << import.Error.toStdString();
    EXPECT_EQ(count("Patient"), 0);
}

TEST_F(Exchange, StoppingTheImportWizardLeavesNothing)
{
    TF_Data data;
    TfmImport wizard(data);
    wizard.SrceFile->setText(outsideArchive("stopped"));
    wizard.show();
    wizard.grab().save(norv::test::walkFolder() + "/import-wizard.png");
    // "Annuler" while the archive is being read: the import stops and undoes itself.
    bool asked = false;
    // A timer of 0 fires when events are next handled, and after this line that can happen only
    // inside B_StartClick. So `asked` also proves that the import lets the window handle events
    // while it works.
    QTimer::singleShot(0, &wizard, [&] {
        asked = true;
        wizard.B_Close->click();
    });
    wizard.B_StartClick();
    EXPECT_TRUE(asked);
    EXPECT_EQ(count("Patient"), 0);
    EXPECT_EQ(count("Examen"), 0);
    EXPECT_FALSE(QFileInfo::exists(AttachedDir + "radio.pdf"));
    // One message, the failure with its reason: stopping is reported in the same form as an import
    // that failed, and not as a success or twice.
    ASSERT_EQ(env.boxes.size(), 1);
    EXPECT_EQ(env.boxes[0], "Echec à l'importation !\r\rImportation annulée.");
}

TEST_F(Exchange, ALinkFolderArchiveThatFailsIsSetAsideAndNeverReadAgain)
{
    // Unattended, the examinations go to this installation's patient the archive names.
    insert("Patient", {{"PK_PAT", 7}, {"NOM", "MARTIN"}, {"PRENOM", "Élodie"}, {"POINTURE", "39"}, {"TAILLE", "170"}});
    const QString link = env.path("link");
    QDir().mkpath(link);
    // A patient table that announces no row and whose block leads to itself: it once held the
    // program for good, and again at each start since the archive stayed.
    const QString bad = outsideTables("bad");
    QByteArray pat = norv::test::readFile(bad + "/TmpPat.DB");
    // Makes the first block follow itself; the zero row count set next removes the hint that there
    // is anything to read, so a check based on announced rows alone would let the table through.
    pat.replace(uchar(pat[2]) | (uchar(pat[3]) << 8), 2, QByteArray("\x01\x00", 2));
    pat.replace(6, 4, QByteArray(4, '\0'));
    norv::test::writeFile(bad + "/TmpPat.DB", pat);
    zipUp(link + "/A.NRV", bad);
    // The good archive lies beside the bad one, so the test also shows that a failure does not
    // keep the other archive from being imported.
    ASSERT_TRUE(QFile::copy(outsideArchive("good"), link + "/B.NRV"));

    ExamImport import(db);
    import.ImportFolder(link);
    EXPECT_EQ(count("Examen"), 1);
    // The link folder ends up without files: B.NRV is gone after its import and A.NRV has moved to
    // the subfolder, which this listing of files does not count.
    EXPECT_TRUE(QDir(link).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(QDir(link + "/" + kAsideFolder).entryList(QDir::Files), QStringList{"A.NRV"});
    ASSERT_EQ(env.boxes.size(), 1);
    EXPECT_TRUE(env.boxes[0].contains("TmpPat.DB abîmée")) << env.boxes[0].toStdString();
    EXPECT_TRUE(env.boxes[0].contains("L'archive A.NRV est gardée dans le dossier " +
                                      QDir::toNativeSeparators(link + "/" + kAsideFolder)))
        << env.boxes[0].toStdString();

    // The next request, or the next start, does not read it again; another of the same name that
    // fails is kept beside it.
    env.boxes.clear();
    import.ImportFolder(link);
    EXPECT_TRUE(env.boxes.isEmpty());
    // The same bad archive again under the same name. The one set aside before must not be
    // overwritten, hence A_1.NRV beside it.
    zipUp(link + "/A.NRV", bad);
    import.ImportFolder(link);
    EXPECT_EQ(env.boxes.size(), 1);
    EXPECT_EQ(QDir(link + "/" + kAsideFolder).entryList(QDir::Files, QDir::Name), (QStringList{"A.NRV", "A_1.NRV"}));
    // Still 1: the later requests did not import B.NRV a second time.
    EXPECT_EQ(count("Examen"), 1);
}

TEST_F(Exchange, AnEncipheredTableIsRefusedAtOnceWithNothingStored)
{
    // The shape that held the import for minutes: a table of 8 kB whose header says it is
    // enciphered.
    const QString t = outsideTables("enciphered");
    QByteArray data = norv::test::readFile(t + "/TmpData.DB");
    // Writes a non-zero value at 0x25, where the previous test also marks a table as enciphered.
    // The resize then brings the file to exactly 8192 bytes, any added ones being filler, so the
    // refusal has to come from the header and not from trying to read the rows.
    data.replace(0x25, 4, QByteArray("\x2a\x00\x00\x00", 4));
    data.resize(8192, '\x5a');
    norv::test::writeFile(t + "/TmpData.DB", data);
    zipUp(env.path("enciphered.NRV"), t);
    for (const bool unattended : {false, true}) {
        env.boxes.clear();
        ExamImport import(db);
        EXPECT_FALSE(import.Import(env.path("enciphered.NRV"), unattended));
        ASSERT_EQ(env.boxes.size(), 1);
        EXPECT_TRUE(env.boxes[0].contains("La table TmpData.DB est chiffrée")) << env.boxes[0].toStdString();
    }
    // Counted after both attempts. The patient, examination and other tables of this archive are
    // sound, yet none of their rows may be stored.
    for (const char* table : {"Patient", "Examen", "Mesure", "Data", "Docs"})
        EXPECT_EQ(count(table), 0) << table;
    EXPECT_FALSE(QFileInfo::exists(AttachedDir + "radio.pdf"));
}

// The bytes a file's declared fields take.
int declaredSize(const QJsonObject& table)
{
    // Adds up the second number, the length, of each [type, length] pair. In the primary index and
    // the .Y file the three shorts after the keys are not declared, so there the record size must
    // be this sum plus 6.
    int n = 0;
    for (const QJsonValue& f : table.value("fields").toArray())
        n += f.toArray()[1].toInt();
    return n;
}

TEST_F(Exchange, EveryIndexReadBackByAnotherReaderAgreesWithItsTable)
{
    const qint64 pat = insert("Patient", {{"NOM", "DURAND"}, {"PRENOM", "Anne"}, {"POINTURE", "38"}, {"TAILLE", "165"}});
    QList<int> exams;
    for (int e = 0; e < 3; ++e) {
        exams << int(insert("Examen", {{"FK_Pat", pat}, {"DATE_EXA", QString("2026-12-1%1").arg(e)}}));
        // Enough measurements for the table to take several blocks, none for the last examination.
        for (int m = 0; e < 2 && m < 40; ++m) {
            // Each measurement gets a recording of its own, 40 bytes of its number m, so the first
            // two examinations make 80 rows in TmpMes.
            const qint64 data = insert("Data", {{"TypeAcq", 1}, {"Data", QByteArray(40, char(m))}});
            insert("Mesure", {{"FK_Exa", exams.last()}, {"FK_Dat", data}, {"Type", "D"}, {"Heure", "09:30:00"}});
        }
    }
    insert("Bilan", {{"FK_EXA", exams[1]}, {"PIED_G", "plat"}});
    const QString archive = env.path("out/DURAND.NRV");
    ExamExport e(db);
    ASSERT_TRUE(e.Export(archive, int(pat), exams, true)) << e.Error.toStdString();
    const QString out = env.path("unzipped");
    ASSERT_EQ(QProcess::execute("unzip", {"-q", "-P", ExchangePassword(), archive, "-d", out}), 0);

    // Every table's primary index: its header declares the table's key, its records hold that key,
    // then the block of the table that it starts, that block's row count and a spare short.
    QStringList files;
    for (const auto& [table, spec] : kTables)
        files << out + "/" + table + ".DB" << out + "/" + table + ".PX";
    // One call reads all the files. If the script fails, the object is empty, and the check on the
    // index below stops the test.
    const QJsonObject tables = readTables(files);
    for (const auto& [table, spec] : kTables) {
        SCOPED_TRACE(table.toStdString());
        const QJsonObject db = tables.value(out + "/" + table + ".DB").toObject(),
                          px = tables.value(out + "/" + table + ".PX").toObject();
        ASSERT_FALSE(px.isEmpty());
        EXPECT_EQ(db.value("recordSize").toInt(), declaredSize(db));
        EXPECT_EQ(px.value("type").toInt(), pxfFileTypPrimIndex);
        ASSERT_EQ(px.value("fields").toArray().size(), db.value("keys").toInt());
        EXPECT_EQ(px.value("keys").toInt(), db.value("keys").toInt());
        EXPECT_EQ(px.value("fields").toArray()[0], db.value("fields").toArray()[0]);
        EXPECT_EQ(px.value("recordSize").toInt(), declaredSize(px) + 6);
        // `expected` is worked out from the table's blocks and `entries` is read from the index.
        // For a block 2 that starts with key 31 and holds 30 rows the entry has to be 31, 2, 30,
        // 0. A table without blocks expects an index without entries.
        std::vector<std::array<int, 4>> expected, entries;
        for (const QJsonValue& b : db.value("blocks").toArray()) {
            const QJsonArray rows = b.toArray()[1].toArray();
            expected.push_back({rows[0].toArray()[0].toInt(), b.toArray()[0].toInt(), int(rows.size()), 0});
        }
        for (const QJsonValue& b : px.value("blocks").toArray())
            for (const QJsonValue& row : b.toArray()[1].toArray())
                entries.push_back({row.toArray()[0].toInt(), row.toArray()[1].toInt(), row.toArray()[2].toInt(),
                                   row.toArray()[3].toInt()});
        // Compares the order too: the index has to list the blocks in the order in which the table
        // chains them.
        EXPECT_EQ(entries, expected);
        EXPECT_EQ(px.value("records").toInt(), int(expected.size()));
    }
    // pxlib reads the rows of a table of several blocks through its primary index, which it takes
    // only when the key is declared as the table declares it (in a process of its own: pxlib keeps
    // some of the index's memory for good).
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _Exit at each point, so it neither runs the parent's cleanup nor
    // repeats its buffered output. Codes 2 to 5 tell which pxlib call failed, and 1 means that the
    // number of rows read was not 80.
    if (child == 0) {
        PX_boot();
        pxdoc_t* table = PX_new();
        pxdoc_t* index = PX_new();
        if (PX_open_file(table, QFile::encodeName(out + "/TmpMes.DB").constData()) != 0)
            std::_Exit(2);
        if (PX_open_file(index, QFile::encodeName(out + "/TmpMes.PX").constData()) != 0)
            std::_Exit(3);
        // The index has to be read into memory before it can be attached to the table.
        if (PX_read_primary_index(index) != 0)
            std::_Exit(4);
        if (PX_add_primary_index(table, index) != 0)
            std::_Exit(5);
        int read = 0;
        std::vector<char> record(size_t(PX_get_recordsize(table)));
        // Fetches each row by its number, which makes pxlib find the row's block through the
        // attached index. The 80 expected are the two examinations' 40 measurements each.
        for (int r = 0; r < PX_get_num_records(table); ++r)
            read += PX_get_record(table, r, record.data()) != nullptr;
        std::_Exit(read == 80 ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code means something only if the child ended by itself, so a crash inside pxlib
    // fails here as well.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);

    // A secondary index: the field it orders the table by, the rows expected, and the ending its
    // two files share, which is the field's number in two digits. Field 8 of TmpMes is FK_EXA, so
    // its files are TmpMes.X08 and TmpMes.Y08.
    struct Index {
        const char* table;
        int field; // its number, from 1
        int rows;
        const char* suffix;
    };
    for (const Index& index : {Index{"TmpExa", 4, 3, "04"}, Index{"TmpMes", 8, 80, "08"}, Index{"TmpBilan", 2, 1, "02"}}) {
        SCOPED_TRACE(index.table);
        const QString base = out + "/" + index.table;
        const QJsonObject read = readTables({base + ".DB", base + ".X" + index.suffix, base + ".Y" + index.suffix});
        const QJsonObject table = read.value(base + ".DB").toObject(), x = read.value(base + ".X" + index.suffix).toObject(),
                          y = read.value(base + ".Y" + index.suffix).toObject();
        ASSERT_EQ(table.value("records").toInt(), index.rows);
        // Each row's value and key, with the block that holds it, in the order of value then key.
        std::vector<std::array<int, 3>> expected;
        // Takes each row's indexed value, its key and its block from the table itself. Field
        // numbers start at 1 and array positions at 0, hence the subtraction.
        for (const QJsonValue& b : table.value("blocks").toArray())
            for (const QJsonValue& row : b.toArray()[1].toArray())
                expected.push_back({row.toArray()[index.field - 1].toInt(), row.toArray()[0].toInt(), b.toArray()[0].toInt()});
        // Arrays compare element by element, so this sorts by value and then by key, which settles
        // the order of the many measurements that share one examination.
        std::sort(expected.begin(), expected.end());
        std::vector<std::array<int, 3>> entries;
        std::vector<std::array<int, 4>> firsts, yRows;
        for (const QJsonValue& b : x.value("blocks").toArray()) {
            const QJsonArray rows = b.toArray()[1].toArray();
            for (const QJsonValue& row : rows)
                entries.push_back({row.toArray()[0].toInt(), row.toArray()[1].toInt(), row.toArray()[2].toInt()});
            // Notes for each block of the .X file its first value and key, its number and its row
            // count: this is what a record of the .Y file has to say about that block.
            firsts.push_back({rows[0].toArray()[0].toInt(), rows[0].toArray()[1].toInt(), b.toArray()[0].toInt(), int(rows.size())});
        }
        EXPECT_EQ(entries, expected);
        EXPECT_EQ(x.value("type").toInt(), pxfFileTypIncSecIndex);
        EXPECT_EQ(x.value("indexField").toInt(), index.field);
        EXPECT_EQ(x.value("keys").toInt(), 2);
        // The indexed field as the table declares it, the key, and the hint: all in the record.
        const QJsonArray xFields = x.value("fields").toArray();
        // The index is itself a table with three declared fields: the value, the key and a short
        // with the block number. That is why its record size has no extra 6 bytes, unlike that of
        // the .Y file.
        ASSERT_EQ(xFields.size(), 3);
        EXPECT_EQ(xFields[0], table.value("fields").toArray()[index.field - 1]);
        EXPECT_EQ(xFields[1], table.value("fields").toArray()[0]);
        EXPECT_EQ(xFields[2].toArray()[1].toInt(), 2);
        EXPECT_EQ(x.value("recordSize").toInt(), declaredSize(x));
        // Its index declares the two keys, followed in each record by block, count and spare.
        EXPECT_EQ(y.value("fields").toArray(), QJsonArray({xFields[0], xFields[1]}));
        EXPECT_EQ(y.value("keys").toInt(), 2);
        EXPECT_EQ(y.value("indexField").toInt(), index.field);
        EXPECT_EQ(y.value("recordSize").toInt(), declaredSize(y) + 6);
        for (const QJsonValue& b : y.value("blocks").toArray())
            for (const QJsonValue& row : b.toArray()[1].toArray())
                yRows.push_back({row.toArray()[0].toInt(), row.toArray()[1].toInt(), row.toArray()[2].toInt(), row.toArray()[3].toInt()});
        // The .Y file must lead to each block of the .X file, in order, by the first value and key
        // found there.
        EXPECT_EQ(yRows, firsts);
        EXPECT_EQ(y.value("type").toInt(), pxfFileTypSecIndex);
        // pxlib opens the index table as well.
        int rows = 0;
        EXPECT_NE(fieldsRead(base + ".X" + index.suffix, &rows), "unreadable");
        EXPECT_EQ(rows, index.rows);
        if (QString(index.table) == "TmpMes") // the measurements of two examinations in several blocks
            EXPECT_GT(table.value("blocks").toArray().size(), 1);
        // Position 15, counted from 0, is FLAG2 in TmpExa's spec. The examinations were inserted
        // without it, so the 1 comes from the export.
        if (QString(index.table) == "TmpExa") // every exported examination is marked
            for (const QJsonValue& row : table.value("blocks").toArray()[0].toArray()[1].toArray())
                EXPECT_EQ(row.toArray()[15].toInt(), 1);
    }
}

TEST_F(Exchange, TheArchivedPatientIsFoundWhateverTheCaseOfItsName)
{
    // Stored in other letter cases than the archive's MARTIN Élodie. SQLite's own case folding
    // covers ASCII letters only, so É against é needs a comparison that knows accents.
    const qint64 pat = insert("Patient", {{"NOM", "martin"}, {"PRENOM", "ÉLODIE"}, {"BIRTHDT", "1975-03-04"},
                                          {"POINTURE", "39"}, {"TAILLE", "170"}});
    insert("Patient", {{"NOM", "MARTIN"}, {"PRENOM", "Élodie"}, {"BIRTHDT", "1975-03-05"}}); // another day: another patient
    ExamImport import(db);
    ASSERT_TRUE(import.Import(outsideArchive("case"), false)) << import.Error.toStdString();
    EXPECT_EQ(count("Patient"), 2);
    // The examination must hang on the patient born on 4 March 1975; the one whose name matches to
    // the letter was born a day later and must not be taken.
    EXPECT_EQ(value("SELECT FK_Pat FROM Examen").toLongLong(), pat);
}

TEST_F(Exchange, TheWizardImportsAnArchiveWrittenForACoupledProgram)
{
    // Written as on the coupled program's message: the examinations keep this installation's
    // patient key, which is not the archived patient's.
    insert("Patient", {{"NOM", "AUTRE"}, {"PRENOM", "Paul"}});
    // Inserted second, after AUTRE, so that this patient's key is not the first one in the table.
    const qint64 pat = insert("Patient", {{"NOM", "DUPONT"}, {"PRENOM", "Marc"}, {"BIRTHDT", "1960-01-01"},
                                          {"POINTURE", "43"}, {"TAILLE", "181"}});
    const qint64 exa = insert("Examen", {{"FK_Pat", pat}, {"DATE_EXA", "2026-12-16"}});
    for (int m = 0; m < 3; ++m)
        insert("Mesure", {{"FK_Exa", exa}, {"FK_Dat", insert("Data", {{"TypeAcq", 1}, {"Data", recording}})},
                          {"Type", "D"}, {"Heure", QString("10:0%1:00").arg(m)}});
    ExamExport e(db);
    // Returns the number of archives' worth of work it accepted, here 1, and writes into the link
    // folder a file named after the two keys, as the wizard's path below shows.
    ASSERT_EQ(e.ExportExamen(env.path("link"), int(pat), false, int(exa)), 1);
    ASSERT_GT(e.Counts.added, 0) << e.Error.toStdString();
    // Empties the database so that nothing of the patient is left to be recognised; the wizard has
    // to rebuild it from the archive alone.
    for (const char* table : {"Patient", "Examen", "Mesure", "Data"})
        QSqlQuery(live).exec(QString("DELETE FROM %1").arg(table));

    TF_Data data;
    TfmImport wizard(data);
    wizard.SrceFile->setText(env.path(QString("link/%1_%2.NRV").arg(pat).arg(exa)));
    wizard.B_StartClick();
    ASSERT_EQ(env.boxes.size(), 1);
    // The message sums up what was imported, with lines parted by carriage returns; the three
    // measurements prove that the examination was tied to the archived patient despite the
    // different key.
    EXPECT_EQ(env.boxes[0], "Importation réussie !\r\rDUPONT Marc\r1 examen(s)\r3 mesure(s)");
    EXPECT_EQ(count("Examen"), 1);
    // The join counts only measurements whose recording was stored with them, so a measurement
    // with a dead FK_Dat would make this fall below 3.
    EXPECT_EQ(value("SELECT COUNT(*) FROM Mesure m JOIN Data d ON m.FK_Dat = d.ID_Acq").toInt(), 3);
}
