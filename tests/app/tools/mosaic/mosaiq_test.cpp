// The step mosaic window against a library played by a fake: what opens it, the events it stores,
// the images it keeps, the double-click that moves the analysis and the print it fills.
#include "appenv.h"

#include "app/core/mesures.h"
#include "app/reports/mosaicreport.h"
#include "app/reports/reportset.h"
#include "app/tools/mosaic/mosaiq.h"
#include "platform/ui/msgbox.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// Holds the events in memory and logs the calls the tests check. The overrides ignore the
// measurement handle, so the answers depend on the foot or image asked for.
struct MosaicLibrary : norv::test::FakeLibrary {
    int images = 80;
    int NbImg(int) override { return images; }
    QMap<int, std::array<int, 4>> times; // by foot
    bool GetTimeDyn(int, int foot, int (&t)[4]) override
    {
        // A foot never written reads as four -1, meaning no events, and the call still succeeds.
        const auto v = times.value(foot, std::array<int, 4>{-1, -1, -1, -1});
        std::copy(v.begin(), v.end(), t);
        return true;
    }
    QList<std::tuple<int, int, int>> sets; // foot, index, value
    bool SetTimeDyn(int, int foot, int index, int value) override
    {
        // Filled with -1 first, because operator[] on a missing foot would insert zeros, and the
        // events not yet written would then read as image 0.
        if (!times.contains(foot))
            times[foot] = {-1, -1, -1, -1};
        // The library numbers the events from 1, the array from 0.
        times[foot][std::size_t(index - 1)] = value;
        sets << std::make_tuple(foot, index, value);
        return true;
    }
    // Ten milliseconds an image: every time the tests expect on the labels is an image count
    // multiplied by this.
    float GetDelaiImage(int) override { return 10; }
    QList<std::pair<int, int>> draws;
    int DrawMulti(int, int first, int last) override
    {
        draws << std::make_pair(first, last);
        return 1;
    }
    int saves = 0, restores = 0;
    void SaveConfig() override { ++saves; }
    void RestoreConfig() override { ++restores; }
    QList<int> pictures; // images asked
    // Logs the image number and returns a filled picture of the size asked, so that the report has
    // a real thumbnail to place.
    QImage Picture(int, int image, int, int, int width, int height) override
    {
        pictures << image;
        QImage p(width, height, QImage::Format_RGB32);
        p.fill(Qt::red);
        return p;
    }
};

class Mosaic : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Slots 1 and 2 share handle 7, as the two feet of one dynamic recording. Slot 3 has
        // another handle and type, and serves to show that the window leaves other measurements
        // alone.
        for (int s : {1, 2}) {
            m.Slots[std::size_t(s)].Handle = 7;
            m.Slots[std::size_t(s)].TypeMes = 'D';
            m.Slots[std::size_t(s)].NbImages = 80;
            m.Slots[std::size_t(s)].CurImage = 3;
        }
        m.Slots[3].Handle = 9;
        m.Slots[3].TypeMes = 'S';
        m.Slots[3].CurImage = 1;
        m.CurSlot = 1;
    }
    // A click in the middle of the cell of `image` on the shown page.
    static void clickImage(TfmMosaiq& w, int image)
    {
        const auto [column, row] = MosaicCell(image, w.Page);
        const QSize cell = w.CellSize();
        w.MouseDown(QPoint(column * cell.width() + cell.width() / 2, row * cell.height() + cell.height() / 2), false);
        // Releases at the very point the window stored on the press, so the gesture cannot count
        // as a drag.
        w.MouseUp(w.Down);
        w.Click();
    }
    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse, so the fake library exists before it is installed and outlives both its
    // installation and the measurements.
    norv::test::AppEnv env;
    MosaicLibrary lib;
    ScopedLibrary scoped{lib};
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

} // namespace

TEST_F(Mosaic, ARecordingOfFewerThanTwoImagesDoesNotOpenAndSaysWhy)
{
    for (int images : {0, 1}) {
        lib.images = images;
        TfmMosaiq w(m, {});
        EXPECT_FALSE(w.Prepare()) << images;
        QStringList said;
        {
            // Installed after Prepare, so it collects just the boxes that ShowModal raises. The
            // braces remove it before the checks.
            norv::ui::ScopedAnswerer answerer([&](const norv::ui::Box& box) {
                said << box.text;
                return 0;
            });
            // A refused window returns 0 at once, after a single message, without entering a modal
            // loop.
            EXPECT_EQ(w.ShowModal("x"), 0);
        }
        ASSERT_EQ(said.size(), 1) << images;
        EXPECT_TRUE(said[0].contains("au moins 2 images")) << said[0].toStdString();
        EXPECT_EQ(lib.saves, 0) << "nothing was changed";
    }
}

TEST_F(Mosaic, PhaseClicksAreStoredInTheLibraryForTheShownFoot)
{
    MosaicHost host;
    // Makes the window open on the right foot, so the events below must go to foot 2 and leave
    // foot 1 without an entry.
    host.rightFootDown = true;
    TfmMosaiq w(m, host);
    w.resize(900, 700);
    ASSERT_TRUE(w.Prepare());
    // Gives the image area a fixed size, so the cell centres computed by clickImage lie inside it
    // whatever the layout did.
    w.pbMos->setGeometry(0, 0, 600, 600);
    EXPECT_TRUE(w.B_RightFoot->isChecked());
    EXPECT_EQ(w.Foot(), 2);
    EXPECT_EQ(w.Page.columns, 9);
    // Clicked in reverse order on purpose: the stored events still come out sorted, between 1 and
    // 80.
    clickImage(w, 60);
    clickImage(w, 20);
    EXPECT_EQ(lib.times.value(2), (std::array<int, 4>{1, 20, 60, 80}));
    EXPECT_FALSE(lib.times.contains(1));
    // Image 20 at 10 ms each gives 200. The last phase, (80 - 60) x 10, happens to give the same
    // figure.
    EXPECT_EQ(w.stT[1]->text(), "200");
    EXPECT_EQ(w.stPH[2]->text(), "200");
    w.RazClick();
    // Clearing writes -1 to the library too, so the events do not come back when they are read
    // again.
    EXPECT_EQ(lib.times.value(2), (std::array<int, 4>{-1, -1, -1, -1}));
    EXPECT_TRUE(w.stT[1]->text().isEmpty());
    // A click on an empty cell after the last image marks nothing.
    w.B_Zoom(1);
    w.B_Zoom(6);
    // Forgets the earlier writes, so that any entry in the list afterwards comes from the click on
    // the empty cell.
    lib.sets.clear();
    // The number that the page's last cell would have. In a 9 x 9 grid starting at 1 it is 81, one
    // past the 80 images. If zooming left a full page there is no empty cell, and the check is
    // skipped.
    const int beyond = w.Page.first + w.Page.columns * w.Page.columns - 1;
    if (beyond > w.Page.last) {
        clickImage(w, beyond);
        EXPECT_TRUE(lib.sets.isEmpty());
    }
}

TEST_F(Mosaic, KeptImagesAreChosenByClickOrAutomaticallyAndPrintAsThumbnails)
{
    TfmMosaiq w(m, {});
    w.resize(900, 700);
    ASSERT_TRUE(w.Prepare());
    w.pbMos->setGeometry(0, 0, 600, 600);
    // Switches the meaning of a click from marking an event to keeping an image.
    w.rbImg->setChecked(true);
    for (int image : {4, 9, 17})
        clickImage(w, image);
    EXPECT_EQ(w.KeptImages, (std::vector<int>{4, 9, 17}));
    EXPECT_FALSE(w.B_Auto->isEnabled());
    EXPECT_EQ(w.StaticText[2]->text(), "17");
    // Called directly, past the disabled button, so the method itself has to refuse while the list
    // holds images.
    w.AutoClick();
    EXPECT_EQ(w.KeptImages.size(), 3u) << "the automatic choice waits for an empty list";

    Report r = *MakeReport("ppMosaic");
    PrepareMosaicReport(r, {}, w.ReportFacts());
    EXPECT_EQ(lib.pictures, (QList<int>{4, 9, 17}));
    EXPECT_FALSE(r.item("ppMosaicImg").visible);
    // The report has nine thumbnail places. Those beyond the three kept images must be hidden
    // together with their frames.
    for (int n = 1; n <= 9; ++n) {
        EXPECT_EQ(r.item(QString("ppMos%1").arg(n)).visible, n <= 3) << n;
        EXPECT_EQ(r.item(QString("ppMosShape%1").arg(n)).visible, n <= 3) << n;
    }
    EXPECT_TRUE(r.item("ppMosaicMsT1").visible);

    // Removes the last image kept, 17, and leaves the others in order.
    w.DeleteClick();
    EXPECT_EQ(w.KeptImages, (std::vector<int>{4, 9}));
    w.DeleteAllClick();
    EXPECT_TRUE(w.B_Auto->isEnabled());
    w.AutoClick();
    EXPECT_EQ(w.KeptImages, (std::vector<int>{1, 10, 20, 30, 40, 50, 60, 70, 80}));
}

TEST_F(Mosaic, TheWholePagePrintsWhenNothingIsKeptAndTheRightFootIsDrawnAfterTheLeft)
{
    MosaicHost host;
    host.rightFootDown = true;
    TfmMosaiq w(m, host);
    ASSERT_TRUE(w.Prepare());
    // Drops the drawings made while the window was prepared, so the list holds those of the report
    // alone.
    lib.draws.clear();
    Report r = *MakeReport("ppMosaic");
    PrepareMosaicReport(r, {}, w.ReportFacts());
    // In the drawing call the right foot's images follow the left foot's 80, so its images 1 to 80
    // are asked for as 81 to 160.
    EXPECT_EQ(lib.draws, (QList<std::pair<int, int>>{{81, 160}}));
    EXPECT_TRUE(r.item("ppMosaicImg").visible);
    EXPECT_FALSE(r.item("ppMosaicImg").image.isNull());
    EXPECT_FALSE(r.item("ppMos1").visible);
}

TEST_F(Mosaic, ADoubleClickMovesOnlyTheDynamicPairToTheImage)
{
    int shown = -1;
    MosaicHost host;
    host.showFoot = [&](int foot) { shown = foot; };
    TfmMosaiq w(m, host);
    w.resize(900, 700);
    ASSERT_TRUE(w.Prepare());
    w.pbMos->setGeometry(0, 0, 600, 600);
    const auto [column, row] = MosaicCell(25, w.Page);
    // DblClick takes no point and uses the one left by the last press, which is set here by hand.
    // In nine columns image 25 is 24 cells after the first: row 2, column 6.
    w.Down = QPoint(column * w.CellSize().width() + 3, row * w.CellSize().height() + 3);
    w.DblClick();
    // Both feet of the recording move together from image 3 to 25, and each slot is given its own
    // foot side.
    EXPECT_EQ(m.Slots[1].CurImage, 25);
    EXPECT_EQ(m.Slots[2].CurImage, 25);
    EXPECT_EQ(m.Slots[1].FootSide, 1);
    EXPECT_EQ(m.Slots[2].FootSide, 2);
    EXPECT_EQ(m.Slots[3].CurImage, 1) << "another measurement keeps its image";
    EXPECT_EQ(shown, 1);
    // The double-click also closes the window as accepted, once the host has been told to show
    // foot 1.
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(Mosaic, TheIntermediateSequenceIsOfferedOnceARangeIsDragged)
{
    MosaicHost host;
    host.sequenceTab = true;
    TfmMosaiq w(m, host);
    w.resize(900, 700);
    ASSERT_TRUE(w.Prepare());
    w.pbMos->setGeometry(0, 0, 600, 600);
    // isHidden asks about the panel's own state. isVisible would also depend on the window being
    // on screen, and this one is never shown by the test.
    EXPECT_FALSE(w.P_Seq->isHidden());
    EXPECT_FALSE(w.btSequence->isEnabled());
    const QSize cell = w.CellSize();
    const auto at = [&](int image) {
        const auto [c, r] = MosaicCell(image, w.Page);
        return QPoint(c * cell.width() + 2, r * cell.height() + 2);
    };
    // A drag towards lower image numbers, across a row: 30 is in row 3, while 26 and 22 are in row
    // 2. The start follows the pointer down, which leaves the one-image range 22-22.
    w.MouseDown(at(30), true);
    w.MouseMove(at(26));
    w.MouseUp(at(22));
    EXPECT_EQ(w.LeftRange, (TMosaicRange{22, 22}));
    EXPECT_EQ(w.stPG->text(), "22-22");
    // The right foot has no range of its own, and one foot's range is enough to enable the button.
    EXPECT_EQ(w.stPD->text(), "-1--1");
    EXPECT_TRUE(w.btSequence->isEnabled());
    EXPECT_FALSE(w.RangeDragging);
}
