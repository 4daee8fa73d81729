// The iso window over drawings the library makes: shown from the analysis page and from the
// medio-lateral window, it stands clear of the controls of the window it serves, takes what is
// typed, and the level typed changes the bands drawn.
#include "recordedfixture.h"

#include "app/pages/analyse/analyse.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/analyse/iso.h"
#include "app/pages/graphes/graphespage.h"
#include "app/tools/medial/analateral.h"
#include "app/widgets/toolpanel.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

using namespace norv::app;
using norv::test::Recorded;

namespace {

// Global coordinates make widgets of different windows comparable.
QRect onScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Where the iso window stands against the window it serves: within that window's screen and off
// each of the controls named; an empty text when it does.
QString misplaced(const QWidget* served, std::initializer_list<const QWidget*> controls)
{
    // The frame counts too: a title bar lying over a button would hide it as much as the window's
    // contents.
    const QRect iso = F_Iso->frameGeometry();
    if (!served->screen()->availableGeometry().contains(iso))
        return "off the screen";
    // Null and hidden controls are passed over, so a caller may name controls that are not showing
    // at the time.
    for (const QWidget* c : controls)
        if (c && c->isVisible() && onScreen(c).intersects(iso))
            return "over " + c->objectName();
    return {};
}

// Whether the widget's picture changes from the one given within a generous wait.
bool repaintedFrom(QWidget* w, const QImage& before)
{
    // Each pass lets events run for up to 50 ms, then compares a fresh picture with the old one. A
    // change ends the wait at once; only a widget that stays the same uses up the 30 seconds.
    for (QDeadlineTimer limit(30000); !limit.hasExpired();) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (w->grab().toImage() != before)
            return true;
    }
    return false;
}

} // namespace

TEST_F(Recorded, TheIsoWindowStandsClearOfTheAnalysisPageAndItsLevelsRedrawTheBands)
{
    start();
    open(record("S"));
    TfmNorvMain& w = *fmNorvMain;
    TAnalysePage* page = w.TS_Detail;
    // The invalid QSize() stands for the maximised window.
    for (const QSize size : {QSize(1132, 768), QSize()}) {
        SCOPED_TRACE(size.isValid() ? "1132 x 768" : "maximised");
        if (size.isValid()) {
            w.showNormal();
            w.resize(size);
        } else {
            w.showMaximized();
        }
        QCoreApplication::processEvents();
        // The second round starts with the iso view left on by the first, so the normal view is
        // chosen before iso is pressed again.
        page->sbtNormal->click();
        page->sbtIso->click();
        QCoreApplication::processEvents();
        ASSERT_TRUE(F_Iso->isVisible());
        EXPECT_EQ(misplaced(&w, {w.menuWidget(), w.PC_PAGE->TabBar(), page->TB_Analyse, page->sbtNormal,
                                 page->sbtIso, page->sbtTrace, page->sbtPercent})
                      .toStdString(),
                  "");
    }
    TPaintBox* drawing = page->fmAnalyse->pbDessin2;
    const QImage before = drawing->grab().toImage();
    // Selecting first makes the insert replace the old text. Added to a 75 it could read 7595,
    // which would be clamped to 100 instead of giving 95.
    F_Iso->eIso[0]->selectAll();
    F_Iso->eIso[0]->insert("95");
    EXPECT_EQ(model().Slots[1].IsoLevel1, 95);
    EXPECT_TRUE(repaintedFrom(drawing, before)) << "the first band shrinks to the highest pressures";
}

TEST_F(Recorded, TheIsoWindowShownFromTheMedioLateralWindowTakesInputAndRedrawsItsPictures)
{
    start();
    open(record("D"));
    TfmNorvMain& w = *fmNorvMain;
    w.PC_PAGE->SetActivePage(TfmNorvMain::PageGraph);
    w.PC_PAGEChange();
    QCoreApplication::processEvents();
    // These start at failing values, so if the medio-lateral window is not found and the callback
    // returns early, the checks at the end fail instead of passing unnoticed.
    QString place = "not shown";
    bool blocked = true, redrawn = false;
    int level = 0;
    // The click on B_AnaLat below returns only once the medio-lateral window is closed, so the
    // steps made while it is open are queued beforehand and run from its event loop. Capturing by
    // reference works because the locals outlive that click.
    QTimer::singleShot(0, &w, [&] {
        TfmAnaLateral* lateral = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<TfmAnaLateral*>(t); l && l->isVisible())
                lateral = l;
        if (!lateral)
            return;
        lateral->sbtIso->click();
        QCoreApplication::processEvents();
        if (F_Iso->isVisible())
            place = misplaced(lateral, {w.menuWidget(), lateral->sbtNormal, lateral->sbtIso, lateral->sbtTrace,
                                        lateral->sbtPercent, lateral->B_Print, lateral->btExcel, lateral->P_Mes[1],
                                        lateral->P_Mes[2]});
        // Qt sends WindowBlocked to a window that a modal one shuts off from input. The filter
        // remembers having seen one and returns false, so the iso window still gets its events.
        struct Blocks : QObject {
            bool seen = false;
            bool eventFilter(QObject*, QEvent* e) override
            {
                seen = seen || e->type() == QEvent::WindowBlocked;
                return false;
            }
        } blocks;
        F_Iso->installEventFilter(&blocks);
        QCoreApplication::processEvents();
        TPaintBox* left = lateral->PB[1];
        const QImage before = left->grab().toImage();
        F_Iso->eIso[0]->selectAll();
        F_Iso->eIso[0]->insert("95");
        redrawn = repaintedFrom(left, before);
        // Read after the wait for the repaint, so a block arriving while events ran there is
        // counted.
        blocked = blocks.seen;
        F_Iso->removeEventFilter(&blocks);
        level = model().Slots[1].IsoLevel1;
        // Closes the medio-lateral window, which lets the click below return and the checks run.
        lateral->reject();
    });
    w.TS_Graph->B_AnaLat->click();
    EXPECT_EQ(place.toStdString(), "");
    EXPECT_FALSE(blocked) << "the medio-lateral window leaves the iso window its input";
    EXPECT_EQ(level, 95);
    EXPECT_TRUE(redrawn) << "the level typed changes the bands of the medio-lateral pictures";
}
