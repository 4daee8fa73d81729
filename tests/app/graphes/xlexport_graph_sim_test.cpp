// The spreadsheet export of posturology and coupled recordings made through the library on the
// simulated plate and platform, with the graphs page lending its graphs and spectrum grids: every
// sheet lands where its rules put it, read back by openpyxl.
#include "analyses/simlibrary.h"
#include "exchange/xlread.h"

#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/exchange/xlexp.h"
#include "app/pages/graphes/graph.h"
#include "app/tools/fft/infosfft.h"
#include "app/tools/fft/picsfft.h"
#include "norvbox.h"
#include "platform/db/table.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QTimer>

using namespace norv::app;

namespace {

// Helpers that carry a simulated recording from its capture, through the row that loads it, to a
// workbook read back from disk.
class SimulatedSheets : public norv::test::SimulatedLibrary {
protected:
    // Arms the validation before making the call, because run() holds the test until the recording
    // ends; the timer fires 400 ms later from the events handled during that wait. The result is
    // the library's own return value, which the test takes as the recording's identifier when it
    // is above 0.
    template <class Run>
    int validated(Run run)
    {
        QTimer::singleShot(400, [] { NBValidate(); });
        return run();
    }
    // Finds the recording by ID_Acq in the Data table and returns its VP. The check is an EXPECT
    // because gtest's ASSERT macros cannot be used in a function that returns a value.
    int seriesOf(int recording)
    {
        norv::db::Table d(folder, "Data");
        EXPECT_TRUE(d.open() && d.locate("ID_Acq", recording));
        return d.asInteger("VP");
    }
    // Builds the little that LoadMesure is given here: the kind, the series and a fixed situation.
    // Posturology keeps series 0, while a coupled recording passes the one seriesOf() reads. The
    // completeHeight callback answers true without asking anyone.
    static MesureRow row(const char* kind, int vp = 0)
    {
        MesureRow r;
        r.type = kind;
        r.vp = vp;
        r.situation = "01";
        r.completeHeight = [] { return true; };
        return r;
    }
    // Exports the checked boxes into `name` in the test's output folder and reads it back.
    norv::test::ReadBook exportTo(TfmXLExp& dialog, const QString& name)
    {
        const QString file = QDir(out).filePath(name);
        // An older workbook of the same name is removed first, so what is read back can only come
        // from this export.
        QFile::remove(file);
        // The hooks replace the file prompt and the opening of the result. They are static and
        // this one refers to the local file name, so both are reset before returning.
        TXLSession::AskFile = [&](bool, const QString&) { return file; };
        TXLSession::Launch = [](const QString&, const QStringList&) { return true; };
        EXPECT_EQ(dialog.B_OKClick(), TXLResult::Written) << env.boxes.join('|').toStdString();
        TXLSession::AskFile = nullptr;
        TXLSession::Launch = nullptr;
        return norv::test::readWorkbook(file);
    }
};

} // namespace

TEST_F(SimulatedSheets, PosturologyAndCoupledRecordings)
{
    start("[PLATE]\nInterface=USB\nNAME=VHM48SNX\nSimulator=1\n[PlatePosturo]\nSimulator=1\nTypePlate=2\n", 3);
    ASSERT_EQ(NBInitPlate(0), 1);
    NBSetParamAcq(2, 3, 10);
    const int posturo = validated([] { return NBCreate(2, 70, nullptr, 1, 0); });
    ASSERT_GT(posturo, 0) << env.boxes.join('|').toStdString();
    const int coupled = validated([] { return NBCreateCouplage(8000, 20, "P1", "01", 1, 42, 175, 70.0f, 0); });
    ASSERT_GT(coupled, 0) << env.boxes.join('|').toStdString();

    const ScopedLibrary scoped(real);
    AppSettings().load();
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    TfmGraph form;
    form.Attach(&m);
    form.resize(1000, 700);
    form.show();
    m.CurView = 7;
    TfmInfosFFT bands;
    TfmPicsFFT peaks;
    // These globals point at objects local to the test, hence the reset to null on its last lines.
    fmInfosFFT = &bands;
    fmPicsFFT = &peaks;
    for (TFftForm* w : {static_cast<TFftForm*>(&bands), static_cast<TFftForm*>(&peaks)}) {
        w->Attach(&m);
        // The callbacks read the form's combo boxes at each call, so the grids follow the current
        // choice; they hold the form by reference, and it is declared before them.
        w->Host.referential = [&] { return form.cbBaseGraph->currentIndex(); };
        w->Host.type = [&] { return form.cbType->currentIndex(); };
        w->Host.window = [&] { return form.cbFenetre->currentIndex(); };
    }
    TfmXLExp dialog;
    dialog.Attach(&m);
    dialog.Database = folder;
    dialog.Sources = form.SpreadsheetSources();
    // Replaces the form's own rule for shown slots: here a slot counts as shown as soon as it is
    // loaded.
    dialog.Sources.SlotShown = [&](int n) { return m.IsLoaded(n); };

    // Posturology: the calculations with the trace statistics, the centres of pressure with the
    // plate's, and the instability graph on the upper chart alone.
    ASSERT_EQ(m.LoadMesure(1, posturo, row("P")), TMesures::Loaded) << env.boxes.join('|').toStdString();
    m.CurSlot = 1;
    dialog.FormShow();
    dialog.SelectAll(false);
    EXPECT_EQ(dialog.cbGraph[1]->text(), QString("Instabilité Post"));
    // The dialog is never shown, so isVisible() would be false for every box; isVisibleTo() tells
    // whether this one was hidden on its own account.
    EXPECT_FALSE(dialog.cbGraph[2]->isVisibleTo(&dialog));
    for (QCheckBox* b : {dialog.cbParam, dialog.cbCoord, dialog.cbGraph[0], dialog.cbGraph[1]})
        b->setChecked(true);
    auto r = exportTo(dialog, "posturology_export.xlsx");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.sheets, (QStringList{"Calculs", "Centres de pression", "Déviations", "Instabilité Post"}));
    EXPECT_TRUE(r.text("Calculs", "A27").startsWith("Longueur"));
    // The cell is compared with the result passed through the path format, not with the raw value,
    // which may carry more decimals.
    EXPECT_DOUBLE_EQ(r.number("Calculs", "B27"), Formatted(m.Slots[1].PostResults[0], real.PathFieldFormat()));
    EXPECT_TRUE(r.text("Calculs", "A36").startsWith("Y moyen"));
    EXPECT_EQ(r.text("Centres de pression", "F1"), QString("X - Global"));
    EXPECT_TRUE(r.isNumber("Centres de pression", "F2"));
    EXPECT_FALSE(r.text("Déviations", "B1").isEmpty());
    EXPECT_TRUE(r.isNumber("Déviations", "B3"));
    EXPECT_FALSE(r.text("Instabilité Post", "B1").isEmpty());
    EXPECT_TRUE(r.empty("Instabilité Post", "D1"));

    // A coupled capture, from the graphs page's own menu entry: its statistics, spectra, the
    // platform's centre with the feet's, and the stabilograms.
    m.UnloadSlot(1);
    ASSERT_EQ(m.LoadMesure(1, coupled, row("C", seriesOf(coupled))), TMesures::Loaded)
        << env.boxes.join('|').toStdString();
    m.CurSlot = 1;
    bool lent = false;
    form.LendToSpreadsheet = [&](TXLSources& s) {
        lent = true;
        s.SlotShown = [&](int n) { return m.IsLoaded(n); };
    };
    fmXLExp = &dialog;
    // Emptied so that the sources set for the first export cannot serve the second: whatever it
    // uses has to arrive through the menu entry.
    dialog.Sources = {};
    const QString file = QDir(out).filePath("coupled_export.xlsx");
    QFile::remove(file);
    TXLSession::AskFile = [&](bool, const QString&) { return file; };
    TXLSession::Launch = [](const QString&, const QStringList&) { return true; };
    // Plays the user once the menu entry opens the dialog: clears every box, ticks four and
    // confirms. It has to be in place before trigger(), since the test reads the file straight
    // afterwards.
    TfmXLExp::Driver = [](TfmXLExp& d) {
        d.SelectAll(false);
        for (QCheckBox* b : {d.cbParam, d.cbFFT, d.cbCoord, d.cbGraph[0]})
            b->setChecked(true);
        EXPECT_EQ(d.B_OKClick(), TXLResult::Written);
    };
    form.PopExportClip->trigger();
    TfmXLExp::Driver = nullptr;
    TXLSession::AskFile = nullptr;
    TXLSession::Launch = nullptr;
    fmXLExp = nullptr;
    EXPECT_TRUE(lent);
    r = norv::test::readWorkbook(file);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.sheets, (QStringList{"Calculs", "Calculs FFT", "Centres de pression", "Stabilogrammes"}));
    EXPECT_EQ(r.text("Calculs", "A27"), QString("Surface (mm²)"));
    // Row 27 holds PostResults[1] here, where the posturology sheet had PostResults[0], so the row
    // of a result depends on the kind of recording.
    EXPECT_DOUBLE_EQ(r.number("Calculs", "B27"), Formatted(m.Slots[1].PostResults[1], real.PathFieldFormat()));
    EXPECT_EQ(r.text("Calculs", "A61"), QString("AN02Y %"));
    EXPECT_EQ(r.text("Calculs FFT", "A1"), QString("Calculs FFT X"));
    // Compared with the bands grid's own cell, which ties the sheet to what that window displays.
    EXPECT_EQ(r.text("Calculs FFT", "B2"), bands.GridX(1)->Cell(0, 1));
    EXPECT_TRUE(r.isNumber("Centres de pression", "F2")) << "the platform's centre of the first image";
    EXPECT_FALSE(r.text("Stabilogrammes", "B1").isEmpty());
    EXPECT_TRUE(r.isNumber("Stabilogrammes", "B3"));
    EXPECT_TRUE(r.isNumber("Stabilogrammes", "E3"));
    fmInfosFFT = nullptr;
    fmPicsFFT = nullptr;
}
