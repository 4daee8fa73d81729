// Four measurements recorded on the simulated plate, compared from the program: one window each on
// the comparison page, tiled, the current slot following the window activated, the foot-pressure
// grid copied and printed, a window closed.
#include "analyse/recordedfixture.h"

#include "app/pages/comparaison/compare.h"
#include "app/pages/comparaison/comparaisonpage.h"
#include "app/pages/comparaison/mdichild.h"
#include "app/tools/compgrids/podocomp.h"
#include "app/reports/reportrender.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QToolButton>

namespace norv::test {
namespace {

TEST_F(Recorded, FourMeasurementsComparedInWindowsAndGrids)
{
    start();
    std::array<int, 4> keys{};
    for (int& key : keys)
        key = record("S");
    app::TfmNorvMain& w = *app::fmNorvMain;
    w.resize(1400, 1000);
    w.Mesures->CurView = app::TfmNorvMain::PageCompare;
    w.ShowAllTabs();
    w.PC_PAGE->SetActivePage(app::TfmNorvMain::PageCompare);
    w.PC_PAGEChange();
    app::TComparaisonPage& page = *w.TS_Compare;
    page.B_Vertical->setChecked(true);
    for (int key : keys) {
        ASSERT_TRUE(app::F_Data->tMes.locate("PK_Mes", key));
        w.MesureDisplay->Load(1);
    }
    QCoreApplication::processEvents();

    app::TfmCompare& frame = *page.fmCompare;
    ASSERT_EQ(frame.ChildCount(), 4);
    EXPECT_FALSE(page.B_Comp_Load->isEnabled()); // four windows: nothing more to load
    for (int slot = 1; slot <= 4; ++slot) {
        app::TMDIChild* child = frame.FindChild(slot);
        ASSERT_NE(child, nullptr);
        EXPECT_GT(model().Slots[size_t(slot)].Handle, 0);
        EXPECT_TRUE(child->lStimu->text().startsWith("Statique\n"));
    }
    // A 2 x 2 grid in slot order.
    EXPECT_LT(frame.FindChild(1)->parentWidget()->x(), frame.FindChild(2)->parentWidget()->x());
    EXPECT_EQ(frame.FindChild(1)->parentWidget()->y(), frame.FindChild(2)->parentWidget()->y());
    EXPECT_LT(frame.FindChild(1)->parentWidget()->y(), frame.FindChild(3)->parentWidget()->y());
    frame.FindChild(2)->ShowResults();
    EXPECT_FALSE(frame.FindChild(2)->ed_Surf->text().isEmpty());
    screenshot("compare-four-windows");

    frame.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(frame.FindChild(3)->parentWidget()));
    EXPECT_EQ(model().CurSlot, 3);
    page.B_Horizontal->setChecked(true);
    page.B_Vertical->setChecked(false);
    page.B_Horizontal->click();
    page.B_Horizontal->setChecked(true);
    screenshot("compare-stacked");

    // The foot-pressure grid of the four, copied and printed.
    QString copied, pdf = env.path("podocomp.pdf");
    bool shown = false;
    QTimer::singleShot(200, [&] {
        auto* grid = qobject_cast<app::TfmPodoComp*>(QApplication::activeModalWidget());
        if (!grid)
            return;
        shown = true;
        grid->grab().save(QCoreApplication::applicationDirPath() + "/../walk/compare-podo-grid.png");
        QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
        QApplication::sendEvent(grid, &ctrlC);
        copied = QGuiApplication::clipboard()->text();
        WritePdf(grid->MakeReport(), pdf);
        grid->reject();
    });
    page.B_PodoComp->click();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(copied.startsWith("1\t"));
    EXPECT_EQ(copied.count("\nGLOBAL\n"), 1);
    EXPECT_TRUE(copied.contains("\n4\t")); // four rows in every grid
    EXPECT_GT(QFileInfo(pdf).size(), 1000);

    // Closing the current window unloads its slot and passes to the lowest loaded one.
    model().SetCurSlot(3);
    frame.FindChild(3)->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame.ChildCount(), 3);
    EXPECT_FALSE(model().IsLoaded(3));
    EXPECT_EQ(model().CurSlot, 1);
    EXPECT_TRUE(page.B_Comp_Load->isEnabled());
    screenshot("compare-three-windows");
}

} // namespace
} // namespace norv::test
