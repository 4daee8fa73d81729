// The comparison frame: where its windows go, what identifies each, what activating, painting and
// closing one does to the loaded measurements.
#include "appenv.h"

#include "app/core/mesures.h"
#include "app/pages/comparaison/compare.h"
#include "app/pages/comparaison/mdichild.h"
#include "app/core/mesureinfo.h"
#include "app/pages/comparaison/tiling.h"
#include "app/widgets/paintbox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

TEST(Tiling, GridAndStackFollowTheRoundingOfHalvesToEven)
{
    // W - 110 = 901 and H - T - 65 - K = 903: halves at every split.
    const TileFrame f{1011, 1000, 2, 30};
    struct Case {
        int count;
        std::vector<QRect> vertical;
    } cases[] = {
        {1, {QRect(8, 106, 901, 903)}},
        // 901 / 2 = 450.5 -> 450.
        {2, {QRect(8, 106, 450, 903), QRect(466, 106, 450, 903)}},
        // 2 x 2 with one empty cell; 903 / 2 = 451.5 -> 452.
        {3, {QRect(8, 106, 450, 452), QRect(466, 106, 450, 452), QRect(8, 558, 450, 452)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TileVerticalRects(c.count, f), c.vertical) << c.count;
    EXPECT_TRUE(TileVerticalRects(0, f).empty());
    // 903 / 3 = 301 each, one under the other.
    EXPECT_EQ(TileHorizontalRects(3, f),
              (std::vector<QRect>{QRect(8, 106, 909, 301), QRect(8, 407, 909, 301), QRect(8, 708, 909, 301)}));
}

TEST(Tiling, PictureShapeByKind)
{
    // Client 610 x 485: w = 500, h = 400 with the result panel.
    EXPECT_EQ(ChildPictureLayout({610, 485}, 'S', 4096, 2).size, QSize(400, 400));
    EXPECT_TRUE(ChildPictureLayout({610, 485}, 'S', 4096, 2).resultPanel);
    EXPECT_EQ(ChildPictureLayout({610, 485}, 'T', 8192, 2).size, QSize(500, 250));
    EXPECT_FALSE(ChildPictureLayout({610, 485}, 'T', 8192, 2).resultPanel);
    EXPECT_EQ(ChildPictureLayout({610, 485}, 'P', 8192, 3).size, QSize(500, 250));
    EXPECT_EQ(ChildPictureLayout({610, 485}, 'P', 8192, 3).top, 4);
}

TEST(MesureInfo, KindNamesAndTextBlock)
{
    QString text;
    TypeMesureName('X', text);
    EXPECT_TRUE(text.isEmpty());
    text = "garde";
    TypeMesureName('W', text);
    EXPECT_EQ(text, "garde");
    TypeMesureName('T', text);
    EXPECT_EQ(text, "Lumbra");

    TMesures m(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    m.Slots[1].Handle = m.Slots[2].Handle = 5;
    for (int s : {1, 2}) {
        m.Slots[size_t(s)].PatName = "DUPONT Jean";
        m.Slots[size_t(s)].ExamDate = "12/03/2026";
        m.Slots[size_t(s)].MesTime = "10:15:00";
        m.Slots[size_t(s)].MesNote = "note";
    }
    m.Slots[1].TypeMes = 'S';
    m.Slots[2].TypeMes = 'D';
    m.Slots[2].Duration = 5000;
    m.Slots[2].Frequency = 100;
    EXPECT_EQ(MesureInfoText(m, 1), "Statique\rDUPONT Jean\r12/03/2026\r10:15:00\rnote");
    EXPECT_EQ(MesureInfoText(m, 2), "Dynamique\rDUPONT Jean\r12/03/2026\r10:15:00 - 5s - 100Hz\r\rnote");
}

struct Frame : ::testing::Test {
    norv::test::AppEnv env;
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    TfmCompare frame;
    QList<int> drawn;
    int shows = 0;

    Frame()
    {
        frame.SetModel(&m); // the windows follow the slots' openings and freeings
        frame.Host.drawSlot = [this](QPainter&, const QRect&, int slot) { drawn << slot; };
        frame.Host.showCurrentMesure = [this] { ++shows; };
        frame.resize(1200, 900);
    }
    void load(int slot, char kind)
    {
        const auto s = size_t(slot);
        m.Slots[s].Handle = 10 + slot;
        m.Slots[s].TypeMes = kind;
        m.Slots[s].PatName = QString("Patient %1").arg(slot);
        ++m.LoadedCount;
        frame.OpenChild(slot);
    }
};

TEST_F(Frame, OneWindowPerSlotFoundByItsSlot)
{
    EXPECT_EQ(frame.FindChild(1), nullptr); // no windows at all
    load(1, 'S');
    load(3, 'P');
    frame.OpenChild(3); // already open
    EXPECT_EQ(frame.ChildCount(), 2);
    ASSERT_NE(frame.FindChild(3), nullptr);
    EXPECT_EQ(frame.FindChild(3)->Tag(), 3);
    EXPECT_EQ(frame.FindChild(3)->windowTitle(), " Mesure 3");
    EXPECT_EQ(frame.FindChild(2), nullptr);
    EXPECT_TRUE(frame.FindChild(1)->lStimu->text().startsWith("Statique\nPatient 1"));
    // A note changed elsewhere shows at once in the window of its slot.
    m.SetMesNote(1, "appui externe");
    EXPECT_TRUE(frame.FindChild(1)->lStimu->text().endsWith("\nappui externe"));
    EXPECT_FALSE(frame.FindChild(3)->lStimu->text().contains("appui externe"));
}

TEST_F(Frame, ActivationMakesTheSlotCurrentButForTheOtherFootOfThePair)
{
    load(1, 'D');
    load(2, 'D');
    load(3, 'S');
    m.CurSlot = 1;
    m.CurView = 8;
    frame.FindChild(2)->FormActivate(); // same pair: nothing
    EXPECT_EQ(m.CurSlot, 1);
    EXPECT_EQ(shows, 0);
    frame.FindChild(3)->FormActivate();
    EXPECT_EQ(m.CurSlot, 3);
    frame.FindChild(2)->FormActivate(); // another measurement current: the foot-1 slot
    EXPECT_EQ(m.CurSlot, 1);
    EXPECT_EQ(shows, 2);
    m.CurView = 5; // outside the comparison page nothing follows
    frame.FindChild(3)->FormActivate();
    EXPECT_EQ(m.CurSlot, 1);
}

TEST_F(Frame, APaintDrawsItsOwnSlotAndLeavesTheCurrentOne)
{
    load(1, 'S');
    load(2, 'S');
    m.CurSlot = 1;
    TMDIChild* second = frame.FindChild(2);
    second->resize(586, 475);
    second->FormResize();
    second->pbDessin->grab();
    EXPECT_EQ(drawn, QList<int>{2});
    EXPECT_EQ(m.CurSlot, 1);
    EXPECT_FALSE(second->SH_Select->isVisibleTo(second));
}

TEST_F(Frame, ClosingTheCurrentWindowPassesToTheLowestLoadedSlot)
{
    load(2, 'S');
    load(3, 'S');
    load(4, 'S');
    m.CurSlot = 3;
    frame.FindChild(4)->FormClose(); // not current: the current slot stays
    EXPECT_EQ(m.CurSlot, 3);
    TMDIChild* closing = frame.FindChild(3);
    QPointer<QWidget> window = closing->parentWidget();
    closing->FormClose();
    EXPECT_EQ(m.CurSlot, 2);
    EXPECT_EQ(frame.FindChild(3), nullptr);
    EXPECT_FALSE(m.IsLoaded(3));
    EXPECT_TRUE(window); // freed only after the handler
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_EQ(frame.ChildCount(), 1);
}

TEST_F(Frame, TilesInSlotOrderWithinTheMainWindowsSizes)
{
    frame.Host.mainSize = [] { return QSize(1011, 1000); };
    frame.Host.toolbarHeight = [] { return 2; };
    frame.Host.tabHeight = [] { return 30; };
    load(4, 'S');
    load(1, 'S');
    frame.TileVertical();
    EXPECT_EQ(frame.FindChild(1)->parentWidget()->geometry(), QRect(8, 106, 450, 903));
    EXPECT_EQ(frame.FindChild(4)->parentWidget()->geometry(), QRect(466, 106, 450, 903));
}

} // namespace
