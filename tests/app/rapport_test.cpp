// The composer window of the "Rapport" page: drops, boxes, modes, the note, templates and prints.
#include "appenv.h"
#include "support/testenv.h"

#include "app/core/mesures.h"
#include "app/core/analysiscontrols.h"
#include "app/pages/rapport/pizza.h"
#include "app/pages/rapport/rapportpage.h"
#include "app/reports/choixmes.h"
#include "app/reports/print.h"
#include "app/reports/reportlibrary.h"
#include "app/widgets/filedial.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norv;
using namespace norv::app;

namespace {

// Drives the composer window through drops, boxes, modes, templates and prints. The fixture joins
// a measurement model, a print module and the form, and replaces the form's outward steps with
// functions that note what would be delivered, printed or chosen. A test loads slots, sets the
// current one where it matters, drops elements by number and then reads the cells, the thumbnails
// and those notes. The cells run from 0 to 5, left to right in three rows of two. Two further
// tests drive the measurement chooser and the page around the composer without the fixture.
struct Composer : ::testing::Test {
    test::AppEnv env;
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    TF_Print print;
    TfmPizza form;
    QList<QString> delivered, printed; // the measurement time each report shows
    int chooserShown = 0;
    bool chooserAnswer = false;

    void SetUp() override
    {
        // The model and the print module are handed over before FormShow, so the form has them
        // from its first showing.
        print.Mesures = &m;
        form.Mesures = &m;
        form.Print = &print;
        form.Deliver = [this](Report& r) { delivered << r.item("ppRHeure").text; };
        form.PrintDirect = [this](Report& r) { printed << r.item("ppRHeure").text; };
        // Slots 2 and 3 are filled in whatever the answer. As chooserAnswer stays false in these
        // tests, this stands for a cancelled dialog, and the form must go by the answer.
        form.Choose = [this](TfmChoixMes& c, const std::array<ChoixMesEntry, 5>&) {
            ++chooserShown;
            c.First = 2;
            c.Second = 3;
            return chooserAnswer;
        };
        form.FormShow();
    }
    void load(int slot, char kind)
    {
        auto& s = m.Slots[std::size_t(slot)];
        // A handle other than 0 marks the slot as loaded; a later test empties slots by setting it
        // back to 0.
        s.Handle = 100 + slot;
        s.TypeMes = kind;
        s.NbImages = 1;
        s.CurImage = 1;
        // The time carries the slot number, 09:04 for slot 4, so a report's text tells which
        // measurement it shows. This needs a one-digit slot.
        s.MesTime = QStringLiteral("09:0%1").arg(slot);
        // Counts calls, not slots: loading the same slot again raises it once more.
        ++m.LoadedCount;
    }
};

} // namespace

TEST_F(Composer, DropsPlaceThumbnailsAndDisableTheirBoxes)
{
    // A drop through the cell, as a drag from a palette ends.
    QMimeData data;
    // The drag data is the element's number as decimal text.
    data.setData(kComposerMime, "8");
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the cell: the application delivers drops only to a window on a screen.
    static_cast<QObject*>(form.cadre[2])->event(&drop);
    ASSERT_TRUE(form.Prints->GetElement(8)->OnPage());
    EXPECT_EQ(form.Im[8]->parentWidget(), form.P_Feuille);
    // Cell 2 is the left cell of the second row. A cell's picture is 140 x 100, and the rows lie
    // 101 apart: the first starts at 115, this one at 216.
    EXPECT_EQ(form.Im[8]->geometry(), QRect(23, 216, 140, 100));
    EXPECT_FALSE(form.cbIm[8]->isEnabled());

    // A pair on a right-hand cell, or an element on a taken cell, is refused.
    EXPECT_FALSE(form.CanDrop(3, 23));
    EXPECT_FALSE(form.CanDrop(2, 19));
    data.setData(kComposerMime, "23");
    QDropEvent refused(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject*>(form.cadre[3])->event(&refused);
    EXPECT_FALSE(form.Prints->GetElement(23)->OnPage());

    form.PopEffaceClipClick(8);
    EXPECT_EQ(form.Im[8]->parentWidget(), form.P_Pizza1);
    // Off the page, the thumbnail returns to its palette at half the cell's size.
    EXPECT_EQ(form.Im[8]->size(), QSize(70, 50));
    EXPECT_TRUE(form.cbIm[8]->isEnabled());

    // Ticked full width, the footprint takes a 2 x 2 block; clearing the page enables its box again.
    form.cbIm[9]->setChecked(true);
    // Two columns wide, it cannot start at cell 1, which is already in the right-hand column.
    EXPECT_FALSE(form.CanDrop(1, 9));
    form.Drop(0, 9);
    // Two cells each way: 2 x 140 by 2 x 100, over cells 0 to 3.
    EXPECT_EQ(form.Im[9]->size(), QSize(280, 200));
    form.ClearReport();
    EXPECT_TRUE(form.cbIm[9]->isEnabled());
    // Clearing the page unlocks the box but keeps the user's tick.
    EXPECT_TRUE(form.cbIm[9]->isChecked());
    EXPECT_EQ(form.Im[9]->parentWidget(), form.P_Pizza1);
}

TEST_F(Composer, APlacedElementIsDraggedAgainOntoCellsItCovers)
{
    load(1, 'S');
    form.LoadThumbnails();
    QMimeData data;
    const auto dropOn = [&](QWidget* target, QPoint at, int id) {
        data.setData(kComposerMime, QByteArray::number(id));
        // A move goes before the drop, as in a real drag, so the target's handling of both is
        // exercised.
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject*>(target)->event(&move);
        QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject*>(target)->event(&drop);
        return drop.isAccepted();
    };
    // A full-width footprint on the top two rows, then dragged one row down: the drop falls on its
    // own picture over the third cell.
    form.cbIm[9]->setChecked(true);
    ASSERT_TRUE(dropOn(form.cadre[0], {5, 5}, 9));
    ASSERT_EQ(form.Im[9]->geometry(), QRect(23, 115, 280, 200));
    // The picture starts at 115, so 150 further down is 265 on the page, inside the second row;
    // with x at 5 that is cell 2. The element must not be refused because of the cells it holds
    // itself.
    EXPECT_TRUE(dropOn(form.Im[9], {5, 150}, 9));
    // An empty cell reads as -1. After the move, cells 0 and 1 are free and 2 to 5 hold element 9.
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(form.Prints->Occupant(slot) ? form.Prints->Occupant(slot)->Kind : -1, slot < 2 ? -1 : 9) << slot;
    EXPECT_EQ(form.Im[9]->geometry(), QRect(23, 216, 280, 200));

    // Another element dropped over it is refused, and nothing moves.
    EXPECT_FALSE(dropOn(form.Im[9], {5, 5}, 8));
    EXPECT_FALSE(form.Prints->GetElement(8)->OnPage());
    // A second element lands on a free cell, then moves to another.
    EXPECT_TRUE(dropOn(form.cadre[0], {5, 5}, 8));
    EXPECT_TRUE(dropOn(form.cadre[1], {5, 5}, 8));
    EXPECT_EQ(form.Prints->Occupant(0), nullptr);
    EXPECT_EQ(form.Prints->Occupant(1)->Kind, 8);
}

TEST_F(Composer, ModeChangeRemovesRefusedElementsWithOneMessage)
{
    form.Drop(0, 19);
    form.Drop(2, 63);
    form.Drop(1, 8);
    // Emptied so that the count below covers the mode change alone, not anything said during the
    // drops.
    env.boxes.clear();
    form.SetMode(2);
    // Two elements leave the page, 19 and 63, yet the user gets a single box.
    EXPECT_EQ(env.boxes.size(), 1);
    EXPECT_TRUE(env.boxes.value(0).contains("incompatible"));
    EXPECT_FALSE(form.Prints->GetElement(19)->OnPage());
    EXPECT_FALSE(form.Prints->GetElement(63)->OnPage());
    EXPECT_TRUE(form.Prints->GetElement(8)->OnPage());
    EXPECT_EQ(print.ReportMode, 2);
    form.SetMode(0);
    // Going back to mode 0 refuses nothing, so the count stays at 1.
    EXPECT_EQ(env.boxes.size(), 1);
}

TEST_F(Composer, PersonalNoteStopsAtFourteenLines)
{
    // Fourteen lines pass unchanged. Twenty are cut to fourteen, and the break after the last one
    // goes too, since it would open a fifteenth.
    const std::pair<QString, QString> cuts[] = {
        {"a\nb", "a\nb"},
        {QString("x\n").repeated(13) + "y", QString("x\n").repeated(13) + "y"},
        {QString("x\n").repeated(20), QString("x\n").repeated(13) + "x"},
    };
    for (const auto& [in, out] : cuts)
        EXPECT_EQ(LimitNoteLines(in), out);

    TPersoNoteMemo& memo = *form.MemoNotePerso;
    memo.setPlainText(QString("l\n").repeated(12) + "l"); // 13 lines
    memo.moveCursor(QTextCursor::End);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    // The first Return takes the memo from 13 lines to 14; the second would make 15 and has no
    // effect.
    QCoreApplication::sendEvent(&memo, &enter);
    EXPECT_EQ(memo.document()->blockCount(), 14);
    QCoreApplication::sendEvent(&memo, &enter);
    EXPECT_EQ(memo.document()->blockCount(), 14);

    // A paste never brings it past its last line.
    memo.setPlainText("first");
    memo.moveCursor(QTextCursor::End);
    // Uncut, this would make 31 lines. The text joins the end of the first line, and each CR LF
    // counts as one break, hence "firstp" followed by "p".
    QApplication::clipboard()->setText(QString("p\r\n").repeated(30));
    memo.paste();
    EXPECT_EQ(memo.document()->blockCount(), 14);
    EXPECT_TRUE(memo.toPlainText().startsWith("firstp\np"));
}

TEST_F(Composer, TemplateSavedAndReopenedAndARefusedOneAskedAgain)
{
    load(1, 'S');
    m.CurSlot = 1;
    QTemporaryDir dir;
    const QString file = dir.filePath("page.StaRpt");
    QStringList asked;
    // The first call returns the file and later ones an empty name, which stands for a cancelled
    // dialog. This works by the length of asked, so the list must be cleared before the next use.
    form.RunDialog = [&](TFileDial& d) {
        asked << d.DefaultExt + "|" + d.Filter;
        return asked.size() == 1 ? file : QString();
    };
    form.cbIm[7]->setChecked(true);
    form.Drop(0, 7);
    form.Drop(4, 22);
    form.SaveTemplate();
    // The current measurement is of kind S, and the dialog offers the static report's extension
    // and filter.
    ASSERT_EQ(asked.value(0), QString::fromUtf8("StaRpt|Modèle de rapport Statique (*.StaRpt)|*.StaRpt"));

    form.ClearReport();
    // Unticked before loading, so the tick checked below can only come from the template.
    form.cbIm[7]->setChecked(false);
    asked.clear();
    form.LoadTemplate();
    EXPECT_EQ(form.Prints->Occupant(0)->Kind, 7);
    // Element 22 was dropped on cell 4 and is two cells wide for this kind, so the right-hand cell
    // 5 holds it as well.
    EXPECT_EQ(form.Prints->Occupant(5)->Kind, 22);
    EXPECT_TRUE(form.cbIm[7]->isChecked());
    EXPECT_FALSE(form.cbIm[7]->isEnabled());
    const QString out = QCoreApplication::applicationDirPath() + "/output";
    QDir().mkpath(out);
    form.resize(1100, 700);
    form.grab().save(out + "/composer_page.png"); // kept for a person to look at

    // A template that holds an element the mode refuses: said, and the dialog again.
    const QString refused = dir.filePath("two.StaRpt");
    test::writeFile(refused, "[Rapport]\n0=26\n");
    asked.clear();
    env.boxes.clear();
    form.RunDialog = [&](TFileDial&) {
        asked << "x";
        return asked.size() == 1 ? refused : QString();
    };
    form.LoadTemplate();
    // The refused file brings the dialog back, and its second, empty answer ends the loop.
    EXPECT_EQ(asked.size(), 2);
    ASSERT_EQ(env.boxes.size(), 1);
    EXPECT_TRUE(env.boxes[0].contains("incompatibles"));
    // A refused template must leave the page alone, so the element from the first template is
    // still in place.
    EXPECT_EQ(form.Prints->Occupant(0)->Kind, 7); // the page as it was
}

TEST_F(Composer, ModeOnePrintsEachMeasurementStraightToThePrinter)
{
    // Slot 3 stays empty on purpose: the prints must step over the gap and keep the slots' order.
    for (int s : {1, 2, 4})
        load(s, 'S');
    m.CurSlot = 1;
    form.Drop(0, 8);
    form.SetMode(1);
    form.PrintReport();
    EXPECT_EQ(printed, (QList<QString>{"09:01", "09:02", "09:04"}));
    EXPECT_TRUE(delivered.isEmpty());
}

TEST_F(Composer, TwoMeasurementModeAsksOnlyWhenMoreAreLoaded)
{
    load(2, 'C');
    load(3, 'C');
    m.CurSlot = 2;
    form.SetMode(2);
    form.PrintReport();
    // With exactly two loaded there is nothing to choose, so slots 2 and 3 are taken without
    // asking.
    EXPECT_EQ(chooserShown, 0);
    EXPECT_EQ(delivered.size(), 1);
    EXPECT_EQ(form.First, 2);
    EXPECT_EQ(form.Second, 3);

    load(4, 'C');
    form.PrintReport(); // cancelled
    EXPECT_EQ(chooserShown, 1);
    // The chooser answered false, so no second report is delivered.
    EXPECT_EQ(delivered.size(), 1);

    // With one measurement left, the second choice of an earlier print is gone.
    m.Slots[3].Handle = m.Slots[4].Handle = 0;
    form.PrintReport();
    EXPECT_EQ(form.First, 2);
    EXPECT_EQ(form.Second, 0);
}

TEST(ChoixMes, ThirdTickIsTakenBackAndOkGivesTheTwoSlots)
{
    TfmChoixMes c;
    std::array<ChoixMesEntry, 5> entries;
    // Entries are indexed by slot from 1, and entry 0 stays unused. The false flag for 2 makes its
    // row hidden.
    for (int n = 1; n <= 4; ++n)
        entries[std::size_t(n)] = {n != 2, ChoixMesCaption("DUPONT", "01/02/2025", "10:00", 2500, 40, "Yeux\r\nfermés"),
                                   Qt::yellow};
    c.FormShow(entries);
    EXPECT_TRUE(c.cbMes[2]->isHidden());
    // 2500 ms reads as 2.5 s with the locale's decimal sign, and the line break in the comment
    // becomes a dash.
    EXPECT_EQ(c.Panel[1]->text(), QString::fromUtf8("DUPONT - 01/02/2025 - 10:00 - ") + QString("2") +
                                      QLocale().decimalPoint() + QString::fromUtf8("5s - 40Hz - Yeux - fermés"));
    for (int n : {4, 1, 3}) {
        // Qt's setChecked does not emit clicked, so the click handler is called by hand after it.
        c.cbMes[std::size_t(n)]->setChecked(true);
        c.cbMesClick(n);
    }
    EXPECT_FALSE(c.cbMes[3]->isChecked());
    c.B_OkClick();
    // The slots come in ascending order, 1 then 4, although 4 was ticked first.
    EXPECT_EQ(c.First, 1);
    EXPECT_EQ(c.Second, 4);
}

TEST_F(Composer, SixPhotosAtMostAndEachPrintsInItsCell)
{
    load(1, 'S');
    m.CurSlot = 1;
    QTemporaryDir dir;
    const QString file = dir.filePath("photo.bmp");
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::magenta);
    ASSERT_TRUE(photo.save(file));
    // A file that cannot be read must not use up the cell: the loop below still fills cell 0.
    EXPECT_FALSE(form.LoadPhoto(0, dir.filePath("missing.jpg")));
    for (int s = 0; s < 6; ++s)
        EXPECT_TRUE(form.LoadPhoto(s, file)) << s;
    EXPECT_FALSE(form.LoadPhoto(0, file)); // the cell is taken
    // The cell is emptied through the number of the element in it, which the form picked when it
    // loaded the photo.
    form.PopEffaceClipClick(form.Prints->Occupant(5)->Kind);
    EXPECT_TRUE(form.LoadPhoto(5, file)); // its picture is free again

    std::optional<Report> shown;
    // The report is copied because the checks run after Deliver has returned.
    form.Deliver = [&](Report& r) { shown = r; };
    form.PrintReport();
    ASSERT_TRUE(shown);
    for (int s = 0; s < 6; ++s) {
        // The report's items are numbered by cell, so photo 3 has to show in ppRBmp3 and ppPict3.
        EXPECT_TRUE(shown->shown(shown->item(QStringLiteral("ppRBmp%1").arg(s)))) << s;
        EXPECT_EQ(shown->item(QStringLiteral("ppPict%1").arg(s)).image.pixelColor(5, 5), QColor(Qt::magenta)) << s;
    }
}

TEST_F(Composer, PalettesFollowTheMeasurementKind)
{
    const struct {
        char kind;
        bool dyn, post, dravo;
        int width22;
    } kinds[] = {{'S', false, false, false, 140}, {'D', true, false, false, 70}, {'P', false, true, false, 140},
                 {'C', false, false, true, 140}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        // The same slot is loaded again with another kind, so each pass also checks that the
        // palettes of the kind before are hidden again.
        load(1, k.kind);
        m.CurSlot = 1;
        form.LoadThumbnails();
        EXPECT_EQ(!form.P_Pied_Dyn->isHidden(), k.dyn);
        EXPECT_EQ(!form.P_Graph_Dyn->isHidden(), k.dyn);
        EXPECT_EQ(!form.P_Graph_Post->isHidden(), k.post);
        EXPECT_EQ(!form.P_Graph_Dravo->isHidden(), k.dravo);
        EXPECT_EQ(form.Im[22]->width(), k.width22);
        // Beside the right foot's table, the left foot's takes one cell.
        EXPECT_EQ(form.CanDrop(1, 22), k.width22 == 70);
    }
}

TEST(RapportPage, ModeButtonsFollowTheLoadedMeasurements)
{
    test::AppEnv env;
    TRapportPage page;
    TF_Print module;
    page.fmPizza->Print = &module;
    page.fmPizza->FormShow();
    AnalysisControls c;
    c.mode1 = true;
    page.ControlsChanged(c);
    page.B_Mode[1]->click();
    EXPECT_EQ(module.ReportMode, 1);
    // The same controls arriving again must not throw the user out of the mode just chosen.
    page.ControlsChanged(c); // still allowed: kept
    EXPECT_EQ(module.ReportMode, 1);
    // Only mode1 was set, so the button for mode 2 stays disabled.
    EXPECT_FALSE(page.B_Mode[2]->isEnabled());
    c.mode1 = false;
    page.ControlsChanged(c); // one measurement left: back to the current one
    // Once mode 1 is no longer allowed, the page must change both the module's mode and the
    // checked button, or the two would disagree.
    EXPECT_EQ(module.ReportMode, 0);
    EXPECT_TRUE(page.B_Mode[0]->isChecked());
}
