// The morphology window over a practice folder of its own: footprints made and registered once,
// points placed, kept and printed; and the blueprint import beside it.
#include "appenv.h"

#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/reports/derksreport.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"
#include "app/tools/derks/derks.h"
#include "app/tools/derks/selblueprint.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPlainTextEdit>
#include <QLabel>
#include <QProcess>
#include <QSlider>
#include <QToolButton>

using namespace norv::app;

namespace {

// The library draws each foot as an ellipse; centring is counted.
struct FootLibrary : norv::test::FakeLibrary {
    int centred = 0;
    QList<int> drawnFeet;
    int Center(int, int) override
    {
        ++centred;
        return 1;
    }
    QImage Picture(int, int, int foot, int, int width, int height) override
    {
        drawnFeet << foot;
        QImage p(width, height, QImage::Format_RGB32);
        p.fill(Qt::white);
        QPainter painter(&p);
        painter.setBrush(foot == 1 ? Qt::blue : Qt::darkGreen);
        painter.drawEllipse(QRect(width / 3, height / 8, width / 3, height * 3 / 4));
        return p;
    }
};

class Derks : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.makeDatabase();
        database = env.path("DATA");
        AppDir = env.dir();
        AttachedDir = env.path("DOCS/");
        out = QDir(QCoreApplication::applicationDirPath()).filePath("derks");
        QDir().mkpath(out);
        m.Slots[3].Handle = 41;
        m.Slots[3].TypeMes = 'D';
        m.Slots[3].CurImage = 12;
        m.Slots[3].PkPat = 5;
        m.Slots[3].PkExa = 6;
        m.Slots[3].PkMes = 7;
        m.CurSlot = 3; // the measurement drawn is not the one in slot 1
    }
    void TearDown() override
    {
        TfmDerks::Driver = {};
        TfmSelBluePrint::Driver = {};
        norv::db::closeConnection(database);
    }
    int rows(int type)
    {
        norv::db::Query q(database, "select count(*) from Docs where FK_PAT = 5 and FK_EXA = 6 and FK_MES = 7 and TYPE = ?");
        q.setParams({type});
        return q.open() ? q.value(0).toInt() : -1;
    }
    // Clicks the seventeen points of a plausible foot, answering the save question with `answer`.
    static void placeAll(TfmDerks& w)
    {
        for (int n = 1; n <= kDerksPoints; ++n)
            w.PlacePoint(QPoint(200 + (n * 37) % 200, 60 + n * 28));
    }

    norv::test::AppEnv env;
    FootLibrary lib;
    ScopedLibrary scoped{lib};
    QString database, out;
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

} // namespace

TEST_F(Derks, FootprintsAreMadeOnceAndNamedAfterTheMeasurementDrawn)
{
    {
        TfmDerks w(m, database);
        w.ShowModal();
        EXPECT_EQ(w.Keys.Pat, 5);
        EXPECT_FALSE(w.Footprints[1].isNull());
        EXPECT_EQ(w.Footprints[1].size(), QSize(600, 600));
        EXPECT_EQ(w.Footprints[1].pixelColor(300, 300), QColor(Qt::blue));
        EXPECT_EQ(w.Footprints[2].pixelColor(300, 300), QColor(Qt::darkGreen));
        EXPECT_EQ(w.resMemo->toPlainText(), QString::fromUtf8("Résultats Pied Gauche"));
        EXPECT_TRUE(w.Set.Empty());
    }
    EXPECT_EQ(lib.centred, 1);
    EXPECT_EQ(lib.drawnFeet, (QList<int>{1, 2}));
    EXPECT_TRUE(QFile::exists(AttachedDir + "L_5_6_7.bmp"));
    EXPECT_TRUE(QFile::exists(AttachedDir + "R_5_6_7.bmp"));
    EXPECT_EQ(rows(99), 2);
    // The row names its file within the attachments folder, so a moved practice folder still finds it.
    norv::db::Query q(database, "select CHEMIN, NOM from Docs where TYPE = 99 order by PK_COURRIER");
    ASSERT_TRUE(q.open());
    EXPECT_EQ(q.asString("CHEMIN"), "L_5_6_7.bmp");
    EXPECT_EQ(q.asString("NOM"), "L_5_6_7.bmp");

    // Opened again, the documents are used: nothing is drawn or registered twice.
    TfmDerks again(m, database);
    again.ShowModal();
    EXPECT_EQ(lib.drawnFeet.size(), 2);
    EXPECT_EQ(rows(99), 2);
    EXPECT_FALSE(again.Footprints[2].isNull());
}

TEST_F(Derks, AFootprintThatCannotBeMadeSaysSo)
{
    m.Slots[3].Handle = 0;
    TfmDerks w(m, database);
    w.ShowModal();
    EXPECT_EQ(env.boxes.last(), "Impossible de charger l'empreinte !!!!");
    EXPECT_TRUE(w.Footprints[1].isNull());
    w.PlacePoint({10, 10});
    EXPECT_EQ(w.Set.Count, 0);
}

TEST_F(Derks, PointsArePlacedKeptAndReopened)
{
    {
        TfmDerks w(m, database);
        w.ShowModal();
        // Printing before the seventeenth point is refused.
        w.btPrint->click();
        EXPECT_EQ(env.boxes.last(), "Le calcul Derks n'est pas fait");
        for (int n = 1; n <= 12; ++n)
            w.PlacePoint(QPoint(200 + (n * 37) % 200, 60 + n * 28));
        EXPECT_EQ(w.lPoint->text(), "12/17");
        w.PlacePoint({300, 420});
        // The thirteenth point brings P11-P12 and not yet P13-(E).
        EXPECT_TRUE(w.Results().last().contains("P11-P12")) << w.Results().join('|').toStdString();
        w.btSkip->click(); // P14 has no place
        EXPECT_FALSE(w.Set.P(14));
        EXPECT_EQ(w.Set.Count, 14);
        env.confirmAnswer = norv::ui::Yes;
        for (int n = 15; n <= 17; ++n)
            w.PlacePoint(QPoint(250 + n, 400 + n * 5));
        EXPECT_EQ(env.boxes.last(), "Cliquer Oui pour enregistrer le calcul, ou Non pour recommencer");
        EXPECT_EQ(w.lPoint->text(), "17/17");
        EXPECT_TRUE(w.Set.Complete()) << "saved, the set stays complete and can be printed";
        EXPECT_FALSE(w.tmBlink->isActive());
        EXPECT_FALSE(w.Results().join('|').contains("P14-(E)")) << "the skipped point gives no length";
        EXPECT_TRUE(w.Results().join('|').contains("P16-(H)"));

        // The print: the box with its construction, and the lengths without the memo's first two lines.
        HeaderFacts header;
        header.practice.name = "Cabinet du Parc";
        header.patient.nom = "MARTIN";
        Report r = *MakeReport("ppDerks");
        PrepareDerksReport(r, header, w.BoxPicture(), w.Results());
        EXPECT_EQ(r.paper().size.id(), QPageSize::A4);
        EXPECT_TRUE(r.item("ppMemo1").text.startsWith("Longueur P1-P3: "));
        EXPECT_EQ(r.item("ppMemo1").text.count('\n'), w.Results().size() - 3);
        EXPECT_EQ(r.item("ppFoot").image.pixelColor(300, 300), QColor(Qt::blue));
        EXPECT_EQ(r.item("ppDerksPatNom").text, "MARTIN");
        w.BoxPicture().save(QDir(out).filePath("derks_box.png"));
        const QString pdf = QDir(out).filePath("derks_report.pdf");
        ASSERT_TRUE(WritePdf(r, pdf));
        QProcess text;
        text.start("pdftotext", {pdf, "-"});
        if (text.waitForFinished(20000) && text.exitCode() == 0) {
            const QString printed = QString::fromUtf8(text.readAllStandardOutput());
            EXPECT_TRUE(printed.contains("Derks Calculations"));
            EXPECT_TRUE(printed.contains("P16-(H)"));
        }
    }
    // Reopened: complete at once with its lengths, the skipped point still absent.
    TfmDerks w(m, database);
    w.ShowModal();
    EXPECT_TRUE(w.Set.Complete());
    EXPECT_FALSE(w.Set.P(14));
    EXPECT_EQ(w.Results().size(), 2 + 11);
    EXPECT_FALSE(w.tmBlink->isActive());
    // The right foot has nothing yet; the left foot's file section is untouched.
    w.btRightfoot->click();
    EXPECT_EQ(w.Foot, 2);
    EXPECT_TRUE(w.Set.Empty());
    EXPECT_EQ(w.resMemo->toPlainText(), QString::fromUtf8("Résultats Pied Droit"));
}

TEST_F(Derks, NoStartsAgainAndAPartSetIsKeptAsAPart)
{
    TfmDerks w(m, database);
    bool blinking = false;
    TfmDerks::Driver = [&](TfmDerks& d) { blinking = d.tmBlink->isActive(); };
    w.ShowModal();
    EXPECT_TRUE(blinking) << "the guide shows the first point";
    env.confirmAnswer = norv::ui::No;
    placeAll(w);
    EXPECT_TRUE(w.Set.Empty()) << "Non (recommencer) clears the set";
    EXPECT_FALSE(QFile::exists(DerksPointsFile(5, 6, 7)));
    EXPECT_TRUE(w.tmBlink->isActive());

    // Five points placed: changing feet asks, and a no keeps the left foot and its points.
    for (int n = 1; n <= 5; ++n)
        w.PlacePoint(QPoint(100 + n * 20, 100 + n * 40));
    env.confirmAnswer = norv::ui::Cancel;
    w.btRightfoot->click();
    EXPECT_EQ(env.boxes.last(), "Calcul en cours. Voulez vous continuer ?");
    EXPECT_EQ(w.Foot, 1);
    EXPECT_EQ(w.Set.Count, 5);
    EXPECT_TRUE(w.btLeftfoot->isChecked());
    // Saved and left as five points, it reopens as five points still to be completed.
    env.confirmAnswer = norv::ui::Ok;
    w.btSave->click();
    TfmDerks again(m, database);
    again.ShowModal();
    EXPECT_EQ(again.Set.Count, 5);
    EXPECT_FALSE(again.Set.Complete());
    EXPECT_EQ(again.lPoint->text(), "5/17");
    // Start again asks before it clears.
    again.btStart->click();
    EXPECT_EQ(env.boxes.last(), QString::fromUtf8("Le calcul existant va être effacé"));
    EXPECT_TRUE(again.Set.Empty());
}

TEST_F(Derks, ABlueprintIsFramedSavedAndOverlaid)
{
    // A 2000 x 1000 photograph: a white page with a red square.
    QImage photo(2000, 1000, QImage::Format_RGB32);
    photo.fill(Qt::white);
    QPainter(&photo).fillRect(QRect(900, 400, 200, 200), Qt::red);
    const QString jpg = env.path("scans/pied.jpg");
    QDir().mkpath(env.path("scans"));
    ASSERT_TRUE(photo.save(jpg, "JPEG", 95));
    const QString bad = env.path("scans/faux.bmp");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    // A bitmap of 15,000,000 x 1 pixels, one bit each: small on disk, far too long to frame.
    const QString strip = env.path("scans/bande.bmp");
    {
        const quint32 width = 15000000, row = (width + 31) / 32 * 4;
        QByteArray bmp;
        QDataStream out(&bmp, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out << quint16(0x4D42) << quint32(62 + row) << quint32(0) << quint32(62);
        out << quint32(40) << qint32(width) << qint32(1) << quint16(1) << quint16(1) << quint32(0) << quint32(row)
            << qint32(2835) << qint32(2835) << quint32(2) << quint32(0) << quint32(0) << quint32(0x00FFFFFF);
        bmp.append(QByteArray(row, '\x55'));
        QFile file(strip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bmp);
    }

    TfmDerks w(m, database);
    w.ShowModal();
    EXPECT_TRUE(w.pOverlay->isHidden());
    TfmSelBluePrint::Driver = [&](TfmSelBluePrint& b) {
        EXPECT_FALSE(b.btSaveL->isEnabled()) << "nothing to save yet";
        EXPECT_FALSE(b.LoadPicture(bad));
        EXPECT_EQ(env.boxes.last(), "Format d'image inconnu");
        EXPECT_FALSE(b.LoadPicture(strip));
        EXPECT_EQ(env.boxes.last(), "L'image de 15000000 x 1 pixels est trop allongée pour servir de plan.");
        EXPECT_FALSE(b.btSaveL->isEnabled());
        ASSERT_TRUE(b.LoadPicture(jpg));
        EXPECT_EQ(b.TrackBar1->minimum(), -4);
        EXPECT_EQ(b.TrackBar1->maximum(), 4);
        EXPECT_EQ(b.Label3->text(), QLocale().toString(0.4, 'f', 1));
        // The square shows at (160, 160), 80 a side: framed exactly, saved as the left blueprint.
        b.Crop = QRect(160, 160, 80, 80);
        ASSERT_TRUE(b.SaveCrop(1));
        b.show();
        QCoreApplication::processEvents();
        b.grab().save(QDir(out).filePath("blueprint_import.png"));
        EXPECT_EQ(b.Memo1->toPlainText().split('\n').last(), "extract RC 900, 400, 200, 200");
        // The right one framed upside down is put the right way round.
        b.Crop = QRect(240, 240, -80, -80);
        ASSERT_TRUE(b.SaveCrop(2));
        EXPECT_EQ(b.Crop, QRect(160, 160, 80, 80));
        b.Crop = QRect(160, 160, 0, 80);
        EXPECT_FALSE(b.SaveCrop(2));
    };
    w.btLoad->click();
    const QImage left(AttachedDir + "L_5_6_7_.bmp");
    ASSERT_EQ(left.size(), QSize(600, 600));
    QFile bmp(AttachedDir + "L_5_6_7_.bmp");
    ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
    EXPECT_EQ(bmp.read(30).at(28), 24) << "a 24-bit bitmap";
    for (QPoint p : {QPoint(10, 10), QPoint(300, 300), QPoint(590, 590)}) {
        const QColor c = left.pixelColor(p);
        EXPECT_GT(c.red(), 200) << p.x() << "," << p.y();
        EXPECT_LT(c.green(), 60) << p.x() << "," << p.y();
    }
    EXPECT_EQ(rows(98), 2);
    // Both blueprints there, the overlay is offered and blends them over the footprint.
    EXPECT_FALSE(w.pOverlay->isHidden());
    const QColor blended = w.BoxPicture().pixelColor(20, 20);
    EXPECT_GT(blended.red(), 200);
    EXPECT_LT(blended.green(), 220);
    w.tbAngle->setValue(20);
    EXPECT_EQ(w.Angles[1], 20);
    w.BoxPicture().save(QDir(out).filePath("derks_overlay.png"));
}
