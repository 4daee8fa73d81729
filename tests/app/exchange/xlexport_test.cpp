// The measurement export to a spreadsheet, driven through its dialog: where each table lands (first
// and last rows and columns), a second export appended to the right of the first, an empty
// measurement, values the library cannot give, and a patient whose name has accents and ";".
// Every workbook is read back by openpyxl.
#include "appenv.h"
#include "xlread.h"

#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/core/units.h"
#include "app/exchange/xlexp.h"
#include "app/exchange/xlwindows.h"
#include "platform/db/database.h"
#include "support/testenv.h"

#include <QCheckBox>
#include <QSqlQuery>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace norv::app;
using norv::test::readWorkbook;

namespace {

// Answers with values worked out from the recording, image and part, so a cell filled from the
// wrong slot, foot or image shows a different number. A negative return means there is no value,
// and the output arguments are then left untouched. Tests change resultsGiven and images to get a
// library with nothing to say.
struct ResultsLibrary : norv::test::FakeLibrary {
    bool resultsGiven = true;
    float surface = 12.345f;
    int images = 3;
    QString SurfFormat() override { return "%.1f"; }
    QString PressureFormat() override { return "%.0f"; }
    QString PathFieldFormat() override { return "%.2f"; }
    int NbImg(int) override { return images; }
    int Result(int recording, int image, int part, float (&v)[3]) override
    {
        if (!resultsGiven)
            return -1;
        // Adding the recording number separates the slots: 12.345 becomes 19.345 for recording 7
        // and 20.345 for recording 8.
        v[0] = surface + float(recording);
        v[1] = 300;
        v[2] = 120.4f;
        return 1;
    }
    int ResultRepart(int, int, int part, float, float (&above)[3], float (&below)[3]) override
    {
        if (!resultsGiven)
            return -1;
        above[0] = 10.04f * float(part);
        above[1] = 30.5f; // halves go to the even neighbour
        above[2] = 24.6f;
        below[0] = 5;
        below[1] = 20.2f;
        below[2] = 25.4f;
        return 1;
    }
    // The left foot has a centre on every image; the right foot none on image 2; the plate on none.
    int GetCgCoord(int, int image, int part, float& x, float& y) override
    {
        if (part == 0 || (part == 2 && image == 2))
            return -1;
        // Image 1 gives x = 1.5 for part 1 and x = 2 for part 2, while y is the image number
        // negated, so each cell tells which image and foot it came from.
        x = float(image) + 0.5f * float(part);
        y = -float(image);
        return 1;
    }
    // The size of the first buffer rules both: bytes1 / 4 floats go into each, so s2 must be at
    // least as large as s1. The two ramps start 100 apart, which keeps them distinguishable.
    int GraphPost(int, int, int, void* s1, int bytes1, void* s2, int) override
    {
        for (int i = 0; i < bytes1 / 4; ++i) {
            const float x = 100.f + float(i), y = 200.f + float(i);
            std::memcpy(static_cast<char*>(s1) + 4 * i, &x, 4);
            std::memcpy(static_cast<char*>(s2) + 4 * i, &y, 4);
        }
        return 1;
    }
};

// Runs the export without any window: a test fills slots with load(), ticks boxes with check(),
// sets next, calls B_OKClick() and reads the file back. Members are destroyed in reverse order, so
// the dialog goes before the measurements it was attached to, and the scoped library before the
// library it was built on. Keep that order when adding members.
struct SpreadsheetExport : ::testing::Test {
    norv::test::AppEnv env;
    ResultsLibrary lib;
    std::unique_ptr<ScopedLibrary> scoped;
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<TfmXLExp> dialog;
    // Left empty, it stands for a file dialog the user cancelled.
    QString next;        // the file the user picks
    QStringList asked;   // "new" or "existing", per file dialog
    QStringList opened;  // what the desktop was asked to open
    qint64 pat = 0, exa = 0;

    // The order of the steps counts: the settings file is there before initDefine(), and the
    // database is made before the patient and the examination are inserted.
    void SetUp() override
    {
        env.write("qoral.ini", "[Main]\nOneShot=0\n");
        env.initDefine();
        env.makeDatabase();
        scoped = std::make_unique<ScopedLibrary>(lib);
        // These globals appear inside the captions, as in "Surface (cm²)" or "L/S (1/mm)", so they
        // are fixed here for the tests to compare whole captions.
        UnitArea = "cm²";
        UnitPressure = "kPa";
        UnitLength = "mm";
        UnitSpeed = "mm/s";
        UnitPerLength = "1/mm";
        QSqlDatabase live = norv::db::open(env.path("DATA"));
        QSqlQuery q(live);
        q.prepare("INSERT INTO Patient (NOM, PRENOM, BIRTHDT, POINTURE, TAILLE, POIDS, ADRESSE, CP, VILLE, NOTE) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // The values bind by position and must follow the column list above. Sizes are texts with
        // a decimal comma, which the export has to turn into numbers: "58,5" is expected as 58.5.
        for (const QVariant& v : QVariantList{"DE LA FORÊT; Noël", "Zoé", "1980-05-01", "42,0", "165", "58,5",
                                             "3 rue d'Été", "75001", "Paris", "suivi; pied creux\r\nbilan"})
            q.addBindValue(v);
        EXPECT_TRUE(q.exec());
        pat = q.lastInsertId().toLongLong();
        // Height and shoe size differ on purpose from the patient's own (166 against 165, 39,5
        // against 42,0), so a cell reveals which of the two rows it was read from.
        q.prepare("INSERT INTO Examen (FK_Pat, Taille, Pointure, Poids) VALUES (?, '166', '39,5', '60')");
        q.addBindValue(pat);
        EXPECT_TRUE(q.exec());
        exa = q.lastInsertId().toLongLong();

        // Replaces the file dialog: it notes whether a new or an existing file was asked for and
        // answers with next.
        TXLSession::AskFile = [this](bool existing, const QString&) {
            asked << (existing ? "existing" : "new");
            return next;
        };
        // Records the command instead of starting a spreadsheet program; true reports a successful
        // start.
        TXLSession::Launch = [this](const QString& program, const QStringList& args) {
            opened << program + " " + args.join(' ');
            return true;
        };
        dialog = std::make_unique<TfmXLExp>();
        dialog->Attach(&m);
        // A loaded slot counts as shown, so load() alone decides which slots are exported.
        dialog->Sources.SlotShown = [this](int n) { return m.IsLoaded(n); };
        dialog->DataPath = env.path("DATA") + "/";
        dialog->Database = env.path("DATA");
    }
    void TearDown() override
    {
        // Both hooks are static and capture this fixture. Left in place, they would outlive it and
        // a later export would call into a destroyed object.
        TXLSession::AskFile = nullptr;
        TXLSession::Launch = nullptr;
    }

    // Fills the slot's fields directly, as a loaded measurement would leave them. The image count
    // given here is the slot's own; a test that changes it sets lib.images to match, so that both
    // sources agree.
    void load(int slot, char kind, int handle, int images = 3)
    {
        TMesures::TSlot& s = m.Slots[size_t(slot)];
        s.Handle = handle;
        // Kept 100 away from Handle, so results fetched with the wrong one would be off by 100:
        // 119.3 instead of 19.3 for recording 7.
        s.PostHandle = handle + 100;
        s.TypeMes = kind;
        s.NbImages = images;
        s.CurImage = 1;
        s.PkPat = int(pat);
        s.PkExa = int(exa);
        s.ExamDate = "12/12/2026";
        s.MesTime = "09:05:30";
        // In thousandths of a second: the acquisition block must show 25.6.
        s.Duration = 25600;
        s.Frequency = 40;
        // The line break and the carriage return in the next field test the flattening: the note
        // becomes "note; é suite" and the condition "Yeux ouverts - Mousse".
        s.MesNote = "note; é\r\nsuite";
        s.CondText = "Yeux ouverts\rMousse";
        s.CodeType = "Romberg";
        // Slot 1 stays the current one whichever slot is being filled.
        m.CurSlot = 1;
    }
    // Call it after load(), because FormShow() offers boxes according to what is loaded at that
    // moment. It also unticks cbExist, so a test that appends to a workbook must tick that box
    // afterwards.
    void check(std::initializer_list<QCheckBox*> boxes)
    {
        dialog->FormShow();
        dialog->SelectAll(false);
        dialog->cbExist->setChecked(false);
        for (QCheckBox* b : boxes)
            b->setChecked(true);
    }
    QString file(const QString& name) const { return env.path(name); }
};

// Two slots side by side, with the patient sheet and the acquisition block: values go to column B
// for slot 1 and C for slot 2, while column A holds the captions.
TEST_F(SpreadsheetExport, CoupledCalculationsWithThePatientAndTheAcquisition)
{
    load(1, 'C', 7);
    load(2, 'C', 8);
    TMesures::TSlot& s = m.Slots[1];
    s.PostResults[0] = 123.456f; // length XY
    s.PostResults[1] = 50.126f;  // surface
    // An angle in radians, expected in degrees: pi / 4 must come out as 45 in B68.
    s.PostResults[29] = float(M_PI / 4);
    const double gravity = 7.125;
    // An 8-byte real lies across two float cells, 44 and 45, so it has to be copied as bytes;
    // assigning to one cell would convert it to a float and fill only half of the space.
    std::memcpy(&s.PostResults[44], &gravity, 8);
    s.CalcResults[1] = 3.14159f;
    check({dialog->cbPat, dialog->cbAcq, dialog->cbParam});
    next = file("coupled.xlsx");
    ASSERT_EQ(dialog->B_OKClick(), TXLResult::Written);
    EXPECT_EQ(asked, QStringList{"new"});
    EXPECT_EQ(opened, QStringList{"xdg-open " + next});

    const auto r = readWorkbook(next);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.sheets, (QStringList{"Patient", "Calculs"}));
    // The patient sheet: captions in A, each shown slot's patient in the next column.
    EXPECT_EQ(r.text("Patient", "A1"), QString("Nom"));
    EXPECT_EQ(r.text("Patient", "B1"), QString("DE LA FORÊT; Noël"));
    EXPECT_EQ(r.text("Patient", "C2"), QString("Zoé"));
    EXPECT_DOUBLE_EQ(r.number("Patient", "B8"), 42); // "42,0" is a whole size
    EXPECT_DOUBLE_EQ(r.number("Patient", "B9"), 58.5);
    EXPECT_EQ(r.text("Patient", "B12"), QString("3 rue d'Été 75001 Paris"));
    EXPECT_EQ(r.text("Patient", "A16"), QString("Notes du patient"));
    EXPECT_EQ(r.text("Patient", "B16"), QString("suivi; pied creux\nbilan")); // one line break in the cell

    // The acquisition block above the calculations, one column per slot.
    EXPECT_EQ(r.text("Calculs", "B1"), QString("DE LA FORÊT; Noël"));
    EXPECT_DOUBLE_EQ(r.number("Calculs", "B4"), 166); // the slot's examination
    EXPECT_DOUBLE_EQ(r.number("Calculs", "B5"), 39.5);
    EXPECT_EQ(r.text("Calculs", "B7"), QString("Couplage"));
    EXPECT_DOUBLE_EQ(r.number("Calculs", "B10"), 25.6);
    EXPECT_EQ(r.text("Calculs", "B13"), QString("Yeux ouverts - Mousse"));
    EXPECT_EQ(r.text("Calculs", "B15"), QString("Aucun"));
    EXPECT_EQ(r.text("Calculs", "A16"), QString("Notes de la mesure"));
    EXPECT_EQ(r.text("Calculs", "B16"), QString("note; é suite"));
    EXPECT_EQ(r.text("Calculs", "C7"), QString("Couplage"));

    // The calculations from row 18: first and last rows, both slots.
    EXPECT_EQ(r.text("Calculs", "A18"), QString("Surface (cm²)"));
    EXPECT_DOUBLE_EQ(r.number("Calculs", "B18"), 19.3); // 19.345 at the surface format's one decimal
    EXPECT_DOUBLE_EQ(r.number("Calculs", "C18"), 20.3);
    EXPECT_DOUBLE_EQ(r.number("Calculs", "B19"), 300);
    EXPECT_EQ(r.text("Calculs", "A21"), QString("PG - Haut"));
    // A foot's caption stands alone on its row, with no value beside it.
    EXPECT_TRUE(r.empty("Calculs", "B21"));
    EXPECT_DOUBLE_EQ(r.number("Calculs", "B23"), 30); // 30.5 rounds to the even 30
    // The sum is rounded once, after adding: 50.7 gives 51. Adding the already rounded 30 and 20
    // would give 50.
    EXPECT_DOUBLE_EQ(r.number("Calculs", "B31"), 51); // 30.5 + 20.2 rounded
    EXPECT_EQ(r.text("Calculs", "A40"), QString("Pied droit"));
    EXPECT_TRUE(r.empty("Calculs", "A43"));
    EXPECT_EQ(r.text("Calculs", "A44"), QString("Surface (mm²)"));
    EXPECT_DOUBLE_EQ(r.number("Calculs", "B44"), 50.13);
    EXPECT_DOUBLE_EQ(r.number("Calculs", "B45"), 123.46);
    EXPECT_DOUBLE_EQ(r.number("Calculs", "B68"), 45);
    EXPECT_EQ(r.text("Calculs", "A71"), QString("Centre de gravité"));
    // 7.125 is exact in binary, so this is a true half, and it goes up to 7.13. The whole-number
    // pressures follow another rule, where 30.5 goes down to the even 30; do not merge the two
    // roundings.
    EXPECT_DOUBLE_EQ(r.number("Calculs", "B72"), 7.13); // the 8-byte real of cells 44-45
    EXPECT_EQ(r.text("Calculs", "A78"), QString("AN02Y %"));
    EXPECT_DOUBLE_EQ(r.number("Calculs", "B78"), 3.14);
    // The calculations end at row 78, and the next check shows that no third column follows the
    // two loaded slots.
    EXPECT_TRUE(r.empty("Calculs", "A79"));
    EXPECT_TRUE(r.empty("Calculs", "D18"));
}

TEST_F(SpreadsheetExport, ValuesThatCannotBeHadAreEmptyCells)
{
    load(1, 'P', 9);
    m.Slots[1].PostResults[0] = 80; // a length over a surface of 0
    m.Slots[1].PostResults[2] = std::numeric_limits<float>::quiet_NaN();
    // From here the library refuses its results, on top of the NaN and the zero surface already in
    // the slot.
    lib.resultsGiven = false;
    check({dialog->cbParam});
    next = file("posturo.xlsx");
    ASSERT_EQ(dialog->B_OKClick(), TXLResult::Written);
    const auto r = readWorkbook(next);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Without the acquisition block the calculations begin at row 1 instead of row 18.
    EXPECT_EQ(r.text("Calculs", "A1"), QString("Surface (cm²)"));
    for (const char* ref : {"B1", "B2", "B3", "B6", "B25", "B30"})
        EXPECT_TRUE(r.empty("Calculs", ref)) << ref;
    EXPECT_EQ(r.text("Calculs", "A29"), QString("L/S (1/mm)"));
    // A value that is missing leaves an empty cell, but a ratio that cannot be computed is written
    // as the text "#": here 80 over a surface left at 0. The length itself still appears in B27.
    EXPECT_EQ(r.text("Calculs", "B29"), QString("#"));
    EXPECT_DOUBLE_EQ(r.number("Calculs", "B27"), 80);
    EXPECT_EQ(r.text("Calculs", "A36"), QString("Y moyen (mm)"));
}

// Exports one recording to a new workbook, then a shorter one into the same file, to show where
// the second block lands and that the first is left alone.
TEST_F(SpreadsheetExport, CentresOfPressureAppendedToTheRight)
{
    load(1, 'S', 5);
    check({dialog->cbCoord});
    next = file("cop.xlsx");
    ASSERT_EQ(dialog->B_OKClick(), TXLResult::Written);
    auto r = readWorkbook(next);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QString sheet = "Centres de pression";
    EXPECT_EQ(r.text(sheet, "B1"), QString("X - Pied gauche"));
    EXPECT_EQ(r.text(sheet, "G1"), QString("Y - Global"));
    // Row 2 is image 1, with x and y side by side: left foot in B and C (1.5 and -1), right foot
    // in D and E, global in F and G.
    EXPECT_DOUBLE_EQ(r.number(sheet, "B2"), 1.5);
    EXPECT_DOUBLE_EQ(r.number(sheet, "C2"), -1);
    EXPECT_DOUBLE_EQ(r.number(sheet, "D2"), 2);
    // No right-foot centre at image 2: its two cells are empty, the left foot keeps its own.
    EXPECT_DOUBLE_EQ(r.number(sheet, "B3"), 2.5);
    EXPECT_TRUE(r.empty(sheet, "D3"));
    EXPECT_TRUE(r.empty(sheet, "E3"));
    // A static measurement has no plate centre: the "Global" columns stay empty.
    EXPECT_TRUE(r.empty(sheet, "F2"));
    EXPECT_DOUBLE_EQ(r.number(sheet, "E4"), -3);
    // Three images fill rows 2 to 4, so row 5 is empty.
    EXPECT_TRUE(r.empty(sheet, "B5"));

    // The same measurement appended into that workbook: its block begins right of the first.
    m.Slots[1].Handle = 6;
    // The library and the slot must give the same number of images. Two instead of three also
    // makes the new block shorter than the one beside it.
    lib.images = 2;
    m.Slots[1].NbImages = 2;
    check({dialog->cbCoord});
    // Ticked after check(), which clears it.
    dialog->cbExist->setChecked(true);
    ASSERT_EQ(dialog->B_OKClick(), TXLResult::Written);
    EXPECT_EQ(asked, (QStringList{"new", "existing"}));
    r = readWorkbook(next);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.sheets, QStringList{sheet});
    EXPECT_EQ(r.text(sheet, "B1"), QString("X - Pied gauche"));
    EXPECT_DOUBLE_EQ(r.number(sheet, "E4"), -3);
    // The second block keeps a blank first column, as the first one does, so everything moves by
    // seven columns: B becomes I.
    EXPECT_TRUE(r.empty(sheet, "H1"));
    EXPECT_EQ(r.text(sheet, "I1"), QString("X - Pied gauche"));
    EXPECT_DOUBLE_EQ(r.number(sheet, "I2"), 1.5);
    // Two images end at row 3; the first block's third image, in row 4, must not spill over.
    EXPECT_TRUE(r.empty(sheet, "I4"));
}

// Covers a dynamic measurement without images or results: which boxes are offered, when nothing is
// done at all, and what is written when there is no data.
TEST_F(SpreadsheetExport, AnEmptyMeasurementWritesItsHeadingsOnly)
{
    load(1, 'D', 5, 0);
    lib.images = 0;
    lib.resultsGiven = false;
    dialog->Sources.GraphChoices = [](char) {
        return QStringList{"Forces", "Surfaces", "P. moyennes", "P. maximales", "Vitesses", "Rotations",
                           "S+PMax+PMoy"};
    };
    dialog->Sources.Graph = [](int) {
        TXLGraph g;
        // The title ends with a line break that must not reach the cell: B1 is expected without
        // it.
        g.upper = {"Forces - Pied gauche\n", "Images", "%", {}};
        g.lower = {"Forces - Pied droit", "Images", "%", {}};
        return g;
    };
    dialog->FormShow();
    // A dynamic measurement offers five graphs, no calculations.
    int shown = 0;
    for (QCheckBox* b : dialog->cbGraph)
        shown += b->isVisibleTo(dialog.get()) ? 1 : 0;
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(dialog->cbGraph[4]->text(), QString("Vitesses"));
    EXPECT_FALSE(dialog->cbParam->isVisibleTo(dialog.get()));
    EXPECT_FALSE(dialog->cbFFT->isVisibleTo(dialog.get()));

    // Only the acquisition box: nothing is asked or written.
    check({dialog->cbAcq});
    // The acquisition block only accompanies other tables. Alone it gives nothing to export, and
    // the answer comes before a file is asked for.
    EXPECT_EQ(dialog->B_OKClick(), TXLResult::NothingToDo);
    EXPECT_TRUE(asked.isEmpty());

    check({dialog->cbCoord, dialog->cbGraph[0]});
    next = file("empty.xlsx");
    ASSERT_EQ(dialog->B_OKClick(), TXLResult::Written);
    const auto r = readWorkbook(next);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.sheets, (QStringList{"Centres de pression", "Forces"}));
    // The keys are the cells that hold something, so this proves that the four foot headings are
    // all there is. The static measurement above also has its global pair in F and G.
    EXPECT_EQ(r.cells.value("Centres de pression").toObject().keys(), (QStringList{"B1", "C1", "D1", "E1"}));
    EXPECT_EQ(r.text("Forces", "B1"), QString("Forces - Pied gauche"));
    EXPECT_EQ(r.text("Forces", "D1"), QString("Forces - Pied droit"));
    EXPECT_EQ(r.text("Forces", "C2"), QString("%"));
    // Titles are in row 1, axis names in row 2 and points from row 3 on, so a chart without points
    // stops at row 2.
    EXPECT_TRUE(r.empty("Forces", "B3"));
}

// The sources below put the slot number into their values, so each block can be traced to its
// slot: slot 1 gives 1.5 in C4 and -1 in E3, slot 2 gives 2 in H3.
TEST_F(SpreadsheetExport, GraphsAndSpectraOfTwoCoupledSlots)
{
    load(1, 'C', 7, 2);
    load(2, 'C', 8, 2);
    dialog->Sources.GraphChoices = [](char) {
        return QStringList{"Stabilogrammes", "Histogrammes", "Histo Sectoriel", "FFT", "Auto Corrélation",
                           "Inter Corrélation"};
    };
    QList<int> selected;
    dialog->Sources.SelectGraph = [&](char, int index) { selected << index; };
    dialog->Sources.Graph = [](int slot) {
        TXLGraph g;
        // Two points here against one in the lower chart: the shorter curve must leave E4 empty
        // without cutting the longer one.
        g.upper = {"Stabilogramme X", "Temps (s)", "X (mm)", {QPointF(0, slot), QPointF(0.2, slot + 0.5)}};
        g.lower = {"Stabilogramme Y", "Temps (s)", "Y (mm)", {QPointF(0, -slot)}};
        return g;
    };
    dialog->Sources.Fft = [](int slot) {
        TXLFftGrids g;
        const QString v = QString::number(slot);
        // Grid cells are texts as the screen shows them. Those that read as numbers must arrive as
        // numbers, "1,5" as 1.5.
        g.x = {{"Bande", "E", "RMS"}, {"0-0,5", v, "1,5"}, {"0,5-1", "2", "3"}};
        g.y = g.x;
        g.peaksX = {{"F", "A"}, {"0,1", v}};
        g.peaksY = g.peaksX;
        return g;
    };
    check({dialog->cbFFT, dialog->cbGraph[0], dialog->cbGraph[5]});
    // The third name keeps its place in the list although its box is hidden, so later indexes do
    // not shift and box 5 is still "Inter Corrélation".
    EXPECT_FALSE(dialog->cbGraph[2]->isVisibleTo(dialog.get()));
    next = file("graphs.xlsx");
    ASSERT_EQ(dialog->B_OKClick(), TXLResult::Written);
    // A graph is selected once for both slots, not once per slot, and in the order of the boxes.
    EXPECT_EQ(selected, (QList<int>{0, 5}));
    const auto r = readWorkbook(next);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.sheets, (QStringList{"Calculs FFT", "Stabilogrammes", "Inter Corrélation"}));

    // Spectra: three columns a slot, so the second slot begins four columns to the right.
    const QString fft = "Calculs FFT";
    EXPECT_EQ(r.text(fft, "A1"), QString("Calculs FFT X"));
    EXPECT_EQ(r.text(fft, "B1"), QString("Bande"));
    EXPECT_DOUBLE_EQ(r.number(fft, "C2"), 1);
    EXPECT_DOUBLE_EQ(r.number(fft, "D2"), 1.5);
    EXPECT_TRUE(r.empty(fft, "E1"));
    EXPECT_EQ(r.text(fft, "F1"), QString("Bande"));
    EXPECT_DOUBLE_EQ(r.number(fft, "G2"), 2);
    // The four grids are stacked with one blank row between them: three rows from row 1, three
    // from row 5, then the two-row peaks from rows 9 and 12.
    EXPECT_EQ(r.text(fft, "A5"), QString("Calculs FFT Y"));
    EXPECT_EQ(r.text(fft, "A9"), QString("Pics FFT X"));
    EXPECT_DOUBLE_EQ(r.number(fft, "C10"), 1);
    EXPECT_EQ(r.text(fft, "A12"), QString("Pics FFT Y"));
    EXPECT_DOUBLE_EQ(r.number(fft, "G13"), 2);

    // Two charts: a block of four columns and a blank one per slot.
    const QString stab = "Stabilogrammes";
    EXPECT_EQ(r.text(stab, "B1"), QString("Stabilogramme X"));
    EXPECT_EQ(r.text(stab, "D1"), QString("Stabilogramme Y"));
    EXPECT_EQ(r.text(stab, "E2"), QString("Y (mm)"));
    EXPECT_DOUBLE_EQ(r.number(stab, "C4"), 1.5);
    EXPECT_DOUBLE_EQ(r.number(stab, "E3"), -1);
    EXPECT_TRUE(r.empty(stab, "E4"));
    EXPECT_EQ(r.text(stab, "G1"), QString("Stabilogramme X"));
    EXPECT_DOUBLE_EQ(r.number(stab, "H3"), 2);
    // The sixth coupled graph uses the upper chart only: three columns a slot.
    EXPECT_TRUE(r.empty("Inter Corrélation", "D1"));
    EXPECT_EQ(r.text("Inter Corrélation", "E1"), QString("Stabilogramme X"));
}

// A log is found by the recording number of its slot. Recording 7 has one and 8 has none, so the
// second block, after B to D and a blank column, only says that the data were not found.
TEST_F(SpreadsheetExport, SensorLogsOfTheShownSlots)
{
    load(1, 'C', 7);
    load(2, 'C', 8);
    norv::test::writeFile(env.path("DATA/Sensor/7.log"), "Capteurs\n1;2;3\nEntete 2\n4;5\nEntete 4\n6;7;8;9\n");
    // Written before FormShow(), after which the sensor box has to be offered.
    env.write("NORVBOX.INI", "[Main]\nSaveSensor=1\n"); // as a seeded folder names it
    dialog->FormShow();
    ASSERT_TRUE(dialog->cbSensor->isVisibleTo(dialog.get()));
    check({dialog->cbSensor});
    next = file("sensor.xlsx");
    ASSERT_EQ(dialog->B_OKClick(), TXLResult::Written);
    const auto r = readWorkbook(next);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QString s = "Données capteurs";
    EXPECT_EQ(r.text(s, "B1"), QString("Capteurs"));
    EXPECT_DOUBLE_EQ(r.number(s, "D2"), 3);
    EXPECT_EQ(r.text(s, "B3"), QString("Entete 2"));
    EXPECT_EQ(r.text(s, "B4"), QString("4;5")); // not three fields: the line as it stands
    EXPECT_EQ(r.text(s, "D6"), QString("8;9")); // cut at the first two separators only
    EXPECT_EQ(r.text(s, "F1"), QString("Données non trouvées"));
}

// A failure has to leave three things undone: no folder is created for the file, no file is
// written and no program is launched. The reason is shown in a message box.
TEST_F(SpreadsheetExport, AWriteThatFailsSaysWhyAndLeavesNothing)
{
    load(1, 'S', 5);
    check({dialog->cbCoord});
    next = file("absent/cop.xlsx");
    EXPECT_EQ(dialog->B_OKClick(), TXLResult::Failed);
    ASSERT_FALSE(env.boxes.isEmpty());
    EXPECT_TRUE(env.boxes.last().startsWith("Le classeur")) << env.boxes.last().toStdString();
    EXPECT_FALSE(QDir(file("absent")).exists());
    EXPECT_TRUE(opened.isEmpty());
    // A cancelled file choice writes nothing either.
    next.clear();
    EXPECT_EQ(dialog->B_OKClick(), TXLResult::Cancelled);
}

// Calls the sheet writer directly, without the dialog or its fixture, with two assessments of one
// patient.
TEST(FpiSpreadsheet, AssessmentsSideBySide)
{
    QTemporaryDir dir;
    auto book = TWorkbook::New(dir.filePath("fpi.xlsx"));
    TXLFpi fpi;
    // Two leading columns, then a left and right pair per assessment. In the sheet the grid moves
    // one column right and starts at row 4, so grid row 1, column 2 lands in D5.
    fpi.grid = {{" Facteur", " Plan", " Gauche -2 à +2", " Droite -2 à +2", " Gauche -2 à +2", " Droite -2 à +2"},
                {" Palpation de la tête du talus", " Transverse", "2", "-1", "0", "1"}};
    // Only the last row holds 5, so finding it in D11 shows that all seven rows below the heading
    // kept their places (7 + 4 = 11).
    for (int r = 2; r <= 7; ++r)
        fpi.grid << QStringList{QString(), QString(), r == 7 ? "5" : "1", QString(), QString(), QString()};
    // One date and one note per assessment, written above the left column of its pair: D for the
    // first, F for the second.
    fpi.dates = {"01/12/2026", "15/12/2026"};
    fpi.notes = {"avant; semelles", ""};
    WriteFpiSheet(book->AddSheet("Feuil1"), fpi);
    QString error;
    ASSERT_TRUE(book->Save(error));
    const auto r = readWorkbook(dir.filePath("fpi.xlsx"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.text("Feuil1", "D1"), QString("Score 1"));
    EXPECT_EQ(r.text("Feuil1", "F1"), QString("Score 2"));
    EXPECT_EQ(r.text("Feuil1", "D2"), QString("01/12/2026"));
    EXPECT_EQ(r.text("Feuil1", "D3"), QString("avant; semelles"));
    EXPECT_EQ(r.text("Feuil1", "A5"), QString("Arrière-pied"));
    EXPECT_EQ(r.text("Feuil1", "B4"), QString(" Facteur"));
    EXPECT_DOUBLE_EQ(r.number("Feuil1", "D5"), 2);
    EXPECT_DOUBLE_EQ(r.number("Feuil1", "E5"), -1);
    EXPECT_DOUBLE_EQ(r.number("Feuil1", "D11"), 5);
    EXPECT_NEAR(r.widths.value("Feuil1").toObject().value("B").toDouble(), 52, 1);
}

} // namespace

namespace {

// Adds a walk of two steps to the fixture's library; the step count decides how many columns the
// tables get.
struct WalkLibrary : ResultsLibrary {
    int SummaryLU(int, int& firstFoot, int& steps) override
    {
        firstFoot = 1;
        steps = 2;
        return 1;
    }
    // Step 2 is not on the ground at image 1.
    int GetCgCoordLU(int, int image, int step, float& x, float& y) override
    {
        // Steps and images count from 0 in this call, so this is the second step at the first
        // image. The code is another negative than the -1 used elsewhere, and the export must
        // treat it as no value too.
        if (step == 1 && image == 0)
            return -3;
        // Step 0 at image 0 gives 10, expected in B2; step 1 at image 1 gives 21, expected in D3.
        x = float(10 * (step + 1) + image);
        y = 0.1f;
        return 1;
    }
};

} // namespace

// The tables of a walk come from the dialog's sources as grids of text, and only the centres of
// pressure are read from the library, step by step.
TEST_F(SpreadsheetExport, AWalkCopiesItsTablesAndItsStepsCentres)
{
    WalkLibrary walk;
    // Takes the place of the fixture's library until the test ends. It is declared after walk, so
    // it is gone before the object it refers to.
    const ScopedLibrary scopedWalk(walk);
    load(1, 'T', 11, 2);
    dialog->Sources.WalkResults = [] {
        // The fourth cell has no step to belong to: with two steps, the columns stop at C.
        return TXLGrid{{"Surface", "12,5", "13"}, {"Durée (ms)", "640", "655", "ignoré"}};
    };
    dialog->Sources.SpatioTemporal = [] {
        return TXLGrid{{"", "Gauche", "Droite"}, {"Pas (ms)", "520", "530"}};
    };
    check({dialog->cbParam, dialog->cbCoord});
    next = file("walk.xlsx");
    ASSERT_EQ(dialog->B_OKClick(), TXLResult::Written);
    const auto r = readWorkbook(next);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.empty("Calculs", "A1"));
    EXPECT_EQ(r.text("Calculs", "B1"), QString("Pied1"));
    EXPECT_EQ(r.text("Calculs", "C1"), QString("Pied2"));
    EXPECT_EQ(r.text("Calculs", "A2"), QString("Surface"));
    EXPECT_DOUBLE_EQ(r.number("Calculs", "B2"), 12.5);
    EXPECT_DOUBLE_EQ(r.number("Calculs", "C3"), 655);
    EXPECT_TRUE(r.empty("Calculs", "D3")); // the grid's columns beyond the steps
    EXPECT_TRUE(r.empty("Calculs", "A4"));
    // The first table takes rows 1 to 3 and row 4 stays blank, so the second begins at row 5 with
    // its own headings.
    EXPECT_EQ(r.text("Calculs", "B5"), QString("Gauche"));
    EXPECT_DOUBLE_EQ(r.number("Calculs", "C6"), 530);
    EXPECT_NEAR(r.widths.value("Calculs").toObject().value("A").toDouble(), 25, 1);

    const QString cop = "Centres de pression";
    EXPECT_EQ(r.text(cop, "B1"), QString("X - Pied1"));
    EXPECT_EQ(r.text(cop, "E1"), QString("Y - Pied2"));
    EXPECT_DOUBLE_EQ(r.number(cop, "B2"), 10);
    // The float 0.1 widened to a double is about 0.1000000015, which this comparison would reject,
    // so the export must not write those extra digits.
    EXPECT_DOUBLE_EQ(r.number(cop, "C2"), 0.1);
    EXPECT_TRUE(r.empty(cop, "D2"));
    EXPECT_DOUBLE_EQ(r.number(cop, "D3"), 21);
}
