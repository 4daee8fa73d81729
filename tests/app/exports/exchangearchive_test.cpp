// Exchange archives: an examination written out and read back with its recording and files,
// duplicates left alone, and archives from outside kept inside their folders.
#include "appenv.h"

#include "app/core/define.h"
#include "app/data/datamodule.h"
#include "app/exchange/linkexports.h"
#include "app/exchange/mainexports.h"
#include "app/exports/examexport.h"
#include "app/exports/examimport.h"
#include "app/exports/exchangearchive.h"
#include "app/exports/rowcopy.h"
#include "platform/db/database.h"
#include "support/testenv.h"

#include <QDate>
#include <QDir>
#include <QTimer>
#include <QFileInfo>
#include <QMap>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

using namespace norv::app;

namespace {

struct Archives : ::testing::Test {
    norv::test::AppEnv env;
    QString db;
    QSqlDatabase live;
    qint64 pat = 0, exa = 0;
    const QByteArray blob{"\x78\x9c\x01\x02\x00recording", 14};

    void SetUp() override
    {
        env.write("qoral.ini", "[Main]\nOneShot=0\n");
        env.initDefine();
        env.makeDatabase();
        db = env.path("DATA");
        live = norv::db::open(db);
        DocsDir = env.path("Docs/");
        AttachedDir = DocsDir + "Attached/";
        MailsDir = DocsDir + "Mails/";
        MoviesDir = env.path("DATA/Movies/");
        ScansDir = env.path("DATA/Scans/");
        insert("Patient", {{"NOM", "PREMIER"}}); // keys of this installation and of the archive differ
        const qint64 prof = insert("Prof", {{"Nom", "Danseuse"}});
        pat = insert("Patient", {{"NOM", "DURAND"}, {"PRENOM", "Anne"}, {"BIRTHDT", "1980-05-01"}, {"FK_PRO", prof},
                                 {"POINTURE", "38"}, {"TAILLE", "165"}, {"FK_USE", 3}});
        const qint64 path = insert("Path", {{"NOM", "Hallux valgus"}});
        exa = insert("Examen", {{"FK_Pat", pat}, {"DATE_EXA", "2026-12-12"}, {"Intitule", "Bilan"}, {"FK_PTH", path}});
        insert("Bilan", {{"FK_EXA", exa}, {"PIED_G", "creux"}});
        const qint64 data = insert("Data", {{"TypeAcq", 1}, {"NbImages", 20}, {"Data", blob}, {"Zipped", 1}});
        insert("Mesure", {{"FK_Exa", exa}, {"FK_Dat", data}, {"Type", "D"}, {"NbImage", 20}, {"VIDEO_LEFT", "media3.avi"}});
        insert("Docs", {{"FK_PAT", pat}, {"FK_EXA", exa}, {"TYPE", 2}, {"NOM", "a.pdf"}});
        norv::test::writeFile(MoviesDir + "media3.avi", "video");
        norv::test::writeFile(AttachedDir + "a.pdf", "%PDF");
    }
    qint64 insert(const QString& table, const QVariantMap& values)
    {
        return InsertRow(live, table, QString(), QSqlRecord(), values);
    }
    int count(const QString& sql)
    {
        QSqlQuery q(live);
        q.exec(sql);
        return q.next() ? q.value(0).toInt() : -1;
    }
    QString exportTo(const QString& folder, bool relink = true)
    {
        ExamExport e(db);
        EXPECT_EQ(e.ExportExamen(folder, int(pat), relink, int(exa)), 1);
        EXPECT_EQ(e.Counts.exams, 1);
        EXPECT_EQ(e.Counts.mesures, 1);
        return QString("%1/%2_%3.NRV").arg(folder).arg(pat).arg(exa);
    }
};

} // namespace

TEST_F(Archives, ExaminationTravelsAndComesBackOnce)
{
    const QString archive = exportTo(env.path("out"));
    ASSERT_TRUE(QFileInfo(archive).size() > 0);

    // The patient is gone from this installation: the import makes it again, with its references.
    QSqlQuery(live).exec("DELETE FROM Patient");
    QSqlQuery(live).exec("DELETE FROM Examen");
    QSqlQuery(live).exec("DELETE FROM Path");
    QFile::remove(AttachedDir + "a.pdf");
    norv::test::writeFile(env.path("qoral.ini"), "[Main]\nOneShot=0\n");
    IniName = "qoral.ini";
    ExamImport import(db);
    import.User = 9;
    ASSERT_TRUE(import.Import(archive, false));
    EXPECT_EQ(import.ExamCount, 1);
    EXPECT_EQ(import.MesureCount, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Patient WHERE NOM = 'DURAND' AND FK_USE = 9"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Prof"), 1); // the same name, not a second row
    EXPECT_EQ(count("SELECT COUNT(*) FROM Path WHERE NOM = 'Hallux valgus'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Examen e JOIN Path p ON e.FK_PTH = p.PK_PTH JOIN Patient a ON e.FK_Pat = a.PK_PAT"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Bilan b JOIN Examen e ON b.FK_EXA = e.PK_Exa WHERE b.PIED_G = 'creux'"), 1);
    const auto mes = SelectRow(live, "SELECT m.VIDEO_LEFT, d.Data, d.Zipped FROM Mesure m JOIN Data d ON m.FK_Dat = d.ID_Acq "
                                     "JOIN Examen e ON m.FK_Exa = e.PK_Exa ORDER BY m.PK_Mes DESC");
    ASSERT_TRUE(mes);
    EXPECT_EQ(mes->value(1).toByteArray(), blob);
    EXPECT_EQ(mes->value(2).toInt(), 1);
    EXPECT_EQ(mes->value(0).toString(), "media1.avi"); // the movies are numbered here
    EXPECT_EQ(norv::test::readFile(MoviesDir + "media1.avi"), "video");
    EXPECT_EQ(norv::test::readFile(AttachedDir + "a.pdf"), "%PDF");

    // The same archive again: the patient and its examination of that day are already here. A
    // second archive carrying a.pdf under another examination keeps both files.
    ASSERT_TRUE(import.Import(archive, false));
    EXPECT_EQ(import.ExamCount, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Patient"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Examen"), 1);
    import.Extracted = AttachedDir;
    QString name = "a.pdf";
    EXPECT_EQ(import.CopyDocFile(2, name), 1);
    EXPECT_EQ(name, "a_1.pdf");
}

TEST_F(Archives, CompressedRecordingsAndFilmsAreStoredTheRestDeflatedAndAllReadBackWhole)
{
    // A large recording the library compressed (bytes that do not deflate), and a film whose
    // extension says nothing of that.
    QByteArray packed(600 * 1024, '\0');
    quint32 x = 7;
    for (char& c : packed)
        c = char((x = x * 1103515245 + 12345) >> 16);
    QSqlQuery(live).exec("UPDATE Data SET Data = x'" + packed.toHex() + "'");
    norv::test::writeFile(MoviesDir + "media3.avi", packed.left(300 * 1024));
    const QString archive = exportTo(env.path("out"));

    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
    ASSERT_NE(z, nullptr);
    QMap<QString, int> methods;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(z, zip_uint64_t(i), 0, &st), 0);
        methods[QString::fromUtf8(st.name)] = st.comp_method;
    }
    zip_discard(z);
    EXPECT_EQ(methods.value("TmpData.MB", -1), ZIP_CM_STORE);
    EXPECT_EQ(methods.value("media3.avi", -1), ZIP_CM_STORE);
    EXPECT_EQ(methods.value("TmpPat.DB", -1), ZIP_CM_DEFLATE);
    EXPECT_EQ(methods.value("TmpData.DB", -1), ZIP_CM_DEFLATE);

    QSqlQuery(live).exec("DELETE FROM Patient");
    QSqlQuery(live).exec("DELETE FROM Examen");
    ExamImport import(db);
    ASSERT_TRUE(import.Import(archive, false)) << import.Error.toStdString();
    const auto mes = SelectRow(live, "SELECT d.Data, m.VIDEO_LEFT FROM Mesure m JOIN Data d ON m.FK_Dat = d.ID_Acq "
                                     "ORDER BY m.PK_Mes DESC");
    ASSERT_TRUE(mes);
    EXPECT_EQ(mes->value(0).toByteArray(), packed);
    EXPECT_EQ(norv::test::readFile(MoviesDir + mes->value(1).toString()), packed.left(300 * 1024));
}

// The archive is a plain zip file under the password: libzip's own decryption reads every entry
// back, stored or deflated, empty, from memory or from a file, under any name; and its reader here
// refuses damaged data and another password.
TEST_F(Archives, AnyZipReaderDecryptsTheEntriesWithThePassword)
{
    QByteArray noise(300 * 1024, '\0');
    quint32 x = 11;
    for (char& c : noise)
        c = char((x = x * 1103515245 + 12345) >> 16);
    const ParadoxFiles made{{"Bruit.MB", noise}, {"Texte.DB", QByteArray("ligne de table\n").repeated(20000)},
                            {"Vide.PX", {}}, {"Été.DB", "accentué"}, {"Bruit.MB", "a second of that name"}};
    const QString film = env.path("films/pas.avi");
    norv::test::writeFile(film, noise.left(5000));
    QFile(film).setPermissions(QFile::ReadOwner | QFile::ReadGroup);
    const QString archive = env.path("out/x.NRV");
    QDir().mkpath(env.path("out"));
    QString error;
    ASSERT_EQ(WriteExchangeArchive(archive, {film, env.path("missing.avi")}, &error, {}, made), 5) << error.toStdString();

    const QMap<QString, QByteArray> expected{{"Bruit.MB", noise}, {"Texte.DB", made[1].bytes}, {"Vide.PX", {}},
                                             {"Été.DB", "accentué"}, {"pas.avi", noise.left(5000)}};
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    ASSERT_NE(z, nullptr) << err;
    zip_set_default_password(z, ExchangePassword().toUtf8().constData());
    ASSERT_EQ(zip_get_num_entries(z, 0), expected.size());
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(z, zip_uint64_t(i), 0, &st), 0);
        const QString name = QString::fromUtf8(st.name);
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(expected.contains(name));
        EXPECT_EQ(st.encryption_method, ZIP_EM_TRAD_PKWARE);
        EXPECT_EQ(st.comp_method, name == "Texte.DB" ? ZIP_CM_DEFLATE : ZIP_CM_STORE);
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        ASSERT_NE(f, nullptr) << zip_strerror(z);
        QByteArray read(qsizetype(st.size) + 1, '\0');
        EXPECT_EQ(zip_fread(f, read.data(), zip_uint64_t(read.size())), zip_int64_t(st.size));
        zip_fclose(f);
        EXPECT_EQ(read.left(qsizetype(st.size)), expected[name]);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        ASSERT_EQ(zip_file_get_external_attributes(z, zip_uint64_t(i), 0, &system, &attributes), 0);
        if (name == "pas.avi")
            EXPECT_EQ(attributes >> 16, 0100440u);
    }
    zip_discard(z);

    QStringList names;
    ASSERT_TRUE(ExtractExchangeArchive(archive, env.path("read"), names));
    EXPECT_EQ(names.size(), expected.size());
    for (const QString& name : names)
        EXPECT_EQ(norv::test::readFile(env.path("read/" + name)), expected[name]) << name.toStdString();

    // A byte changed inside the stored noise, or inside the deflated text (found after the name in
    // its local header).
    const QByteArray whole = norv::test::readFile(archive);
    for (const auto& [entry, into] : {std::pair{"Bruit.MB", 2000}, std::pair{"Texte.DB", 200}}) {
        SCOPED_TRACE(entry);
        QByteArray damaged = whole;
        const qsizetype at = whole.indexOf(entry) + qsizetype(std::strlen(entry)) + into;
        damaged[at] = char(damaged[at] ^ 0x20);
        norv::test::writeFile(env.path("damaged.NRV"), damaged);
        names.clear();
        error.clear();
        EXPECT_FALSE(ExtractExchangeArchive(env.path("damaged.NRV"), env.path("damaged"), names, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(QDir(env.path("damaged")).isEmpty());
    }
    // Another installation's password.
    norv::test::writeFile(env.path("qoral.ini"), "[Main]\nOneShot=0\n[Echange]\nMotDePasse=autre\n");
    EXPECT_FALSE(ExtractExchangeArchive(archive, env.path("other"), names, &error));
    EXPECT_TRUE(error.startsWith("Entrée illisible")) << error.toStdString();
}

TEST_F(Archives, FolderImportIsUnattendedAndSkipsEmptyFiles)
{
    const QString link = env.path("link");
    const QString archive = exportTo(link, false);
    norv::test::writeFile(link + "/empty.NRV", "");
    // The examination of that day is gone; the coupled program sends it back under the live
    // patient's key.
    QSqlQuery(live).exec("DELETE FROM Examen");
    QFile::copy(archive, env.path("saved.NRV"));
    ExamImport import(db);
    EXPECT_EQ(import.ImportFolder(link), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Examen WHERE FK_Pat = " + QString::number(pat)), 1);
    EXPECT_FALSE(QFileInfo::exists(archive));
    EXPECT_TRUE(QFileInfo::exists(link + "/empty.NRV"));
    EXPECT_TRUE(env.boxes.isEmpty());

    // A coupled program's archive of the next day, written now and dropped later.
    const qint64 next = insert("Examen", {{"FK_Pat", pat}, {"DATE_EXA", "2026-12-13"}});
    ExamExport e(db);
    ASSERT_EQ(e.ExportExamen(env.path("late"), int(pat), false, int(next)), 1);
    const QString late = env.path(QString("late/%1_%2.NRV").arg(pat).arg(next));

    // A second request while the folder is being read (the window is served meanwhile), for an
    // archive dropped meanwhile: the running import takes that one too once it is done with its own.
    const QString again = link + "/again.NRV";
    QFile::copy(env.path("saved.NRV"), again);
    QSqlQuery(live).exec("DELETE FROM Examen");
    ExamImport second(db);
    bool asked = false, leftForLater = false;
    QTimer::singleShot(0, [&] {
        QFile::copy(late, link + "/late.NRV");
        asked = second.ImportFolder(link) == 1;
        leftForLater = QFileInfo::exists(link + "/late.NRV");
    });
    EXPECT_EQ(import.ImportFolder(link), 1);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(leftForLater);
    EXPECT_EQ(second.ExamCount, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Examen WHERE FK_Pat = " + QString::number(pat)), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Examen WHERE DATE_EXA = '2026-12-13'"), 1);
    EXPECT_FALSE(QFileInfo::exists(again));
    EXPECT_FALSE(QFileInfo::exists(link + "/late.NRV"));
    EXPECT_EQ(QDir(link).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"empty.NRV"});
    EXPECT_TRUE(env.boxes.isEmpty());
}

// An export over an earlier archive stopped at several points of its writing, killed as by a crash
// or by the system, or cancelled: the earlier archive stays whole and nothing is left beside it.
TEST_F(Archives, AnExportStoppedOverAnEarlierArchiveLeavesItWhole)
{
    const QString out = env.path("out");
    const QString archive = exportTo(out);
    const QByteArray earlier = norv::test::readFile(archive);
    ASSERT_FALSE(earlier.isEmpty());
    const auto onlyTheArchive = [&] {
        EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList{QFileInfo(archive).fileName()});
    };
    // A video of bytes that do not pack gives the writing many steps.
    QByteArray noise(6 << 20, '\0');
    quint32 x = 7;
    for (char& c : noise)
        c = char((x = x * 1103515245 + 12345) >> 16);
    norv::test::writeFile(MoviesDir + "media3.avi", noise);

    for (const int at : {0, 300, 700, 950}) { // thousandths of the archive written
        SCOPED_TRACE(at);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ExamExport e(db);
            e.ArchiveStep = [at](qint64 done, qint64) {
                if (done >= at)
                    ::kill(::getpid(), SIGKILL);
                return true;
            };
            e.ExportExamen(out, int(pat), true, int(exa));
            std::_Exit(3); // the export ended without being killed
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EXPECT_EQ(norv::test::readFile(archive), earlier);
        onlyTheArchive();
    }
    // "Annuler" at the first step, and while the archive is written.
    for (const bool early : {true, false}) {
        ExamExport e(db);
        (early ? e.Progress : e.ArchiveStep) = [](qint64, qint64) { return false; };
        EXPECT_FALSE(e.Export(archive, int(pat), {int(exa)}, true));
        EXPECT_EQ(e.Error, "Exportation annulée.");
        EXPECT_EQ(norv::test::readFile(archive), earlier);
        onlyTheArchive();
    }

    // Written to the end, the new archive takes the earlier one's place and imports into a fresh
    // practice.
    exportTo(out);
    onlyTheArchive();
    EXPECT_GT(QFileInfo(archive).size(), noise.size()); // the new video travels, unpacked
    for (const char* table : {"Patient", "Examen", "Mesure", "Data", "Docs", "Bilan"})
        QSqlQuery(live).exec(QString("DELETE FROM %1").arg(table));
    QDir(MoviesDir).removeRecursively();
    IniName = "qoral.ini";
    ExamImport import(db);
    ASSERT_TRUE(import.Import(archive, false)) << import.Error.toStdString();
    EXPECT_EQ(import.ExamCount, 1);
    EXPECT_EQ(norv::test::readFile(MoviesDir + "media1.avi"), noise);
}

TEST_F(Archives, ExportRefusals)
{
    ExamExport e(db);
    EXPECT_EQ(e.ExportExamen(env.path("out"), 999, true, int(exa)), -2);
    EXPECT_EQ(e.ExportExamen(env.path("out"), int(pat), true, 999), -1);
    e.UserFilter = 4; // the patient belongs to user 3
    EXPECT_EQ(e.ExportExamen(env.path("out"), int(pat), true, int(exa)), -2);
    e.UserFilter.reset();
    EXPECT_FALSE(e.Export(env.path("out/x.zip"), int(pat), {int(exa)}, true));
    EXPECT_FALSE(QFileInfo::exists(env.path("out/x.zip")));
    EXPECT_EQ(ExamExport::DefaultName("DE LA TOUR", "Jean Marc"), "DE_LA_TOUR_Jean_Marc.NRV");
}

TEST_F(Archives, EntriesNeverLandOutsideTheFolder)
{
    // An archive made elsewhere, with names that climb out or name absolute paths.
    const QString archive = env.path("evil.NRV");
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_TRUE(z);
    const QByteArray password = ExchangePassword().toUtf8();
    for (const char* name : {"../escaped.txt", "/tmp/absolute-norv.txt", "sub/inner.txt", "..\\back.txt", "good.txt"}) {
        static const char text[] = "x";
        zip_source_t* s = zip_source_buffer(z, text, 1, 0);
        const zip_int64_t i = zip_file_add(z, name, s, 0);
        ASSERT_GE(i, 0) << name;
        zip_file_set_encryption(z, zip_uint64_t(i), ZIP_EM_TRAD_PKWARE, password.constData());
    }
    ASSERT_EQ(zip_close(z), 0);

    const QString folder = env.path("x/extract");
    QStringList names;
    ASSERT_TRUE(ExtractExchangeArchive(archive, folder, names));
    EXPECT_EQ(names, QStringList{"good.txt"});
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"good.txt"});
    EXPECT_FALSE(QFileInfo::exists(env.path("x/escaped.txt")));
    EXPECT_FALSE(QFileInfo::exists("/tmp/absolute-norv.txt"));

    // Without the scratch tables it is no exchange archive: refused with the message, which says why.
    ExamImport import(db);
    EXPECT_FALSE(import.Import(archive, true));
    EXPECT_EQ(env.boxes, QStringList{"Echec à l'importation !\r\rL'archive ne contient pas les tables d'échange."});
}

TEST_F(Archives, CoupledProgramsArchivesInTheLinkFolder)
{
    insert("Examen", {{"FK_Pat", pat}, {"DATE_EXA", "2026-12-12"}, {"Intitule", "Contrôle"}});
    TF_Data data;
    EXPECT_EQ(ExportExamsOfDay(int(pat), QDate(2026, 12, 12), data), 2);
    EXPECT_EQ(ExportExamsOfDay(int(pat), QDate(2026, 12, 13), data), 0);
    EXPECT_EQ(QDir(AppLinkFolder()).entryList({"*.NRV"}, QDir::Files).size(), 2);

    // The archive for an e-mail carries the practice's identity in the examination's note.
    ASSERT_TRUE(data.tPat.locate("PK_PAT", pat));
    ASSERT_TRUE(data.tExa.locate("PK_Exa", exa));
    const QString archive = ExportExamToLink(data);
    EXPECT_EQ(archive, AppLinkFolder() + QString("%1_%2.NRV").arg(pat).arg(exa));
    EXPECT_TRUE(QFileInfo(archive).size() > 0);
    EXPECT_TRUE(data.tExa.asString("Note").startsWith("Envoyé par "));
}
