// The load dialog on a small practice database: what a close chooses and when it refuses, and
// stored recordings opened through it and drawn by the library; the acquisition page's list.
#include "appenv.h"
#include "support/testenv.h"

#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/core/terminate.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/dialogs/load.h"
#include "app/exchange/linkfolder.h"
#include "app/models/tablemodel.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/analyse/anadyn.h"
#include "app/pages/analyse/analyse.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/patient/patientpage.h"
#include "app/pages/loadcommand.h"
#include "app/pages/video/video.h"
#include "app/pages/video/videopage.h"
#include "app/shell/norvmain.h"
#include "app/shell/startforms.h"
#include "app/widgets/pagecontrol.h"
#include "app/widgets/paintbox.h"
#include "library/face/lifecycle.h"
#include "norvbox.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTime>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <functional>
#include <set>

using namespace norv::app;
using norv::db::Table;

namespace {

constexpr int kPlate = 15; // 48 x 48 cells
constexpr int kCells = 48 * 48;

// Runs the events until `done` or a deadline.
bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    // Events are handled in short turns, so timers and queued signals can bring the condition
    // about while the loop waits. The ten second limit keeps a failing test from hanging.
    while (!done() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so a condition met during the last turn still counts.
    return done();
}

// Images with a round print in the middle, its pressure rising to the centre.
QByteArray Prints(int images)
{
    // One byte per cell, image after image and row after row; cells outside the print stay at
    // zero.
    QByteArray bytes(qsizetype(images) * kCells, '\0');
    for (int i = 0; i < images; ++i)
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                // The squared distance from cell (24, 24). The centre has d = 0 and pressure 200;
                // a cell 10 across and 7 down has d = 149 and pressure 51, and from 150 on the
                // cell stays empty.
                const int d = (x - 24) * (x - 24) + (y - 24) * (y - 24);
                if (d < 150)
                    bytes[i * kCells + y * 48 + x] = char(200 - d);
            }
    return bytes;
}

// The recordings drawn by the library itself; the rest of the library is played.
struct StoredLibrary : norv::test::FakeLibrary {
    // Naming LibraryApi in the call steps over the FakeLibrary version. Without it the recording
    // would not be read from the database.
    int LoadData(int id) override { return LibraryApi::LoadData(id); }
    int NbImg(int id) override { return LibraryApi::NbImg(id); }
    int GetTime(int id, int image) override { return LibraryApi::GetTime(id, image); }
    int GetFreq(int id) override { return LibraryApi::GetFreq(id); }
    int CalcCpei(int id, int foot) override { return LibraryApi::CalcCpei(id, foot); }
    void InitDraw(int target, int top, int left, int bottom, int right) override
    {
        LibraryApi::InitDraw(target, top, left, bottom, right);
    }
    int Draw(int id, int image, int foot, int view) override { return LibraryApi::Draw(id, image, foot, view); }
    int Size(int id) override { return LibraryApi::Size(id); }
};

// Each test adds its measurements with addMesure, then calls start() to build the data module and
// the forms over the same database folder. Tests that draw with the library call NBInit before
// start() and set libraryStarted.
struct LoadDialog : ::testing::Test {
    norv::test::AppEnv env;
    std::unique_ptr<TF_Data> data;
    std::unique_ptr<StartForms> forms;
    QString folder;
    // Set once NBInit has been accepted. start() then leaves the folder's connection open, and
    // TearDown ends the library with NBExit.
    bool libraryStarted = false;

    // Leaves one patient with two examinations, dated 1 and 2 March 2026, and no measurement. The
    // tests count on the keys of a new database: patient 1, examinations 1 and 2.
    void SetUp() override
    {
        env.makeDatabase();
        folder = env.path("DATA");
        Table pat(folder, "Patient");
        ASSERT_TRUE(pat.open() && pat.append() && pat.setValue("NOM", "DURAND") && pat.setValue("PRENOM", "Anne") &&
                    pat.setValue("TAILLE", "170") && pat.post());
        Table exa(folder, "Examen");
        ASSERT_TRUE(exa.open());
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(exa.append() && exa.setValue("FK_Pat", 1) && exa.setValue("DATE_EXA", QDate(2026, 3, 1 + i)) &&
                        exa.setValue("Pointure", "40") && exa.post());
    }
    void TearDown() override
    {
        // The forms go first because they work on the data module, and F_Data is cleared before
        // the object it points to is destroyed. The connection is closed last, when the module's
        // tables are gone.
        forms.reset();
        F_Data = nullptr;
        data.reset();
        if (libraryStarted)
            NBExit();
        // EditionState and the terminate state are global, so they are put back here or the next
        // test would inherit them.
        EditionState = 0;
        ClearTerminate();
        norv::db::closeConnection(folder);
    }

    // A measurement of examination `exam` with its recording row.
    int addMesure(int exam, const QString& type, int kind = 0, int images = 1, const QByteArray& blob = {})
    {
        // The recording row is posted first, because the measurement needs its generated ID_Acq as
        // FK_Dat.
        Table d(folder, "Data");
        EXPECT_TRUE(d.open() && d.append());
        d.setValue("TypeAcq", kind);
        d.setValue("NbImages", images);
        d.setValue("Frequence", kind == 0 ? 0 : 100);
        d.setValue("DimImage", kCells);
        d.setValue("ID_Pla", kPlate);
        d.setValue("Poids", 60.0);
        // Without a blob the recording is a single blank image, whatever `images` says; tests that
        // really draw must pass their own bytes.
        d.setValue("Data", blob.isEmpty() ? QByteArray(kCells, '\0') : blob);
        d.setValue("Zipped", 0);
        EXPECT_TRUE(d.post()) << qPrintable(d.lastError());
        const int id = d.asInteger("ID_Acq");
        Table m(folder, "Mesure");
        EXPECT_TRUE(m.open() && m.append());
        m.setValue("Type", type);
        m.setValue("FK_Exa", exam);
        m.setValue("FK_Dat", id);
        // The recording's key spreads the times a minute apart, so key 1 gives 10:01 and key 2
        // gives 10:02.
        m.setValue("Heure", QTime(10, 0).addSecs(id * 60));
        EXPECT_TRUE(m.post());
        // The measurement's own key is returned, not the recording's; the tests look rows up by
        // it.
        return m.asInteger("PK_Mes");
    }

    void start()
    {
        // The connection used to fill the tables is dropped so that the data module opens its own,
        // except when the library is already at work on this folder.
        if (!libraryStarted)
            norv::db::closeConnection(folder);
        env.write("qoral.ini", "[Main]\nOneShot=0\n");
        env.initDefine();
        InitTheme();
        data = std::make_unique<TF_Data>();
        // F_Data must point to the module before the forms are built, since they reach the tables
        // through it.
        F_Data = data.get();
        forms = std::make_unique<StartForms>();
        norv::test::showMainWindow();
        fmNorvMain->TS_Accueil->fmAccueil->B_Patient->click();
        // The dialog is tied to the main window's measurements and page, then prepared by a direct
        // FormShow. Tests can therefore call its handlers and FormClose without a modal loop.
        fmLoad->Model = fmNorvMain->Mesures.get();
        fmLoad->CurrentPage = [] { return int(fmNorvMain->Mesures->CurView); };
        fmLoad->FormShow();
        // Messages raised while starting are forgotten, so that boxes.last() in a test speaks of
        // the test's own actions.
        env.boxes.clear();
    }
    TMesures& model() const { return *fmNorvMain->Mesures; }
    int bilans() const
    {
        norv::db::Query q(F_Data->DB);
        q.setSql("SELECT COUNT(*) FROM Bilan");
        // A query that fails gives -1, which cannot be mistaken for an empty table.
        return q.open() ? q.value(0).toInt() : -1;
    }
    // A slot that holds something, as far as the dialog can tell.
    void occupy(int slot) const
    {
        model().Slots[size_t(slot)].Handle = 90 + slot;
        model().Slots[size_t(slot)].TypeMes = 'S';
        // The count goes up at each call, even for a slot already marked. A test that frees a slot
        // by hand must therefore correct the count as well as the handle.
        model().LoadedCount = std::uint8_t(model().LoadedCount + 1);
    }
    void selectMesures(const std::set<int>& rows) const
    {
        // The click makes the lowest row current, and the selection is then rebuilt from nothing.
        // `rows` must not be empty, because its first element is read here.
        fmLoad->MesureClicked(*rows.begin());
        QItemSelectionModel* s = fmLoad->dbgMesure->selectionModel();
        s->clearSelection();
        for (int row : rows)
            s->select(fmLoad->mesures->index(row, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_F(LoadDialog, AnExaminationOfCoupledMeasurementsLoadsThemAllWhenTheyFit)
{
    // Only c1, c2 and c3 may be taken: the static measurement of the same examination and the
    // coupled one of the second examination are there to be left out.
    const int c1 = addMesure(1, "C"), c2 = addMesure(1, "C");
    addMesure(1, "S");
    const int c3 = addMesure(1, "C");
    addMesure(2, "C");
    start();
    occupy(1);
    fmLoad->ExamenClicked(0);
    // Only the table is placed on a measurement and no row is clicked, so the close works on the
    // examination as a whole.
    ASSERT_TRUE(F_Data->tMes.locate("PK_Mes", c1));
    EXPECT_TRUE(fmLoad->FormClose(QDialog::Accepted));
    EXPECT_EQ(fmLoad->LoadCount, 3);
    // The measurements are handed out in order from slot 1, although that slot was occupied when
    // the dialog closed.
    EXPECT_EQ(model().Pending[1].Mes, c1);
    EXPECT_EQ(model().Pending[2].Mes, c2);
    EXPECT_EQ(model().Pending[3].Mes, c3);
    EXPECT_EQ(model().Pending[3].Exa, 1);
    EXPECT_EQ(bilans(), 1) << "the examination gets its record";

    // Two slots in use leave room for two only: refused, and the current slot keeps its measurement.
    occupy(1);
    occupy(2);
    model().CurSlot = 2;
    EXPECT_FALSE(fmLoad->FormClose(QDialog::Accepted));
    EXPECT_EQ(env.boxes.last(), "Vous pouvez charger au maximum 4 mesures !");
    // A refused close brings the count back from 3 to a single load.
    EXPECT_EQ(fmLoad->LoadCount, 1);
    EXPECT_TRUE(model().IsLoaded(2));
}

TEST_F(LoadDialog, SelectedMeasurementsMustAllBeCoupledAndFit)
{
    // The list rows are then 0 coupled, 1 static, and 2 to 4 coupled; the selections below refer
    // to these positions.
    for (const char* type : {"C", "S", "C", "C", "C"})
        addMesure(1, type);
    start();
    fmLoad->ExamenClicked(0);

    // A coupled row with a static one: the mixture is refused, even though two measurements would
    // fit.
    selectMesures({0, 1});
    EXPECT_FALSE(fmLoad->FormClose(QDialog::Accepted));
    EXPECT_EQ(env.boxes.last(), "Vous ne pouvez sélectionner que plusieurs mesures Couplage");

    occupy(1);
    occupy(3);
    // All three are coupled this time, but with two slots in use they would make five.
    selectMesures({0, 2, 3});
    EXPECT_FALSE(fmLoad->FormClose(QDialog::Accepted));
    EXPECT_EQ(env.boxes.last(), "Vous pouvez charger au maximum 4 mesures !");
    EXPECT_TRUE(model().IsLoaded(1));

    selectMesures({2, 3});
    model().Slots[3].Handle = 0; // two slots in use with these two: four
    model().LoadedCount = 1;
    EXPECT_TRUE(fmLoad->FormClose(QDialog::Accepted));
    EXPECT_EQ(fmLoad->LoadCount, 2);
    // The keys are compared by list row: the lower selected row goes to slot 1 and the next to
    // slot 2.
    EXPECT_EQ(model().Pending[1].Mes, fmLoad->mesures->Key(2).toInt());
    EXPECT_EQ(model().Pending[2].Mes, fmLoad->mesures->Key(3).toInt());
}

TEST_F(LoadDialog, OutsideMeasurementsAndCancelAndTheCurrentSlot)
{
    addMesure(1, "C");
    addMesure(1, "S");
    start();
    occupy(1);
    fmLoad->ExamenClicked(0);
    fmLoad->MesureClicked(0);
    EditionState = 3; // where coupled measurements come from another program
    EXPECT_FALSE(fmLoad->FormClose(QDialog::Accepted));
    EXPECT_TRUE(env.boxes.last().startsWith("Cette mesure est issue d'un logiciel externe"));
    EXPECT_TRUE(model().IsLoaded(1));
    // EditionState is still 3 here, so the same row that was refused a moment ago does not hold up
    // a cancel.
    EXPECT_TRUE(fmLoad->FormClose(2)) << "cancel always closes";
    EditionState = 0;
    EXPECT_TRUE(model().IsLoaded(1));
    // Neither the refused close nor the cancelled one has created an examination record.
    EXPECT_EQ(bilans(), 0);

    fmLoad->MesureClicked(1);
    EXPECT_EQ(fmLoad->edTypeAcq->text(), "Statique");
    EXPECT_TRUE(fmLoad->FormClose(QDialog::Accepted));
    EXPECT_EQ(fmLoad->LoadCount, 1);
    EXPECT_FALSE(model().IsLoaded(1)) << "the current slot is let go once the close stands";

    // On the comparison page nothing is unloaded and one row only can be chosen.
    occupy(1);
    model().CurView = TfmNorvMain::PageCompare;
    EXPECT_TRUE(fmLoad->FormClose(QDialog::Accepted));
    EXPECT_TRUE(model().IsLoaded(1));
}

TEST_F(LoadDialog, StoredStaticAndDynamicRecordingsOpenAndDraw)
{
    const QByteArray one = Prints(1);
    const int stat = addMesure(1, "S", 0, 1, one);
    // The dynamic blob carries 8 images while its row counts 6. The check at the end of the test
    // allows the image on display to go up to NbImages + 1.
    const int dyn = addMesure(1, "D", 1, 6, Prints(8));
    env.write("NORVBOX.INI", "[PLATE]\nInterface=USB\nNAME=BXEN15\n");
    // The alias must exist before NBInit, which is given the database by that name and not by its
    // folder.
    ASSERT_TRUE(norv::db::Aliases().add("ZRDATA", folder));
    norv::lib::SetProgramFolder(env.path(""));
    // No plate answers here (-5): the recordings still load and draw.
    const int init = NBInit(0, 77, "ZRDATA", 0);
    ASSERT_TRUE(init >= 0 || init == -5) << init;
    // Set only after the assertion, so that NBExit is not called for a start that was turned down.
    libraryStarted = true;
    StoredLibrary library;
    // Declared after `library`, so it is undone before the object it refers to is destroyed.
    const ScopedLibrary scoped(library);
    start();

    const auto drawn = [](QWidget* w) {
        // Every third pixel in both directions is sampled. A plain background yields one colour,
        // so more than two means that something was really drawn.
        const QImage image = w->grab().toImage();
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        return colours.size();
    };
    for (int key : {stat, dyn}) {
        fmLoad->ExamenClicked(0);
        // The row is looked up by key, so the test does not depend on the order in which the list
        // shows the measurements.
        const int row = fmLoad->mesures->RowOfKey(key);
        ASSERT_GE(row, 0);
        // The user picks the row in the preview, then double-clicks.
        TfmLoad::Driver = [row](TfmLoad& load) {
            // The driver plays the user inside the open dialog: it chooses the row, switches to
            // the preview, then ends with the double-click's own result code.
            load.MesureClicked(row);
            load.btnControlClick(1);
            load.done(TfmLoad::MesureChosen);
        };
        fmNorvMain->LoadCommand->B_LoadClick();
        // The driver is static and would act on later openings too, with a row that no longer
        // applies, so it is removed after each use.
        TfmLoad::Driver = nullptr;
        EXPECT_GT(drawn(fmLoad->pbMes), 2u) << "preview of " << key;
        ASSERT_TRUE(model().IsLoaded(1)) << key;
        EXPECT_EQ(model().Slots[1].PkMes, key);
        EXPECT_EQ(model().CurView, TfmNorvMain::PageDetail);
        TAnalysePage* ana = fmNorvMain->TS_Detail;
        // A static recording is drawn on the fmAnalyse form and a dynamic one on fmAnaDyn. The
        // casts give both branches one type.
        QWidget* box = key == stat ? static_cast<QWidget*>(ana->fmAnalyse->pbDessin2)
                                   : static_cast<QWidget*>(ana->fmAnaDyn->pbDessin3);
        // Visibility is asked relative to the page, so the answer does not depend on whether the
        // window itself is on screen.
        EXPECT_TRUE(box->isVisibleTo(ana)) << key;
        EXPECT_GT(drawn(box), 2u) << "analysis drawing of " << key;
    }
    EXPECT_TRUE(fmNorvMain->PC_PAGE->TabVisible(TfmNorvMain::PageRapport));
    EXPECT_FALSE(fmNorvMain->PC_PAGE->TabVisible(TfmNorvMain::PageSeq));
    // The dynamic measurement fills its pair, and steps and plays.
    EXPECT_EQ(model().Slots[2].Handle, model().Slots[1].Handle);
    TAnalysePage* ana = fmNorvMain->TS_Detail;
    EXPECT_TRUE(ana->B_Ana_Img_Suiv->isEnabled());
    // Keeps the image on which the dynamic measurement opened; the next step forward goes round to
    // image 1.
    const int last = model().Slots[1].CurImage;
    ana->B_Ana_Img_Suiv->click();
    EXPECT_EQ(model().Slots[1].CurImage, 1);
    // Back to the first image before playing, so that a number above 1 can only come from the
    // animation.
    ana->B_Ana_Prem_Img->click();
    ana->B_Ana_Anime->click();
    EXPECT_TRUE(fmNorvMain->timerAnime->isActive());
    // The wait runs the event loop, without which timerAnime could not tick.
    EXPECT_TRUE(waitFor([this] { return model().Slots[1].CurImage > 1; }));
    EXPECT_GT(model().Slots[1].CurImage, 1);
    ana->B_Ana_Anime->click();
    EXPECT_FALSE(fmNorvMain->timerAnime->isActive());
    EXPECT_LE(last, model().Slots[1].NbImages + 1);
}

} // namespace

namespace {

// Every recording loads with ten images; coupled series load too.
struct TenImages : norv::test::FakeLibrary {
    // A fixed count makes the maximum image predictable: with ten images, a dynamic measurement
    // opens on number 11.
    int LoadData(int) override { return 10; }
    int NbImg(int) override { return 10; }
    bool PosturoLoadable() override { return true; }
    int LoadMultiPost(const std::int32_t*) override { return 1; }
    int LoadDataPost(int) override { return 1; }
};

TEST_F(LoadDialog, TheAcquisitionPageListsTheExaminationsMeasurementsAndLoadsOnADoubleClick)
{
    addMesure(1, "S");
    const int dyn = addMesure(1, "D", 1, 10, Prints(12));
    const int coupled = addMesure(1, "C", 1, 10, Prints(10));
    TenImages library;
    const ScopedLibrary scoped(library);
    start();
    // The page is reached through the tab bar, as a user would, so that its list is filled by the
    // program's own page change.
    fmNorvMain->PC_PAGE->TabBar()->setCurrentIndex(TfmNorvMain::PageMesure);
    TAcquisitionPage* acq = fmNorvMain->TS_Mesure;
    ASSERT_EQ(acq->mesures->rowCount(), 3);

    // A coupled row of an earlier session loads too, though no series of this session is pending.
    emit acq->dbgMesures->doubleClicked(acq->mesures->index(acq->mesures->RowOfKey(coupled), 1));
    EXPECT_EQ(model().Slots[1].PkMes, coupled);
    EXPECT_EQ(model().Slots[1].TypeMes, 'C');

    EXPECT_TRUE(acq->B_Mes_Del->isEnabled());
    const int row = acq->mesures->RowOfKey(dyn);
    emit acq->dbgMesures->doubleClicked(acq->mesures->index(row, 1));
    EXPECT_EQ(model().Slots[1].PkMes, dyn);
    // The dynamic measurement takes slot 2 along with slot 1, replacing the coupled one loaded
    // just before.
    EXPECT_EQ(model().Slots[2].TypeMes, 'D');
    EXPECT_EQ(model().Slots[1].CurImage, 11) << "a dynamic measurement opens on its maximum image";
    EXPECT_TRUE(fmNorvMain->windowTitle().contains("DURAND"));
}

} // namespace

// A search from the video page loads the measurement in place; the page then looks for that
// measurement's films, so that the previous one's do not stay on screen.
TEST_F(LoadDialog, ASearchFromTheVideoPageTakesTheNewMeasurementsFilms)
{
    addMesure(1, "S", 0, 1, Prints(1));
    const int second = addMesure(1, "S", 0, 1, Prints(1));
    env.write("NORVBOX.INI", "[PLATE]\nInterface=USB\nNAME=BXEN15\n");
    ASSERT_TRUE(norv::db::Aliases().add("ZRDATA", folder));
    norv::lib::SetProgramFolder(env.path(""));
    const int init = NBInit(0, 77, "ZRDATA", 0);
    ASSERT_TRUE(init >= 0 || init == -5) << init;
    libraryStarted = true;
    StoredLibrary library;
    const ScopedLibrary scoped(library);
    start();
    TfmNorvMain& w = *fmNorvMain;
    w.ShowAllTabs();
    w.PC_PAGE->SetActivePage(TfmNorvMain::PageVideo);
    // The change handler is called directly after the page is set, because the film search checked
    // below depends on it.
    w.PC_PAGEChange();
    QTimer* lookup = w.TS_Video->fmVideo->tmVideo;
    // The search started by entering the page must be over first. Otherwise an active timer at the
    // end would not prove that the load started a new one.
    ASSERT_TRUE(waitFor([lookup] { return !lookup->isActive(); }));
    TfmLoad::Driver = [second](TfmLoad& d) {
        d.ExamenClicked(0);
        d.MesureClicked(d.mesures->RowOfKey(second));
        d.done(QDialog::Accepted);
    };
    w.LoadCommand->B_LoadClick();
    TfmLoad::Driver = nullptr;
    EXPECT_EQ(model().Slots[1].PkMes, second);
    // The program stays on the video page, where the load from the patient page in the earlier
    // test moves on to the analysis.
    EXPECT_EQ(model().CurView, TfmNorvMain::PageVideo);
    EXPECT_TRUE(lookup->isActive()) << "the page looks for the films of the measurement loaded";
}

// Brand 44: the pharmacy's program leaves its patients in an exchange file that each search reads
// before the dialog opens, leaving the file empty; other brands leave it alone.
TEST_F(LoadDialog, TheExchangeFileOfBrand44IsReadAtEachSearch)
{
    const QByteArray tmp = qgetenv("TMPDIR");
    // The exchange file lives in the temporary folder, so that folder is moved into the test's
    // own.
    qputenv("TMPDIR", QFile::encodeName(env.path("")));
    start();
    const QString file = PharmacyExchangePath();
    // Stops the test before anything is written if the path still leads outside the test folder.
    ASSERT_TRUE(file.startsWith(env.path("")));
    // One patient, one field to a line, closed by "#". The name is written "Pharma" and looked for
    // as PHARMA, so the import must store it in capitals.
    const QByteArray records = "A\r\nPharma\r\nLucie\r\n01/01/1970\r\n2\r\n60\r\n165\r\n#\r\n";
    const auto patients = [] {
        norv::db::Query q(F_Data->DB);
        q.setSql("SELECT COUNT(*) FROM Patient WHERE NOM = 'PHARMA'");
        return q.open() ? q.value(0).toInt() : -1;
    };
    // The dialog is cancelled at once: the patient must come in even when nothing is chosen.
    TfmLoad::Driver = [](TfmLoad& d) { d.done(2); };
    // Brand 0 goes first, while the table still has no such patient; after brand 44 a count of
    // zero could no longer be expected.
    for (const int brand : {0, 44}) {
        SCOPED_TRACE(brand);
        BrandId = std::uint8_t(brand);
        norv::test::writeFile(file, records);
        fmNorvMain->LoadCommand->B_LoadClick();
        EXPECT_EQ(patients(), brand == 44 ? 1 : 0);
        EXPECT_EQ(QFileInfo(file).size(), brand == 44 ? 0 : records.size());
    }
    TfmLoad::Driver = nullptr;
    BrandId = 0;
    qputenv("TMPDIR", tmp);
}

TEST_F(LoadDialog, OneWheelNotchMovesAListOneRow)
{
    const int first = addMesure(1, "S");
    const int second = addMesure(1, "S");
    start();
    fmLoad->ExamenClicked(0);
    fmLoad->MesureClicked(0);
    const auto wheel = [](QTableView* grid, int delta) {
        // A change of 120 is one notch in Qt, and its sign gives the direction.
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        // Sent to the viewport, which is where a table view receives its wheel events.
        QCoreApplication::sendEvent(grid->viewport(), &e);
    };
    ASSERT_EQ(F_Data->tMes.asInteger("PK_Mes"), first);
    wheel(fmLoad->dbgMesure, -120); // towards the user: the next row, chosen as a click would
    EXPECT_EQ(F_Data->tMes.asInteger("PK_Mes"), second);
    EXPECT_EQ(fmLoad->dbgMesure->currentIndex().row(), 1);
    EXPECT_EQ(fmLoad->Pages->currentWidget(), fmLoad->P_Mesure);
    wheel(fmLoad->dbgMesure, -120); // past the last row: nothing moves
    EXPECT_EQ(F_Data->tMes.asInteger("PK_Mes"), second);
    // One notch back is enough to reach the first row, so the notch past the end was not stored
    // up.
    wheel(fmLoad->dbgMesure, 120);
    EXPECT_EQ(F_Data->tMes.asInteger("PK_Mes"), first);

    // The examination list moves its table, and the measurements follow it.
    const int exam = F_Data->tExa.asInteger("PK_Exa");
    // There are two examinations, so the notch goes down from the first or up from the second;
    // either way it reaches the other one.
    wheel(fmLoad->dbgExamen, fmLoad->dbgExamen->currentIndex().row() == 0 ? -120 : 120);
    EXPECT_NE(F_Data->tExa.asInteger("PK_Exa"), exam);
    // Both measurements belong to the examination just left, so an empty list shows that the
    // details followed the move.
    EXPECT_EQ(fmLoad->mesures->rowCount(), 0);
}

// Enter is what a hurried user presses: twice in the search, then on the delete's own question.
TEST_F(LoadDialog, EnterTwiceInTheSearchDeletesNothing)
{
    start();
    // Answers each message box as pressing Enter on it would, which puts the question's default
    // button to the test.
    norv::ui::ScopedAnswerer enter([](const norv::ui::Box& box) { return norv::ui::enterAnswer(box); });
    // Shows that the driver really ran; otherwise the untouched patient at the end would prove
    // nothing.
    bool driven = false;
    TfmLoad::Driver = [&](TfmLoad& load) {
        driven = true;
        load.show();
        load.edSearchPat->setFocus();
        // The button is enabled, so what keeps Enter from reaching it is that it is neither the
        // default nor an automatic default.
        EXPECT_TRUE(load.btnDelete->isEnabled());
        EXPECT_FALSE(load.btnDelete->isDefault());
        EXPECT_FALSE(load.btnDelete->autoDefault());
        for (int i = 0; i < 2; ++i) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(load.edSearchPat, &press);
        }
        // Enter may have closed the dialog, so it is shown again before the delete button is
        // pressed on purpose.
        load.show();
        load.btnDelete->click();
        load.hide();
    };
    fmNorvMain->TS_Patient->B_Pat_Load->click();
    TfmLoad::Driver = nullptr;
    EXPECT_TRUE(driven);
    norv::db::Query q(F_Data->DB);
    q.setSql("SELECT COUNT(*) FROM Patient");
    ASSERT_TRUE(q.open());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST_F(LoadDialog, ABoxBelongsToTheModalWindowThatRaisedIt)
{
    start();
    fmLoad->setWindowModality(Qt::ApplicationModal);
    fmLoad->show();
    // Lets the window system's events through, so that the dialog counts as the active modal
    // window when it is asked for.
    QCoreApplication::processEvents();
    EXPECT_EQ(norv::ui::activeParent(), fmLoad);
    // Hidden before the modality changes, because Qt does not apply a new modality to a visible
    // window.
    fmLoad->hide();
    fmLoad->setWindowModality(Qt::NonModal);
}

// Browsing to another patient, examination or measurement and then Annuler (or the window's close)
// leaves the program on the rows it was on; Valider takes the browsed patient.
TEST_F(LoadDialog, AnnulerAfterBrowsingLeavesTheCurrentRowsAsTheyWere)
{
    Table pat(folder, "Patient");
    ASSERT_TRUE(pat.open() && pat.append() && pat.setValue("NOM", "LEROY") && pat.setValue("PRENOM", "Paul") &&
                pat.post());
    const int leroy = pat.asInteger("PK_PAT");
    Table exa(folder, "Examen");
    ASSERT_TRUE(exa.open() && exa.append() && exa.setValue("FK_Pat", leroy) &&
                exa.setValue("DATE_EXA", QDate(2026, 4, 1)) && exa.post());
    // Both measurements belong to examination 2 of the first patient, and the test counts on the
    // second having the next key.
    const int first = addMesure(2, "S");
    addMesure(2, "S");
    start();
    ASSERT_TRUE(F_Data->tPat.locate("PK_PAT", 1));
    ASSERT_TRUE(F_Data->tExa.locate("PK_Exa", 2));
    // The starting rows are chosen so that each move below changes something: another patient,
    // examination 1 instead of 2, or the first measurement instead of the second.
    ASSERT_TRUE(F_Data->tMes.locate("PK_Mes", first + 1));
    const auto rows = [] {
        return QList<int>{F_Data->tPat.asInteger("PK_PAT"), F_Data->tExa.asInteger("PK_Exa"),
                          F_Data->tMes.asInteger("PK_Mes")};
    };
    const QList<int> before = rows();
    // Four ways of leaving the current rows, each tried with both answers: 2, and Rejected, which
    // is what closing the window gives.
    const struct {
        const char* move;
        std::function<void(TfmLoad&)> browse;
    } moves[] = {
        {"click", [&](TfmLoad& d) { d.PatientClicked(d.patients->RowOfKey(leroy)); }},
        {"search", [](TfmLoad& d) { d.edSearchPat->setText("LER"); }},
        {"examination", [](TfmLoad& d) { d.ExamenClicked(d.examens->RowOfKey(1)); }},
        {"measurement", [&](TfmLoad& d) { d.MesureClicked(d.mesures->RowOfKey(first)); }},
    };
    for (const auto& m : moves)
        for (int answer : {2, int(QDialog::Rejected)}) {
            TfmLoad::Driver = [&](TfmLoad& d) {
                m.browse(d);
                // Browsing must really move the tables; without this check, finding the old rows
                // again afterwards would mean nothing.
                EXPECT_NE(rows(), before) << m.move;
                d.done(answer);
            };
            fmLoad->ShowModal();
            EXPECT_EQ(rows(), before) << m.move << " then " << answer;
        }
    // The opposite case: with PatientChosen the move is kept, so the restoring above depends on
    // the answer and not on the dialog merely closing.
    TfmLoad::Driver = [&](TfmLoad& d) {
        d.PatientClicked(d.patients->RowOfKey(leroy));
        d.done(TfmLoad::PatientChosen);
    };
    fmLoad->ShowModal();
    TfmLoad::Driver = nullptr;
    EXPECT_EQ(F_Data->tPat.asInteger("PK_PAT"), leroy);
}
