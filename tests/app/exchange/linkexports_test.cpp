// The files handed to outside programs: the patient description, the media names, the folder
// clearing, the CSV import file and the start of an outside program.
#include "appenv.h"

#include "app/core/dates.h"
#include "app/core/define.h"
#include "app/data/datamodule.h"
#include "app/core/mesures.h"
#include "app/exchange/brandlinkexport.h"
#include "app/exchange/linkexports.h"
#include "app/exports/linkfiles.h"
#include "app/exports/linkpatient.h"
#include "app/pages/graphes/graph.h"
#include "app/reports/print.h"
#include "app/reports/reportlibrary.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/ini/inifile.h"
#include "support/testenv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace norv::app;
using norv::IniFile;
using norv::db::Table;

namespace {

// Every field but the examination number and title is fixed, so two calls describe two
// examinations of one patient, and a difference between two files written from them can only come
// from those two values.
TLinkPatient patient(int exam, const QString& title)
{
    TLinkPatient p;
    p.pkPat = 12;
    p.flag1 = 4711;
    p.nom = "DURAND";
    p.prenom = "Anne";
    p.birth = QDate(1980, 5, 1);
    p.poids = "60";
    p.pkExa = exam;
    p.title = title;
    // Written as it stands, this note would open a second [Patient] section and give Nom another
    // value. The writer has to bring it down to one line, which the check of [Exam] Note below
    // spells out.
    p.examNote = "première ligne\r\n[Patient]\r\nNom=INTRUS";
    p.pkMes = 301;
    p.hour = QTime(10, 15, 0);
    // Four different numbers, so that swapped axes, or a count written in the place of a size,
    // would show: NbSensorsX must read 64 and SizeSensorY 0.75.
    p.plate = TLinkPatient::Plate{64, 48, 0.5, 0.75};
    return p;
}

TEST(LinkPatient, ExaminationSectionsAddUpAndNotesStayOneLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("patient.ini");
    // A section of another origin is there before the first write. It must survive both, since the
    // writer adds to an existing file instead of starting a new one.
    norv::test::writeFile(path, "[Autre]\nCle=garde\n");
    ASSERT_TRUE(WriteLinkPatientIni(path, patient(40, "Bilan initial")));
    ASSERT_TRUE(WriteLinkPatientIni(path, patient(41, "Contrôle")));
    const IniFile ini(path);
    EXPECT_EQ(ini.readString("Autre", "Cle"), "garde");
    EXPECT_EQ(ini.readString("40", "TitreExamen"), "Bilan initial");
    EXPECT_EQ(ini.readString("41", "TitreExamen"), "Contrôle");
    // The numbered sections add up, while [Exam] is shared and overwritten: after examinations 40
    // and 41 it names 41, the last one written.
    EXPECT_EQ(ini.readString("Exam", "IDExam"), "41");
    EXPECT_EQ(ini.readString("Patient", "Nom"), "DURAND");
    // CleUnique comes from flag1 (4711) and not from pkPat (12); the two differ here so that a
    // mix-up fails.
    EXPECT_EQ(ini.readString("Patient", "CleUnique"), "4711");
    EXPECT_EQ(ini.readString("Patient", "DateNaissance"), "01/05/1980");
    // Each CR LF pair becomes the two characters backslash and n, so "[Patient]" ends up in the
    // middle of a value, where an INI reader does not take it for a section header.
    EXPECT_EQ(ini.readString("Exam", "Note"), "première ligne\\n[Patient]\\nNom=INTRUS");
    EXPECT_EQ(ini.readString("Measurement", "Hour"), "10:15:00");
    EXPECT_EQ(ini.readString("Measurement", "NbSensorsX"), "64");
    EXPECT_EQ(ini.readString("Measurement", "SizeSensorY"), "0.75");
    // No video for this brand: neither key.
    EXPECT_FALSE(ini.valueExists("Measurement", "VideoLeft"));
}

// Sets up the settings without a database. Tests that need the patient table use LinkData below,
// which runs this SetUp as one step of its own.
struct LinkExports : ::testing::Test {
    norv::test::AppEnv env;
    void SetUp() override
    {
        // The settings go to disk before initDefine, because ExtDir is worked out from the Dir
        // entry: "ext" becomes the test folder followed by "ext/".
        env.write("qoral.ini", "[Main]\nOneShot=0\n[External]\nDir=ext\n");
        env.initDefine();
    }
};

TEST_F(LinkExports, OutsidePictureNames)
{
    // The extension of the names comes from this global, so the test sets it itself instead of
    // relying on what an earlier test left there.
    ImgExt = ".bmp";
    // The letter chooses the prefix, and the three numbers follow in the order given, joined by
    // underscores: 'C', 12, 40, 301 gives COU_12_40_301.
    EXPECT_EQ(OutsidePictureName('C', 12, 40, 301), ExtDir + "COU_12_40_301.bmp");
    EXPECT_EQ(OutsidePictureName('S', 1, 2, 3), ExtDir + "STA_1_2_3.bmp");
    // A letter without a prefix of its own still gives a usable name: "no" runs straight into the
    // first number, with no underscore between them.
    EXPECT_EQ(OutsidePictureName('X', 1, 2, 3), ExtDir + "no1_2_3.bmp");
    EXPECT_EQ(ExtDir, env.dir() + "ext/"); // a relative folder of the settings is the program's
}

TEST_F(LinkExports, ClearFolderDeletesOnlyWhatItMade)
{
    // An empty path, a relative one and the root, written with one slash or two, are refused
    // before anything is deleted. Clearing such a folder could reach files that have nothing to do
    // with the exports.
    for (const QString& refused : {QString(), QString("relative/folder"), QString("/"), QString("//")})
        EXPECT_FALSE(ClearFolder(refused)) << refused.toStdString();

    const QString folder = env.path("import");
    QDir().mkpath(folder);
    norv::test::writeFile(folder + "/ours.ini", "x");
    norv::test::writeFile(folder + "/theirs.txt", "y");
    norv::test::writeFile(env.path("outside.txt"), "z");
    // Deletion goes by this list of names, not by what the folder holds. Of the three, one exists,
    // one climbs out of the folder and one was never written: only the first may be deleted, and
    // the missing one must not turn the result into a failure.
    NoteMadeFiles(folder, {"ours.ini", "../outside.txt", "gone.dat"});
    EXPECT_TRUE(ClearFolder(folder));
    EXPECT_FALSE(QFileInfo::exists(folder + "/ours.ini"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/theirs.txt"));
    EXPECT_TRUE(QFileInfo::exists(env.path("outside.txt")));

    // A link put in the place of a file made here is not followed.
    NoteMadeFiles(folder, {"ours.ini"});
    // QFile::link takes the target first and the link's name second, so ours.ini now points at
    // outside.txt. Deleting through the link would remove a file outside the folder.
    QFile::link(env.path("outside.txt"), folder + "/ours.ini");
    EXPECT_TRUE(ClearFolder(folder));
    EXPECT_TRUE(QFileInfo::exists(env.path("outside.txt")));
}

// With the data module on a practice of one patient.
struct LinkData : LinkExports {
    // The fixture owns the module; the global F_Data is a bare pointer to it and must never
    // outlive it.
    std::unique_ptr<TF_Data> data;
    // The order matters: the practice is created and its patient posted, the connection closed,
    // the settings read, and only then is the data module built on top of them.
    void SetUp() override
    {
        env.makeDatabase();
        {
            // The inner block ends the life of this Table before closeConnection is called for the
            // folder it works on.
            Table pat(env.path("DATA"), "Patient");
            ASSERT_TRUE(pat.open() && pat.append());
            pat.setValue("NOM", "DURAND");
            pat.setValue("PRENOM", "Anne");
            pat.setValue("BIRTHDT", QDate(1980, 5, 1));
            pat.setValue("SEXE", "F");
            pat.setValue("POIDS", "60");
            ASSERT_TRUE(pat.post());
        }
        norv::db::closeConnection(env.path("DATA"));
        // GoogleTest calls only the most derived SetUp, so the base one has to be called by hand
        // or the settings would not be loaded.
        LinkExports::SetUp();
        data = std::make_unique<TF_Data>();
        F_Data = data.get();
        // Puts the table on its only record. The exports describe the current patient, so without
        // this step there would be no DURAND to find in the files.
        ASSERT_TRUE(data->tPat.first());
    }
    void TearDown() override
    {
        // The global is cleared before the module is destroyed, so that nothing can reach a freed
        // object through it.
        F_Data = nullptr;
        data.reset();
    }
};

TEST_F(LinkData, MediaNames)
{
    struct Case {
        QString file;
        bool video;
        char kind;
        QString left, right, image;
    };
    // The 'D' video ending in _0 stands for two files, one per foot, with _L and _R in the place
    // of _0. The other video keeps its name and goes under the left key alone, and a picture goes
    // to ImgName only.
    for (const Case& c : {Case{"ABCDEF_0.avi", true, 'D', "ABCDEF_L.avi", "ABCDEF_R.avi", ""},
                          Case{"video.avi", true, 'S', "video.avi", "", ""},
                          Case{"/ext/STA_1_2_3.bmp", false, 'S', "", "", "/ext/STA_1_2_3.bmp"}}) {
        WriteLinkMediaNames(c.file, c.video, c.kind, *data);
        // All the cases write the same patient.ini, so a key left from the case before would show:
        // ABCDEF_R.avi has to be gone once video.avi is written.
        const IniFile ini(ExtDir + "patient.ini");
        EXPECT_EQ(ini.readString("Measurement", "VideoPodoLeft"), c.left) << c.file.toStdString();
        EXPECT_EQ(ini.readString("Measurement", "VideoPodoRight"), c.right) << c.file.toStdString();
        EXPECT_EQ(ini.readString("Measurement", "ImgName"), c.image) << c.file.toStdString();
        EXPECT_EQ(ini.readString("Patient", "Nom"), "DURAND");
    }
}

TEST_F(LinkData, ImportCsv)
{
    // The environment belongs to the whole process. The value is kept here and put back at the
    // end, or later tests would use a temporary folder that belongs to this one.
    const QByteArray tmp = qgetenv("TMPDIR");
    QDir().mkpath(env.path("tmp"));
    qputenv("TMPDIR", env.path("tmp").toUtf8());
    const QString path = ImportCsvPath();
    EXPECT_TRUE(path.startsWith(env.path("tmp")));
    // A missing import file is refused with a message that names it; the append expects the file
    // to be there already.
    EXPECT_FALSE(AppendImportCsv(*data));
    EXPECT_EQ(env.boxes, QStringList{path + " : Le fichier n'existe pas."});

    // An empty file gets the header first; a file with lines only the patient's line.
    norv::test::writeFile(path, "");
    ASSERT_TRUE(AppendImportCsv(*data));
    ASSERT_TRUE(AppendImportCsv(*data));
    // The age is computed by the program's own function, since a fixed number would be wrong after
    // the patient's next birthday.
    const QString age = QString::number(AgeFromBirthDate(QDate(1980, 5, 1)));
    // Read against the header: SEXE "F" becomes 1, PID is left blank, and Height is 0 because the
    // record was given none. The line is Latin-1 and ends in CR LF.
    const QByteArray line = ("DURAND;Anne;1;" + age + ";" + QDate(1980, 5, 1).toString(ShortDateFormat) + ";;0;60\r\n").toLatin1();
    EXPECT_EQ(norv::test::readFile(path).toStdString(), "Name;Firstname;Gender;Age;DoB;PID;Height;Weight\r\n" + (line + line).toStdString());
    // qgetenv gives an empty array for an absent variable, so in that case the variable is removed
    // again and not left defined with an empty value.
    if (tmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);
}

// The library's pictures and matrices, written as small files.
struct PictureLibrary : norv::test::FakeLibrary {
    // One entry per picture in the order of the calls (image, foot, size, file name), so that a
    // test can check the sequence as well as the files.
    QStringList saved;
    // The answer ExportMatrixDyn will give. Zero or less plays a failing export, which writes no
    // file.
    int matrices = 1;
    bool SaveToFile(int, int image, int foot, int, int w, int h, const QString& name) override
    {
        saved << QString("%1 %2 %3x%4 %5").arg(image).arg(foot).arg(w).arg(h).arg(QFileInfo(name).fileName());
        norv::test::writeFile(name, "picture");
        return true;
    }
    int ExportMatrixDyn(std::uint8_t format) override
    {
        // Format 2 writes DynLF.dat and any other DynLF.txt, so the name of the file tells which
        // format the caller passed on.
        if (matrices > 0)
            norv::test::writeFile(AppLinkFolder() + (format == 2 ? "DynLF.dat" : "DynLF.txt"), "1 2 3");
        return matrices;
    }
};

TEST_F(LinkData, BrandExportOfADynamicMeasurement)
{
    PictureLibrary lib;
    // Declared after lib, so it is destroyed first and the program never holds a library that is
    // already gone.
    norv::app::ScopedLibrary scoped(lib);
    ImgExt = ".bmp";
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    // Only the current slot is filled. Its two images, taken for both feet, make the four pictures
    // expected below.
    m.CurSlot = 1;
    m.Slots[1].TypeMes = 'D';
    m.Slots[1].NbImages = 2;
    m.Slots[1].Handle = 7;
    // Files left by an earlier export go; a file of another program stays.
    norv::test::writeFile(ExtDir + "DynRF_0009.bmp", "old");
    // Noting the name is what marks the old picture as the program's own; theirs.txt is not noted
    // and therefore has to stay.
    NoteMadeFiles(ExtDir, {"DynRF_0009.bmp"});
    norv::test::writeFile(ExtDir + "theirs.txt", "kept");

    // The dynamic report has no layout: the export says it failed, and keeps what it wrote.
    EXPECT_FALSE(ExportForBrandLink(*data, m));
    EXPECT_EQ(env.boxes, QStringList{"Echec à l'exportation !"});
    // Image by image, foot 2 (DynRF) comes before foot 1 (DynLF), with the image number padded to
    // four digits.
    EXPECT_EQ(lib.saved, (QStringList{"1 2 400x400 DynRF_0001.bmp", "1 1 400x400 DynLF_0001.bmp",
                                      "2 2 400x400 DynRF_0002.bmp", "2 1 400x400 DynLF_0002.bmp"}));
    // Left in place, this picture would pass for a ninth image of a measurement that has two.
    EXPECT_FALSE(QFileInfo::exists(ExtDir + "DynRF_0009.bmp"));
    EXPECT_TRUE(QFileInfo::exists(ExtDir + "theirs.txt"));
    EXPECT_TRUE(QFileInfo::exists(ExtDir + "patient.ini"));
    EXPECT_TRUE(QFileInfo::exists(ExtDir + "DynLF.dat")); // the matrices, copied from the link folder
    // Display switch 16 off for the pictures, on again after.
    EXPECT_EQ(lib.switches, (QList<QPair<int, int>>{{16, 0}, {16, 1}}));
}

// Results and pictures for the reports, every picture filled.
struct ReportPictures : ReportLibrary {
    bool Result(int, int, int, NBResultRec& r) override
    {
        // The same three figures for any request, so the reports have numbers to print without a
        // real measurement.
        r = {80.0f, 600.0f, 200.0f};
        return true;
    }
    // These are printf formats: "%3.1f" prints 80 as 80.0, and "%5.0f" pads 600 to five
    // characters.
    QString SurfFormat() override { return "%3.1f"; }
    QString PressureFormat() override { return "%5.0f"; }
    void IsoSetPc(std::uint8_t, std::uint8_t, std::uint8_t) override {}
    QImage FootPicture(int, int, int, int, QSize size) override
    {
        QImage i(size, QImage::Format_RGB32);
        i.fill(Qt::darkGreen);
        return i;
    }
    QImage ColourScale(QSize size, int) override { return QImage(size, QImage::Format_RGB32); }
};

TEST_F(LinkData, BrandExportWritesTheReportOfEachKindAndTheForcesGraphOfADynamicOne)
{
    PictureLibrary lib;
    norv::app::ScopedLibrary scoped(lib);
    ReportPictures pictures;
    TF_Print print;
    print.Library = &pictures;
    // The global points at a local object, so it is set back to null at the end of the test,
    // before print is destroyed.
    F_Print = &print;
    ImgExt = ".bmp";
    // Each list needs at least one name: the loop takes the first of every other kind and checks
    // that it is absent.
    const struct {
        char kind;
        QString report;
        QStringList pictures; // written only for this kind
    } cases[] = {
        {'P', "POS_Report.pdf", {"Pos_0001.bmp"}},
        {'D', "DYN_Report.pdf", {"GRAPH_Left.jpg", "GRAPH_Right.jpg", "DynLF_0001.bmp"}},
        {'T', "TRK_Report.pdf", {"Trk_0001.bmp"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
        m.CurSlot = 1;
        for (int s : {1, 2}) {
            m.Slots[std::size_t(s)].TypeMes = c.kind;
            m.Slots[std::size_t(s)].NbImages = 1;
            m.Slots[std::size_t(s)].Handle = 7;
        }
        TfmGraph graph;
        // The graph keeps to the slots of m, so both are made afresh in each pass, and graph,
        // declared later, is destroyed first.
        graph.Attach(&m);
        // The stand-in library draws no 3D view, so the export reports a failure; the report and the
        // pictures are written all the same.
        ExportForBrandLink(*data, m, &graph);
        // The size is tested and not mere existence, because a PDF that was opened and never drawn
        // would exist too.
        EXPECT_GT(QFileInfo(ExtDir + c.report).size(), 1000) << c.report.toStdString();
        for (const QString& name : c.pictures)
            EXPECT_GT(QFileInfo(ExtDir + name).size(), 0) << name.toStdString();
        if (c.kind == 'D') // drawn at a readable size although the graphs page never showed
            EXPECT_GE(QImage(ExtDir + "GRAPH_Left.jpg").width(), 600);
        // The passes share one folder, so each must clear what the one before left: in the 'D'
        // pass, POS_Report.pdf and Pos_0001.bmp have to be gone. In the first pass the check holds
        // by itself.
        for (const auto& other : cases)
            if (other.kind != c.kind) {
                EXPECT_FALSE(QFileInfo::exists(ExtDir + other.report)) << "the earlier export's report is gone";
                EXPECT_FALSE(QFileInfo::exists(ExtDir + other.pictures.first()));
            }
    }
    F_Print = nullptr;
}

TEST_F(LinkData, MatrixExportKeepsTheCadCamFormat)
{
    PictureLibrary lib;
    norv::app::ScopedLibrary scoped(lib);
    ExtFormat = 1;
    lib.matrices = -1;
    // A failed export hands the library's answer back unchanged, shows "Echec... " and stops
    // before patient.ini is written.
    EXPECT_EQ(ExportLinkMatrices(false, *data), -1);
    EXPECT_FALSE(QFileInfo::exists(AppLinkFolder() + "patient.ini"));
    lib.matrices = 1;
    // With ExtFormat at 1 the first call reports Decimal. The call with true switches to Ascii,
    // and the last call, with false again, still reports Ascii: the switch lasts beyond its own
    // call.
    ExportLinkMatrices(false, *data);
    ExportLinkMatrices(true, *data);
    ExportLinkMatrices(false, *data);
    EXPECT_EQ(env.boxes, (QStringList{"Echec... ", "Opération réussie... (Decimal)", "Opération réussie... (Ascii)",
                                      "Opération réussie... (Ascii)"}));
    EXPECT_EQ(IniFile(AppLinkFolder() + "patient.ini").readString("Patient", "Nom"), "DURAND");
    // The fake library writes this file for format 2 only, so its presence shows that the format
    // reached the library and not just the message.
    EXPECT_TRUE(QFileInfo::exists(AppLinkFolder() + "DynLF.dat"));
    // ExtFormat is a global changed by the calls above; it goes back to 1 so the next test does
    // not inherit the switch.
    ExtFormat = 1;
}

TEST_F(LinkExports, OutsideProgramStartsWithItsDescriptionAsOneArgument)
{
    const QString out = env.path("args.txt");
    const QString exe = env.path("Posturo/kelvaro");
    QDir().mkpath(env.path("Posturo"));
    // The script prints the number of its arguments and then each one, with a bar after each. It
    // writes to a .tmp file and renames it, so the waiting loop below cannot read a half-written
    // result.
    norv::test::writeFile(exe, "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" + out.toUtf8() + ".tmp\"\nmv \"" +
                                   out.toUtf8() + ".tmp\" \"" + out.toUtf8() + "\"\n");
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The program's path has a backslash and the import folder a space. Both are relative, and
    // must come out as paths in the test folder with forward slashes.
    env.write("qoral.ini", "[Gostavel]\nExePath=Posturo\\kelvaro\nImportPath=Posturo/Import dossier\n");
    const TKelvaro k = ReadKelvaroPaths();
    EXPECT_EQ(k.exePath, exe);
    PrepareKelvaroImport(k);
    EXPECT_TRUE(QFileInfo(k.importPath).isDir());

    // Through a shell, this name would be cut at the spaces and the semicolon would start a second
    // command. It has to arrive as plain text.
    ASSERT_TRUE(StartKelvaro(k, "stab; rm -rf x"));
    // The program runs on its own after the start, so its result is polled for, up to ten seconds,
    // instead of being expected at once.
    QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(out) && !deadline.hasExpired())
        QThread::msleep(10);
    // "1|" is the argument count; the only argument follows, made of the import folder, the name
    // and ".ini", with spaces and semicolon intact.
    EXPECT_EQ(norv::test::readFile(out), "1|" + (k.importPath + "/stab; rm -rf x.ini|").toUtf8());

    // Emptied so that the count below covers the failed start alone.
    env.boxes.clear();
    EXPECT_FALSE(StartKelvaro({env.path("missing"), k.importPath}, "b"));
    ASSERT_EQ(env.boxes.size(), 1);
    EXPECT_TRUE(env.boxes[0].startsWith("Impossible de démarrer le programme : "));
}

} // namespace
