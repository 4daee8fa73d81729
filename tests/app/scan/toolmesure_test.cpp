// The measuring tools: the angle and length texts, the calibration, picking over a host surface,
// the list of finished tools, and the layer that draws them over the host.
#include "appenv.h"

#include "app/core/units.h"
#include "app/dialogs/toolmesure.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace norv::app;

// Checks the measuring tools in two layers: the plain functions that turn points into angles,
// lengths and scales, then the tool window itself through the fixture. In the window a button
// starts a tool and sets PointsLeft, each accepted click lowers it, and the last one adds an entry
// to the results list. Clicks arrive either as mouse events on the attached host or directly
// through AddPoint. Lengths need a scale first, which comes from a calibration over a video and
// from ScanScale over a scan.
TEST(ToolMesure, AngleTable)
{
    struct Case {
        const char* name;
        QPointF a, b;
        double angle;
        const char* text;
    };
    const QPointF vertex(100, 100);
    // The vertex lies at (100, 100). In the near cases the second ray is off by one pixel in a
    // thousand, which is 0.0573 degrees: the text rounds it to 0.1, and its counterpart of
    // 179.9427 to 179.9.
    const Case cases[] = {
        {"perpendicular", {200, 100}, {100, 0}, 90, "90.0"},
        {"same ray", {200, 100}, {300, 100}, 0, "0.0"},
        {"obtuse", {200, 100}, {100 + 100 * std::cos(2 * M_PI / 3), 100 + 100 * std::sin(2 * M_PI / 3)}, 120, "120.0"},
        {"opposite", {200, 100}, {0, 100}, 180, "180.0"},
        {"near collinear", {1100, 100}, {1100, 101}, 0.0573, "0.1"},
        {"near opposite", {1100, 100}, {-900, 101}, 179.9427, "179.9"},
    };
    for (const Case& c : cases) {
        const auto angle = ToolAngle(c.a, vertex, c.b);
        ASSERT_TRUE(angle) << c.name;
        EXPECT_NEAR(*angle, c.angle, 1e-3) << c.name;
        EXPECT_EQ(AngleText(angle), QString(c.text) + QChar(0xB0)) << c.name;
    }
    // A point lying on the vertex gives no direction, so there is no angle, and the text for a
    // missing angle is empty.
    EXPECT_FALSE(ToolAngle(vertex, vertex, {5, 5}));
    EXPECT_EQ(AngleText(std::nullopt), QString());
}

TEST(ToolMesure, LengthAndCalibration)
{
    EXPECT_EQ(LengthText({0, 0}, {200, 0}, 0.5f, "mm"), "100 mm");
    // The points are 30 and 40 pixels apart, so the distance is 50 pixels, and 50 x 1.2 gives 60
    // mm.
    EXPECT_EQ(LengthText({10, 10}, {40, 50}, 1.2f, "mm"), "60 mm");
    EXPECT_EQ(*CalibratedScale(100, 200), 0.5f);
    // Two points in the same place cannot define a scale, so the result is empty instead of a
    // division by zero.
    EXPECT_FALSE(CalibratedScale(100, 0));
}

namespace {
// Gives each test a fresh tool window and a 400 x 400 host, but leaves attaching to the test,
// because the second argument of Attach decides which scale applies.
struct Tools : ::testing::Test {
    norv::test::AppEnv env;
    QString answer = "100";
    int prompts = 0;
    std::unique_ptr<norv::ui::ScopedAnswerer> prompter;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<TfmToolMesure> tools;

    void SetUp() override
    {
        env.write("qoral.ini", "[Main]\nOneShot=0\n");
        env.initDefine();
        UnitLength = "mm";
        // The first callback records message boxes and confirms them, the second answers text
        // prompts. The answer is read when the prompt appears, so a test can change it between two
        // calibrations.
        prompter = std::make_unique<norv::ui::ScopedAnswerer>(
            [this](const norv::ui::Box& box) {
                env.boxes << box.text;
                return int(norv::ui::Ok);
            },
            [this](const QString&, const QString&, QString& value) {
                ++prompts;
                value = answer;
                return true;
            });
        host = std::make_unique<QWidget>();
        host->resize(400, 400);
        tools = std::make_unique<TfmToolMesure>();
    }
    void TearDown() override
    {
        // The window goes before the host it may still be attached to.
        tools.reset();
        host.reset();
    }
    void click(int x, int y)
    {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, y), host->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers the event before it returns, so the test can check the tools straight
        // after a click.
        QCoreApplication::sendEvent(host.get(), &e);
    }
    QStringList labels() const
    {
        QStringList out;
        for (int i = 0; i < tools->cbResults->count(); ++i)
            out << tools->cbResults->itemText(i);
        return out;
    }
};
} // namespace

TEST_F(Tools, CalibratingOverTheVideoSetsTheScaleThatTheLengthThenShows)
{
    tools->Attach(host.get(), false);
    tools->show();
    EXPECT_TRUE(tools->cbEtalon->isChecked()) << "no scale yet";
    tools->btnLengthClick();
    EXPECT_FALSE(tools->btnLength->isEnabled());
    EXPECT_TRUE(tools->btnCancel->isEnabled());
    click(0, 0);
    click(0, 0); // the same point again counts for nothing
    EXPECT_EQ(tools->PointsLeft, 1);
    click(200, 0);
    // Only the second distinct point completes the line and brings up the prompt. The answer of
    // 100 mm over 200 pixels gives a scale of 0.5, and the same line is then listed as 100 mm.
    EXPECT_EQ(prompts, 1);
    EXPECT_FLOAT_EQ(tools->VideoScale, 0.5f);
    EXPECT_FALSE(tools->cbEtalon->isChecked());
    EXPECT_EQ(labels(), QStringList{"Longueur/100 mm"});
    EXPECT_TRUE(tools->btnLength->isEnabled());

    // A later length uses the scale; an answer that is no number leaves no scale.
    tools->btnLengthClick();
    tools->AddPoint(10, 10);
    tools->AddPoint(10, 70);
    EXPECT_EQ(labels().last(), "Longueur/30 mm");
    tools->VideoScale = 0;
    tools->cbEtalon->setChecked(true);
    answer = "abc";
    tools->btnLengthClick();
    tools->AddPoint(0, 0);
    tools->AddPoint(50, 0);
    EXPECT_EQ(tools->VideoScale, 0.0f);
    EXPECT_FALSE(tools->cbEtalon->isChecked());
    // Drops the boxes recorded so far, so that the list compared below holds the refusal alone.
    env.boxes.clear();
    tools->btnLengthClick();
    EXPECT_EQ(env.boxes, QStringList{"Veuillez faire un étalonnage avant de mesurer une longueur."});
    EXPECT_EQ(tools->PointsLeft, 0);
}

TEST_F(Tools, OverAScanTheScaleComesFromThePlate)
{
    // A video scale is set on purpose: the refusal below shows that it is not used over a scan.
    tools->VideoScale = 7;
    tools->Attach(host.get(), true);
    tools->show();
    EXPECT_FALSE(tools->cbEtalon->isVisibleTo(tools.get()));
    // No scale: refused with the message, nothing started.
    tools->btnLengthClick();
    EXPECT_EQ(env.boxes, QStringList{"Veuillez faire un étalonnage avant de mesurer une longueur."});
    EXPECT_EQ(tools->PointsLeft, 0);

    tools->ScanScale = 480.0f / 400; // a 480 mm plate
    tools->btnLengthClick();
    tools->AddPoint(100, 100);
    tools->AddPoint(100, 200);
    // 480 mm over 400 pixels is 1.2 mm per pixel, so 100 pixels give 120 mm without any prompt.
    EXPECT_EQ(labels(), QStringList{"Longueur/120 mm"});
    EXPECT_EQ(prompts, 0);
}

TEST_F(Tools, AnglesCommentsAndDeletingTheMiddleEntry)
{
    tools->Attach(host.get(), true);
    tools->BtnAngleClick();
    // P3, then the vertex P2, then P1: the rubber band shows the value before the last click.
    tools->AddPoint(300, 100);
    tools->AddPoint(100, 100);
    tools->TrackPoint(100, 300);
    EXPECT_EQ(tools->mRes->text(), QString("90.0") + QChar(0xB0));
    EXPECT_EQ(tools->edCoor->text(), "(100/300)");
    tools->AddPoint(100, 300);
    tools->cbComment->setCurrentText("Hallux");
    tools->btnCommentClick();
    tools->AddPoint(50, 50);
    tools->AddPoint(80, 20);
    tools->BtnAngleClick();
    tools->AddPoint(300, 100);
    tools->AddPoint(100, 100);
    // One pixel of height over 200 of width is about 0.29 degrees, shown as 0.3. The value differs
    // from the first angle, so the two entries can be told apart.
    tools->AddPoint(300, 101);
    EXPECT_EQ(labels(), (QStringList{QString("Angle/90.0") + QChar(0xB0), "Commentaire/Hallux",
                                     QString("Angle/0.3") + QChar(0xB0)}));
    EXPECT_EQ(tools->cbComment->findText("Hallux"), 0) << "the comment is kept for later";

    tools->cbResults->setCurrentIndex(1);
    tools->btnClearClick();
    // The list and the Tools vector must lose the same entry: with the comment gone, the two
    // angles remain.
    ASSERT_EQ(tools->Tools.size(), 2u);
    EXPECT_EQ(tools->Tools[0].ItemKind, kToolAngle);
    EXPECT_EQ(tools->Tools[1].ItemKind, kToolAngle);
    EXPECT_EQ(tools->cbResults->currentIndex(), 1) << "the last one is selected";

    // A cancel ends the picking; without a host clicks do nothing.
    tools->BtnAngleClick();
    tools->btnCancelClick();
    EXPECT_EQ(tools->AddPoint(5, 5), 0);
    tools->Detach();
    tools->BtnAngleClick();
    // The count stays at the three points an angle needs, so the click was not taken.
    EXPECT_EQ(tools->AddPoint(5, 5), 3);
    tools->btnClearAllClick();
    EXPECT_TRUE(tools->Tools.empty());
    EXPECT_EQ(tools->cbResults->count(), 0);
}

TEST_F(Tools, WithoutIconsOfThePracticeOurMarksAreOffered)
{
    ASSERT_EQ(tools->lvMark->count(), 6);
    // Valid indexes run from 0 to count() - 1, so count() itself is the first one to be refused.
    tools->StartMark(tools->lvMark->count());
    EXPECT_EQ(tools->PointsLeft, 0) << "no mark past the list";
    tools->StartMark(0);
    EXPECT_EQ(tools->PointsLeft, 1) << "a mark is placed with one click";
}

TEST_F(Tools, OverAFilmCoveringItsHostTheMovesShowTheCoordinatesThatAMarkKeeps)
{
    // The video page's film view fills the host the tool is attached to; a second view comes later.
    auto* film = new QWidget(host.get());
    film->setObjectName("film");
    film->setGeometry(host->rect());
    tools->Attach(host.get(), false);
    auto* picture = new QWidget(host.get());
    picture->setObjectName("picture");
    picture->setGeometry(host->rect());
    int x = 120;
    for (QWidget* view : {film, picture}) {
        tools->StartMark(0);
        const QPointF at(x, 80);
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // The event goes to the view and not to the host, so this passes only if the tools also
        // follow the host's children, including one created after Attach.
        QCoreApplication::sendEvent(view, &move);
        const QString coord = QString("(%1/80)").arg(x);
        EXPECT_EQ(tools->edCoor->text(), coord) << view->objectName().toStdString();
        QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(view, &press);
        EXPECT_EQ(tools->PointsLeft, 0);
        EXPECT_EQ(labels().last(), "CROIX/" + coord);
        // Emptied so that the second view cannot pass on the text left by the first.
        tools->edCoor->clear();
        x += 30;
    }
}

TEST_F(Tools, TheLayerDrawsTheFinishedToolsOverTheHost)
{
    host->setAutoFillBackground(true);
    host->setPalette(QPalette(Qt::white));
    tools->Attach(host.get(), true);
    tools->ScanScale = 1.2f;
    tools->btnLengthClick();
    tools->AddPoint(50, 200);
    tools->AddPoint(350, 200);
    tools->BtnAngleClick();
    tools->AddPoint(300, 300);
    tools->AddPoint(200, 350);
    tools->AddPoint(100, 300);
    // Grabbing the host renders its child widgets too, so the drawn tools are part of the picture.
    const QImage shot = host->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shot.save(norv::test::walkFolder() + "/measuring-tools.png");
    EXPECT_EQ(shot.pixel(200, 200), qRgb(255, 0, 255)) << "the length's line";
    // A point away from both tools keeps the host's white, so the layer does not cover what lies
    // beneath it.
    EXPECT_EQ(shot.pixel(200, 100), qRgb(255, 255, 255));
    EXPECT_EQ(labels().first(), "Longueur/360 mm");
}
