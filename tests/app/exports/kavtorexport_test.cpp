// The folder export for other software: what "exportcfg.xml" selects, the names of the files, the
// folders made, and the outside program told.
#include "appenv.h"

#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/exports/linkedprograms.h"
#include "app/exports/exportcfg.h"
#include "app/exports/kavtorexport.h"
#include "platform/ini/inifile.h"
#include "support/testenv.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// Stands in for the drawing library: each drawing or export call is logged as text in call order,
// and a small dummy file is written so that tests can check both the calls and the folder.
struct DrawingLibrary : norv::test::FakeLibrary {
    QStringList calls;
    QList<int> emptyImages; // images where no foot has landed: the library writes no picture of them
    int images = 20;        // 0: the recording cannot be read
    bool SaveToFile(int, int image, int foot, int view, int w, int h, const QString& name) override
    {
        // Logged before the refusal below, so a picture the library declines to draw still appears
        // in calls.
        calls << QString("save %1 %2 %3 %4x%5").arg(image).arg(foot).arg(view).arg(w).arg(h);
        // Both refusals return the same false; only NbImg tells a recording without a foot on this
        // image (still 20) from one that cannot be read (0).
        if (emptyImages.contains(image) || images == 0)
            return false;
        norv::test::writeFile(name, "picture");
        return true;
    }
    int NbImg(int) override { return images; }
    int ExportMatrix(const QString& name, int foot, int format) override
    {
        calls << QString("matrix %1 %2").arg(foot).arg(format);
        norv::test::writeFile(name, "1;2");
        return 1;
    }
    int ExportAsAPD(const QString& name, int foot) override
    {
        calls << QString("apd %1").arg(foot);
        norv::test::writeFile(name, "apd");
        return 1;
    }
};

QByteArray item(const QString& name, const QString& children, const QString& enable = "1")
{
    // The three-argument arg() fills all places in one pass, so a percent sign in children is not
    // replaced again. children goes in unescaped because it holds XML elements.
    return QString("<item name=\"%1\" enable=\"%2\">%3</item>").arg(name, enable, children).toUtf8();
}

// Members are destroyed in reverse order, so scoped, which was given lib, goes before lib does.
// Keep lib declared above it.
struct KavtorExport : ::testing::Test {
    norv::test::AppEnv env;
    DrawingLibrary lib;
    std::unique_ptr<ScopedLibrary> scoped;
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    KavtorRecord record;

    void SetUp() override
    {
        env.write("qoral.ini", "[Main]\nOneShot=0\n");
        env.initDefine();
        scoped = std::make_unique<ScopedLibrary>(lib);
        // LinkPath is not a fixture member, so it is set again for each test; the trailing slash
        // belongs to the value.
        LinkPath = env.path("dest") + "/";
        QDir().mkpath(env.path("dest"));
        m.CurSlot = 1;
        m.Slots[1].Handle = 5;
        m.Slots[1].TypeMes = 'D';
        // Kept equal to the fake library's images. The images then run from 1 to 20, and 21 stands
        // for the maximum image.
        m.Slots[1].NbImages = 20;
        m.Slots[1].MesTime = "09:05:30";
        record.pkPat = 57;
        record.nom = "DURAND";
        record.prenom = "Anne";
        record.sexe = "m";
        record.examNote = "ligne 1\r\nligne 2";
    }
    void config(const QByteArray& body) { env.write("exportcfg.xml", "<export>" + body + "</export>"); }
    QStringList files(const QString& sub = {}) const
    {
        // Lists one folder without its subfolders, sorted by name with capitals before small
        // letters, so "MAT" comes before "car" in the expected lists.
        return QDir(env.path("dest") + sub).entryList(QDir::Files, QDir::Name);
    }
    TKavtorExport exporter()
    {
        // Built anew on each call, so a test changes record or the slot first and then calls this.
        // The null 3D picture is the default; a test that needs one replaces Picture3D.
        TKavtorExport e(m, record);
        e.Picture3D = [](int) { return QImage(); };
        return e;
    }
};

} // namespace

TEST(ExportConfig, ValuesAndTheirLimits)
{
    // Items are told by their attributes, not their tag: a and b both count, while plain, which
    // has none, does not, leaving two items.
    const auto r = ParseExportConfig(
        "<root><configuration><notify application=\"viewer\" msgid=\"1024\"/><delete>root</delete></configuration>"
        "<a name=\"static carto\" enable=\"1\"><x_res>1600</x_res><y_res>1200</y_res></a>"
        "<b name=\"static iso\" enable=\"true\"><file_ext></file_ext></b><plain>no attributes</plain></root>");
    ASSERT_TRUE(r.config);
    EXPECT_TRUE(r.config->notify);
    EXPECT_EQ(r.config->notifyApp, "viewer");
    EXPECT_EQ(r.config->notifyMsg, 1024);
    EXPECT_EQ(r.config->deleteMode, "root");
    ASSERT_EQ(r.config->items.size(), 2);
    // A size over the limit falls back to the default 400 rather than being cut to 1200; 1200
    // itself is accepted.
    EXPECT_EQ(r.config->items[0].xRes, 400); // above 1200
    EXPECT_EQ(r.config->items[0].yRes, 1200);
    EXPECT_TRUE(r.config->items[0].enabled);
    EXPECT_FALSE(r.config->items[1].enabled); // only exactly "1"
    EXPECT_EQ(r.config->items[1].ext, "xxx");
    EXPECT_TRUE(r.config->items[1].extInvalid);

    // Attributes by position: a wrong name leaves its value out.
    const auto swapped = ParseExportConfig("<r><configuration><notify msgid=\"5\" application=\"x\"/></configuration></r>");
    ASSERT_TRUE(swapped.config);
    EXPECT_EQ(swapped.config->notifyApp, "");
    EXPECT_EQ(swapped.config->notifyMsg, 0);

    // A size or image number that is not a number, or a notify with one attribute missing, refuses
    // the whole file. The XML is well formed, so syntax stays false, which keeps these cases apart
    // from broken XML.
    for (const char* bad : {"<r><i name=\"a\"><x_res>large</x_res></i></r>", "<r><i name=\"a\"><img_number>x</img_number></i></r>",
                            "<r><configuration><notify application=\"v\"/></configuration></r>"}) {
        const auto e = ParseExportConfig(bad);
        EXPECT_FALSE(e.config) << bad;
        EXPECT_FALSE(e.syntax) << bad;
    }
    EXPECT_TRUE(ParseExportConfig("<r><unclosed></r>").syntax);

    // 400,000 nested elements once overflowed the stack; deep nesting is refused as a syntax fault.
    const int depth = 400000;
    // Every tag is closed, about 2.8 MB in all (7 bytes for each of 400,000 levels), so depth is
    // the only reason to refuse it.
    const QByteArray deep = QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
    const auto refused = ParseExportConfig(deep);
    EXPECT_FALSE(refused.config);
    EXPECT_TRUE(refused.syntax);
}

TEST(ExportConfig, ImageRanges)
{
    struct Case {
        QString value;
        int first, last;
    };
    // With 21 as the maximum, 7 selects itself and "all" gives 1 to 21; 0 and 22 lie outside and
    // fall back to 21 instead of failing.
    for (const Case& c : {Case{"", 21, 21}, Case{"all", 1, 21}, Case{"7", 7, 7}, Case{"0", 21, 21}, Case{"22", 21, 21}}) {
        // Starting from 0, which no case expects, shows up a result that was never filled in.
        int first = 0, last = 0;
        EXPECT_TRUE(ImageRange(c.value, 21, first, last));
        EXPECT_EQ(first, c.first) << c.value.toStdString();
        EXPECT_EQ(last, c.last) << c.value.toStdString();
    }
}

TEST_F(KavtorExport, DynamicPicturesNamedByTimeFootAndImage)
{
    // Item names are case sensitive: "Dynamic iso" with a capital matches nothing, so no iso file
    // is expected below.
    config(item("dynamic carto", "<file_ext>bmp</file_ext>") + item("Dynamic iso", "<file_ext>bmp</file_ext>") +
           item("dynamic matrix", "<file_ext>txt</file_ext>"));
    exporter().ExportDynamic();
    EXPECT_EQ(files(), (QStringList{"090530_DL_MAT.txt", "090530_DL_car.bmp", "090530_DR_MAT.txt", "090530_DR_car.bmp"}));
    // The maximum image is number NbImages + 1; matrices with the comma separator for "txt".
    EXPECT_EQ(lib.calls, (QStringList{"save 21 1 1 400x400", "save 21 2 1 400x400", "matrix 1 1", "matrix 2 1"}));
    // One pair for the whole export, 0 and then 1, although two pictures were drawn.
    EXPECT_EQ(lib.switches, (QList<QPair<int, int>>{{16, 0}, {16, 1}}));

    QDir(env.path("dest")).removeRecursively();
    QDir().mkpath(env.path("dest"));
    config(item("dynamic impulse", "<file_ext>png</file_ext><img_number>all</img_number><x_res>1200</x_res>"));
    exporter().ExportDynamic();
    const QStringList all = files();
    // 21 images for each of two feet. Images 1 to 20 carry a three-digit number; the maximum image
    // has none, as in "090530_DR_imp.png".
    EXPECT_EQ(all.size(), 42);
    EXPECT_TRUE(all.contains("090530_DL_imp_001.png"));
    EXPECT_TRUE(all.contains("090530_DR_imp_020.png"));
    EXPECT_TRUE(all.contains("090530_DR_imp.png"));
    EXPECT_TRUE(lib.calls.contains("save 1 1 5 1200x400"));
}

TEST_F(KavtorExport, AnImageBeforeTheFootLandsGivesAnEmptyFootprint)
{
    // Only the drawing of image 3 is refused; the recording still reports 20 images, so a blank
    // white picture of the size asked takes its place.
    lib.emptyImages = {3};
    config(item("dynamic iso", "<file_ext>bmp</file_ext><img_number>3</img_number><x_res>300</x_res><y_res>200</y_res>"));
    TKavtorExport e = exporter();
    e.ExportDynamic();
    EXPECT_EQ(files(), (QStringList{"090530_DL_iso_003.bmp", "090530_DR_iso_003.bmp"}));
    EXPECT_EQ(e.Written.size(), 2);
    for (const QString& name : files()) {
        const QImage picture(env.path("dest/") + name);
        EXPECT_EQ(picture.size(), QSize(300, 200)) << name.toStdString();
        EXPECT_EQ(picture.pixel(150, 100), qRgb(255, 255, 255)) << name.toStdString();
    }
    // A recording that cannot be read gives no picture at all.
    QDir(env.path("dest")).removeRecursively();
    QDir().mkpath(env.path("dest"));
    lib.images = 0;
    e.ExportDynamic();
    EXPECT_TRUE(files().isEmpty());
    // The same exporter held two names after the first run, so Written starts afresh with each
    // export.
    EXPECT_TRUE(e.Written.isEmpty());
}

TEST_F(KavtorExport, PatientFileAndDatedFolders)
{
    config("<configuration><file_struct>date_patient_id</file_struct></configuration>" +
           item("patient dynamic", "") + item("patient", ""));
    exporter().ExportDynamic();
    const QString sub = "/" + QDate::currentDate().toString("yyMMdd") + "/57";
    // The two patient items leave a single file, in a folder named by the day and, inside it, one
    // named by pkPat.
    EXPECT_EQ(files(sub), QStringList{"090530.ini"});
    EXPECT_TRUE(lib.calls.isEmpty());
    const norv::IniFile ini(env.path("dest") + sub + "/090530.ini");
    EXPECT_EQ(ini.readString("Patient", "PatientId"), "57");
    EXPECT_EQ(ini.readString("Patient", "FirstName"), "DURAND");
    EXPECT_EQ(ini.readString("Patient", "LastName"), "Anne");
    EXPECT_EQ(ini.readString("Patient", "Sex"), "male");
    // The line break (CR and LF) is stored as a backslash and an n, so the note stays on one line
    // of the ini file.
    EXPECT_EQ(ini.readString("Exam", "Note"), "ligne 1\\nligne 2");

    // A name from the patient row is one folder, never a way out of the destination.
    record.nom = "../..";
    record.prenom = "x";
    config("<configuration><file_struct>date_patient_name</file_struct></configuration>" + item("patient", ""));
    exporter().ExportStatic();
    // Slashes become underscores before the two names are joined: "../.." and "x" give the single
    // folder ".._.._x".
    EXPECT_EQ(files("/" + QDate::currentDate().toString("yyMMdd") + "/.._.._x"), QStringList{"090530.ini"});
}

TEST_F(KavtorExport, StaticAndTrackItems)
{
    m.Slots[1].TypeMes = 'S';
    config("<configuration><delete>root</delete></configuration>" +
           item("static carto", "<file_ext>jpg</file_ext><x_res>1600</x_res><y_res>300</y_res>") +
           item("static apd", "") + item("static matrix", "<file_ext>csv</file_ext>") + item("track carto", ""));
    norv::test::writeFile(env.path("dest/kept.txt"), "a delete element is for dynamic exports");
    exporter().ExportStatic();
    EXPECT_EQ(files(), (QStringList{"090530_SL.apd", "090530_SR.apd", "090530_STA_MAT.csv", "090530_STA_car.jpg", "kept.txt"}));
    // Static pictures and matrices use foot 0 and give one file, while apd gives one per foot. The
    // width 1600 is over the limit and becomes 400; "csv" asks for matrix format 2 where "txt"
    // asks for 1.
    EXPECT_EQ(lib.calls, (QStringList{"save 1 0 1 400x300", "apd 1", "apd 2", "matrix 0 2"}));

    lib.calls.clear();
    lib.switches.clear();
    m.Slots[1].CurImage = 3;
    // A track picture takes its image and foot from the slot's current choice, hence "save 3 2"
    // below.
    m.Slots[1].FootSide = 2;
    QDir(env.path("dest")).removeRecursively();
    QDir().mkpath(env.path("dest"));
    config(item("track iso", "<file_ext>bmp</file_ext><x_res>800</x_res>") + item("static carto", "") +
           item("track 3d", ""));
    TKavtorExport track = exporter();
    // Only foot 0 gets an image here, so the 3D file below shows that the 3D view is asked for
    // foot 0 even with FootSide at 2.
    track.Picture3D = [](int foot) { return foot == 0 ? QImage(30, 20, QImage::Format_RGB32) : QImage(); };
    track.ExportTrack();
    // The width of 800 is not passed on: the library is asked for 1200 by the default height of
    // 400. The static item is left out of a track export.
    EXPECT_EQ(lib.calls, QStringList{"save 3 2 2 1200x400"});
    EXPECT_TRUE(lib.switches.isEmpty());
    // The walkway's 3D picture is written under its own item name.
    EXPECT_EQ(files(), (QStringList{"090530_TRK_3d.bmp", "090530_TRK_iso.bmp"}));
}

TEST_F(KavtorExport, DeleteEmptiesFilesOnlyAndUnreadableFileSaysSo)
{
    norv::test::writeFile(env.path("dest/old/a.bmp"), "old");
    norv::test::writeFile(env.path("outside.txt"), "kept");
    // The link sits inside the folder to be emptied but points outside it; following it would
    // remove outside.txt.
    QFile::link(env.path("outside.txt"), env.path("dest/link.txt"));
    config("<configuration><delete>root</delete></configuration>");
    // No item is enabled, so the deletion is all this export has to do. Files go at every depth,
    // while the folders that held them stay.
    exporter().ExportDynamic();
    EXPECT_TRUE(QFileInfo(env.path("dest/old")).isDir());
    EXPECT_FALSE(QFileInfo::exists(env.path("dest/old/a.bmp")));
    EXPECT_TRUE(QFileInfo::exists(env.path("outside.txt")));
    // The root of the disk and relative paths are refused, since emptying either could reach files
    // far from the destination.
    EXPECT_FALSE(TKavtorExport::EmptyFolder("/"));
    EXPECT_FALSE(TKavtorExport::EmptyFolder("relative"));

    env.write("exportcfg.xml", "<export><broken></export>");
    exporter().ExportStatic();
    EXPECT_EQ(env.boxes, QStringList{"Syntax Error; File: " + env.path("exportcfg.xml")});

    // Without the file a dynamic export does nothing at all.
    QFile::remove(env.path("exportcfg.xml"));
    // Earlier exports in this test may have left entries, so the list is cleared to show that this
    // one does not touch even the switch.
    lib.switches.clear();
    exporter().ExportDynamic();
    EXPECT_TRUE(lib.switches.isEmpty());
}

TEST_F(KavtorExport, NotifyReachesWindowsWhoseNameHoldsTheApplication)
{
    QLocalServer viewer, other;
    // The match ignores case and accepts part of a title: "viewer" is found in "Image VIEWER 2"
    // but not in "Other program".
    ASSERT_TRUE(viewer.listen(OutsideWindowServer("Image VIEWER 2")));
    ASSERT_TRUE(other.listen(OutsideWindowServer("Other program")));
    config("<configuration><notify application=\"viewer\" msgid=\"1024\"/></configuration>");
    exporter().ExportStatic();
    ASSERT_TRUE(norv::test::waitFor([&] { return viewer.hasPendingConnections(); }));
    QLocalSocket* s = viewer.nextPendingConnection();
    // Also stops when the sender disconnects, so a short message fails at the size check at once
    // instead of waiting out the time limit.
    ASSERT_TRUE(norv::test::waitFor([&] { return s->bytesAvailable() >= 12 || s->state() != QLocalSocket::ConnectedState; }));
    // This local hides the fixture's patient record for the rest of the test. The message is 12
    // bytes, starting with msgid in little-endian order.
    const QByteArray record = s->readAll();
    ASSERT_EQ(record.size(), 12);
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(record.constData()), 1024u);
    EXPECT_FALSE(other.hasPendingConnections());
    EXPECT_FALSE(TKavtorExport::NotifyApplication("", 1024));
}
