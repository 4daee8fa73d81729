// The measuring tool: measures against the current recording, the marks it makes, the messages to
// the host, and its window's rubber band over the host's view.
#include "engine/draw/draw_testutil.h"

#include "library/engine/mesure/mesureform.h"
#include "library/engine/results/calcresults.h"
#include "platform/paint/paintbox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace {

using namespace norv;
using namespace norv::engine;
using norv::test::DrawFixture;

// Feeds clicks and moves to the measuring tool, directly or through its window, and checks the
// marks, texts and messages that result. Points are given in host pixels; the tool turns them into
// sensors of the plate, and the last click of a measure adds a mark, a result line and a message
// to the host. The host is a small message window that stores what it receives. The host handle,
// unit labels and factors are globals, so they are saved before each test and put back after it.
class MesureTool : public DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        savedHost_ = lib::gHostWnd;
        savedUnits_ = lib::gUnitLabels;
        savedFactors_ = {lib::gUnitFactorLength, lib::gUnitFactorArea, lib::gUnitFactorPressure};
        lib::gUnitLabels = {};
        // Factors of 1 and blank labels leave the numbers unscaled, so the expected texts can be
        // worked out in cm, cm² and g/cm².
        lib::gUnitFactorLength = lib::gUnitFactorArea = lib::gUnitFactorPressure = 1;
        host_ = std::make_unique<QObject>();
        // The callback writes into messages_ through this, so the window must be gone before that
        // vector is.
        window_ = std::make_unique<winmsg::Window>(host_.get(), [this](std::uint32_t msg, winmsg::Param, winmsg::Param) {
            messages_.push_back(msg);
            return winmsg::Param(0);
        });
        lib::gHostWnd = window_->handle();
        // A 10 x 10 plate drawn 40 pixels a sensor, from (100, 50).
        gAcqui = Recording(kAcqStatic, 10, 10, 1);
        // One sensor is 7.62 mm, so a one-sensor length is 0.762 cm and reads 0.8.
        gAcqui->Plate.DimCapX = gAcqui->Plate.DimCapY = 7.62f;
        tool_.Init(5, 0);
        // 400 pixels over 10 sensors make 40 pixels each: pixel (140, 90) is sensor position (1,
        // 1).
        tool_.SetMesureArea(100, 50, 500, 450);
    }

    void TearDown() override
    {
        // The window goes first. Left to the destructor it would outlive messages_, which is
        // declared after it and so destroyed before it, while its callback still refers to that
        // vector.
        window_.reset();
        lib::gHostWnd = savedHost_;
        lib::gUnitLabels = savedUnits_;
        lib::gUnitFactorLength = savedFactors_[0];
        lib::gUnitFactorArea = savedFactors_[1];
        lib::gUnitFactorPressure = savedFactors_[2];
        DrawFixture::TearDown();
    }

    // The messages the host received so far.
    std::vector<std::uint32_t> Messages()
    {
        // Messages are posted rather than delivered at once, so the event loop has to run before
        // the list is read. The list is not emptied: later calls return earlier messages too.
        QCoreApplication::processEvents();
        return messages_;
    }

    // Returns the text of the newest mark. If the clicks complete no measure, that is the text of
    // an older mark, so a caller who cares must check the number of marks as well.
    QString Measure(MesureMode mode, std::initializer_list<QPoint> clicks)
    {
        tool_.Start(mode);
        for (const QPoint& p : clicks)
            tool_.Set(p.x(), p.y());
        return tool_.Marks.Count() ? tool_.Marks.Item(tool_.Marks.Count() - 1).Text : QString();
    }

    TMesureTool tool_;

private:
    std::unique_ptr<QObject> host_;
    std::unique_ptr<winmsg::Window> window_;
    std::vector<std::uint32_t> messages_;
    winmsg::Handle savedHost_ = -1;
    lib::UnitLabels savedUnits_;
    std::array<float, 3> savedFactors_{};
};

TEST_F(MesureTool, ClicksPlacePointsAndTheLastMakesAMark)
{
    EXPECT_EQ(tool_.Set(200, 200), 0); // no measure started
    EXPECT_EQ(tool_.Marks.Count(), 0);
    tool_.Start(kMesureLength);
    // Set returns the clicks still needed: 2 after the ignored one, then 1, then 0 when the mark
    // is made.
    EXPECT_EQ(tool_.Set(20, 200), 2); // beside the plate: ignored
    EXPECT_EQ(tool_.Set(140, 90), 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(tool_.Set(180, 90), 0);
    ASSERT_EQ(tool_.Marks.Count(), 1);
    // The last click (180, 90) is 80 and 40 pixels from the corner, so (2, 1); the first, (140,
    // 90), is (1, 1).
    const TMesureItem& m = tool_.Marks.Item(0);
    EXPECT_EQ(m.Kind, kMesureLength);
    // x1 is the last click, x2 the first, in sensors from the rectangle's corner.
    EXPECT_EQ((std::array{m.Values[0], m.Values[1], m.Values[3], m.Values[4]}), (std::array{2.0, 1.0, 1.0, 1.0}));
    EXPECT_EQ(m.Side, 0);
    EXPECT_EQ(tool_.Results, QStringList{"Longueur/   0.8 cm"});
    EXPECT_EQ(Messages(), std::vector<std::uint32_t>{kMsgMarksChanged});
    EXPECT_FALSE(tool_.Measuring());

    tool_.RightSide = false;
    Measure(kMesureComment, {{200, 200}, {220, 220}});
    // The length above kept side 0; a comment takes a side, and 2 is what it gets with RightSide
    // off.
    EXPECT_EQ(tool_.Marks.Item(1).Side, 2);
    tool_.Selected = 0;
    // Removes the length at index 0, so the comment moves down from index 1 to 0.
    tool_.DeleteSelected();
    EXPECT_EQ(tool_.Marks.Count(), 1);
    EXPECT_EQ(tool_.Marks.Item(0).Kind, kMesureComment);
    tool_.Clear();
    EXPECT_EQ(tool_.Marks.Count(), 0);
    // One message for each of the two marks and one for the deletion.
    EXPECT_EQ(Messages().size(), 3u); // the clear posts nothing
}

TEST_F(MesureTool, LengthsTakeEachAxisAtItsPitch)
{
    EXPECT_EQ(Measure(kMesureLength, {{140, 90}, {180, 90}}), "   0.8 cm");
    // The pitch is changed after the tool was set up, so it has to be read from the recording when
    // a measure is made. One sensor is now 1.0 cm across and 0.5 cm down.
    gAcqui->Plate.DimCapX = 10;
    gAcqui->Plate.DimCapY = 5;
    EXPECT_EQ(Measure(kMesureLength, {{140, 90}, {140, 130}}), "   0.5 cm");
    EXPECT_EQ(Measure(kMesureLength, {{140, 90}, {180, 90}}), "   1.0 cm");
}

TEST_F(MesureTool, AnglesAndAreas)
{
    // The vertex is the second click.
    EXPECT_EQ(Measure(kMesureAngle, {{300, 200}, {200, 200}, {200, 100}}), "90.0°");
    // From the vertex the arms point to (100, 0) and (-100, 173); the cosine is about -0.5, hence
    // 120 degrees.
    EXPECT_EQ(Measure(kMesureAngle, {{300, 200}, {200, 200}, {100, 373}}), "120.0°");
    // The first click falls on the vertex, so one arm has no length and no angle exists. The mark
    // is still added, with an empty text, as the count of 3 shows.
    EXPECT_EQ(Measure(kMesureAngle, {{200, 200}, {200, 200}, {100, 373}}), "");
    EXPECT_EQ(tool_.Marks.Count(), 3);
    gAcqui->Plate.DimCapX = gAcqui->Plate.DimCapY = 10;
    // A 2 x 2 sensor box: pi x 1 x 1 sensors of 1 cm².
    EXPECT_EQ(Measure(kMesureArea, {{100, 50}, {180, 130}}), "  3.14 cm²");
}

TEST_F(MesureTool, ZonesSnapFromTheRectangleAndTimeTheirContact)
{
    gAcqui->Plate.DimCapX = gAcqui->Plate.DimCapY = 10;
    gAcqui->Poids = 70;
    for (int r = 2; r < 6; ++r)
        for (int c = 2; c < 6; ++c)
            test::Set(*gAcqui, 0, r, c, 100);
    // Has to run after the cells are loaded, as the results are computed from them.
    CalcResults(*gAcqui);
    // Corners near (2, 2) and (6, 6) sensors: the zone is cells 3..6 (1-based) both ways.
    const QString text = Measure(kMesureZone, {{185, 135}, {343, 293}});
    EXPECT_EQ(tool_.Points[1], QPoint(180, 130));
    EXPECT_EQ(tool_.Points[0], QPoint(340, 290));
    EXPECT_EQ(tool_.Results.last(), "Zone/(2/2),(6/6)");
    EXPECT_TRUE(text.startsWith("Surf.    16 cm²\r\nP.Max.")) << text.toStdString();
    EXPECT_TRUE(text.contains("\rTemps     0 ms\r ")) << text.toStdString();

    // A zone without load: no numbers.
    EXPECT_EQ(Measure(kMesureZone, {{420, 370}, {499, 449}}), "Surf.  cm²\rP.Max.  g/cm²\rTemps  ms\r  ");

    // A dynamic foot: the images in which the zone holds load, at the recording's rate.
    auto dynamic = Recording(kAcqDynamic, 10, 10, 4);
    dynamic->Foot = 1;
    dynamic->Frequence = 50;
    test::Set(*dynamic, 0, 3, 3, 100);
    test::Set(*dynamic, 1, 3, 3, 100);
    // Two images of foot 1 hold load, and at 50 images a second each lasts 20 ms, so 40 ms. Foot 2
    // has images 2 and 3, which are empty.
    EXPECT_FLOAT_EQ(ZoneContactTime(3, 3, 2, *dynamic, 2), 40.0f);
    dynamic->Foot = 2;
    EXPECT_FLOAT_EQ(ZoneContactTime(3, 3, 2, *dynamic, 2), 0.0f);

    // A walkway zone shows no contact time.
    gAcqui->TypeAcq = kAcqWalkway;
    // Supplies the area and pressure of a walkway zone in place of a real calculation, so the test
    // depends on the text alone.
    ScopedValue<WalkwayZoneFn> hook(gWalkwayZoneHook, [](const TAcqui&, int, int, int, int, double* s, double* p) {
        *s = 12;
        *p = 3;
        return true;
    });
    // The time is blank here, while the static recording above showed 0 ms.
    EXPECT_TRUE(Measure(kMesureZone, {{185, 135}, {343, 293}}).endsWith("\rTemps  ms\r "));
}

TEST_F(MesureTool, MovesShowTheLiveResultAndTheBandOnlyOnceAPointIsPlaced)
{
    tool_.Start(kMesureLength);
    int bands = 0;
    tool_.OnBand = [&] { ++bands; };
    // Before the first point a move gives just the position: 40 pixels each way is (1.0/1.0).
    tool_.Move(140, 90);
    EXPECT_EQ(tool_.Coord, "(1.0/1.0)");
    EXPECT_FALSE(tool_.Band.visible);
    tool_.Set(140, 90);
    tool_.Move(180, 90);
    EXPECT_EQ(tool_.Memo, "   0.8 cm");
    EXPECT_TRUE(tool_.Band.visible);
    EXPECT_EQ(tool_.Band.anchor, QPoint(140, 90));
    EXPECT_EQ(tool_.Band.cursor, QPoint(180, 90));
    // The move made before a point was placed did not count, so one call is due by now.
    EXPECT_EQ(bands, 1);
    tool_.Cancel();
    EXPECT_FALSE(tool_.Band.visible);
    // Cancelling tells the host to refresh even though no mark was made.
    EXPECT_EQ(Messages(), std::vector<std::uint32_t>{kMsgMarksChanged});
}

TEST_F(MesureTool, PressureIsReadAtTheFirstClick)
{
    gDrawRect = {100, 50, 500, 450};
    // The same number was given to Init in SetUp; the pressure is read from the drawing that these
    // two globals describe.
    lib::gDrawWnd = 5;
    gAcqui->Poids = 70;
    for (int c = 0; c < 4; ++c) // four cells: the least that carries pressures
        test::Set(*gAcqui, 0, 0, c, 100);
    CalcResults(*gAcqui);
    tool_.Start(kMesurePressure);
    // 20 pixels in from the corner is half a sensor, the middle of cell (0, 0), which carries
    // load.
    tool_.Set(120, 70); // the first cell of the drawing
    const QString read = tool_.Memo;
    EXPECT_FALSE(read.isEmpty());
    EXPECT_NE(read.trimmed(), "0 g/cm²");
    // The second click is over an empty cell, yet the mark must keep the text read at the first.
    tool_.Set(200, 200);
    EXPECT_EQ(tool_.Marks.Item(0).Text, read);
    EXPECT_EQ(tool_.Results, QStringList{"Pression/" + read});
}

TEST_F(MesureTool, TheWindowDrawsItsBandOverTheHostWithoutTouchingItsPicture)
{
    {
        // Nothing is shown before the host names its window; deleting without a selection does
        // nothing.
        TfmToolMes idle;
        idle.MesureShow(true);
        EXPECT_FALSE(idle.isVisible());
        idle.btnClear->click();
        EXPECT_TRUE(Messages().empty());
    }
    paint::PaintBox box;
    box.resize(600, 500);
    box.image().fill(Qt::darkBlue);
    // A separate copy of the pixels, so that painting into the box's picture would show in the
    // comparison below.
    const QImage before = box.image().copy();
    TfmToolMes form;
    // The host window has to be named before MesureShow, otherwise the form stays hidden as above.
    form.MesureInit(box.handle(), 0);
    form.Tool.SetMesureArea(100, 50, 500, 450);
    form.MesureShow(false);
    EXPECT_TRUE(form.isVisible());
    form.btnLength->click();
    EXPECT_FALSE(form.btnLength->isEnabled());
    EXPECT_TRUE(form.btnCancel->isEnabled());
    form.Tool.Set(140, 90);
    form.Tool.Move(300, 300);
    ASSERT_TRUE(form.RubberBand());
    // The box itself is not shown, so isVisible would be false for any child; isVisibleTo asks
    // whether the band would appear with its parent.
    EXPECT_TRUE(form.RubberBand()->isVisibleTo(&box));
    EXPECT_EQ(form.RubberBand()->parentWidget(), &box);
    EXPECT_EQ(box.image(), before);
    // The last click ends the measure, which hides the band and frees the buttons again.
    EXPECT_EQ(form.Tool.Set(300, 300), 0);
    EXPECT_FALSE(form.RubberBand()->isVisibleTo(&box));
    EXPECT_TRUE(form.btnLength->isEnabled());
    form.rbLeft->setChecked(true);
    EXPECT_FALSE(form.Tool.RightSide);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton, {});
    // Pressing the picture switches the side back to right, undoing the radio button above.
    QCoreApplication::sendEvent(form.Image2, &press);
    EXPECT_TRUE(form.Tool.RightSide);
    form.close();
    EXPECT_EQ(Messages().back(), kMsgToolClosed);
}

TEST_F(MesureTool, TheMarksListIgnoresTypedLettersButFollowsTheArrows)
{
    paint::PaintBox box;
    box.resize(600, 500);
    TfmToolMes form;
    form.MesureInit(box.handle(), 0);
    form.Tool.SetMesureArea(100, 50, 500, 450);
    for (const MesureMode mode : {kMesureLength, kMesureAngle}) {
        form.Tool.Start(mode);
        // A length needs two points and an angle three, so the third click is held back once the
        // length is complete.
        for (const QPoint& p : {QPoint(140, 90), QPoint(300, 300), QPoint(300, 140)})
            if (form.Tool.PointsLeft)
                form.Tool.Set(p.x(), p.y());
    }
    ASSERT_EQ(form.cbResults->count(), 2);
    ASSERT_TRUE(form.cbResults->itemText(0).startsWith("L"));
    // Starts on the second entry: if a typed L were used as a search, it would jump to the first,
    // whose text begins with L.
    form.cbResults->setCurrentIndex(1);
    const auto press = [&](int key, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(form.cbResults, &event);
    };
    press(Qt::Key_L, "L");
    press(Qt::Key_L, "l");
    EXPECT_EQ(form.cbResults->currentIndex(), 1);
    EXPECT_EQ(form.Tool.Selected, 1);
    // The arrow carries no text. It moves the list, and the tool's selection has to follow.
    press(Qt::Key_Up, {});
    EXPECT_EQ(form.Tool.Selected, 0);
}

TEST_F(MesureTool, WithoutIconFilesOurMarksAreListedAndOneCanBePlaced)
{
    paint::PaintBox box;
    box.resize(600, 500);
    TfmToolMes form;
    form.MesureInit(box.handle(), 0);
    form.Tool.SetMesureArea(100, 50, 500, 450);
    // Stops the test before item 0 of an empty list is used.
    ASSERT_GT(form.lvMark->count(), 0) << "the list of marks is empty without icon files";
    QListWidgetItem* item = form.lvMark->item(0);
    EXPECT_FALSE(item->icon().isNull());
    EXPECT_EQ(item->text(), "CROIX");
    // Emitted by hand in place of a mouse click; it starts a mark that needs a single point.
    emit form.lvMark->itemClicked(item);
    ASSERT_EQ(form.Tool.PointsLeft, 1);
    form.Tool.Move(300, 250);
    EXPECT_EQ(form.Tool.Set(300, 250), 0);
    ASSERT_EQ(form.Tool.Marks.Count(), 1);
    EXPECT_EQ(form.Tool.Marks.Item(0).Kind, kMesureMark);
    EXPECT_FALSE(form.Tool.Marks.Item(0).Icon.isNull());
    // (300 - 100) / 40 and (250 - 50) / 40 both give 5.0.
    EXPECT_EQ(form.cbResults->itemText(0), "CROIX/(5.0/5.0)");
}

} // namespace
