// The dialogs on the offscreen platform: their widgets follow their rules.
#include "library/base/globals.h"
#include "library/base/hpcounter.h"
#include "library/forms/msgboxform.h"
#include "library/forms/paramdyn.h"
#include "library/forms/parampos.h"
#include "library/base/settings.h"
#include "library/forms/waitform.h"
#include "library/link/plate.h"
#include "platform/os/paths.h"
#include "platform/ui/msgbox.h"
#include "support/testenv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace norv;
using namespace norv::lib;

namespace {

class Forms : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialogs read the plate and the settings from globals and write back to the settings,
        // so both are saved and set to defaults; a test then changes just the fields it depends
        // on.
        savedPlate_ = *link::gPlate;
        savedSettings_ = gSettings;
        gSettings = LibrarySettings{};
        *link::gPlate = link::TPlate{};
    }
    void TearDown() override
    {
        *link::gPlate = savedPlate_;
        gSettings = savedSettings_;
    }
    // Answers every box and keeps its text.
    ui::ScopedAnswerer answerer_{[this](const ui::Box& b) {
        boxes_ << b.text;
        return answer_;
    }};
    QStringList boxes_;
    // Read when a box opens, so a test can change the answer between two calls.
    int answer_ = ui::Ok;
    link::TPlate savedPlate_;
    LibrarySettings savedSettings_;
};

void type(QWidget* w, QChar c)
{
    // The event goes straight to the widget with key code 0, so what counts is its text. sendEvent
    // is synchronous, and the edit can be checked as soon as this returns.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(w, &press);
}

TEST_F(Forms, DynamicDialogFollowsItsRules)
{
    link::gPlate->PlateType = 9;
    gSettings.freqRun = 300;
    gSettings.dynFreq = 80;
    gSettings.dynDuration = 2;
    TfmParamDyn dlg;
    // Type 9 caps the run rate of 300 at 200, which gives 30, 60, 80 and 200. The setting 80
    // selects index 2, and 2 s x 80 make 160 images.
    ASSERT_EQ(dlg.cbType->count(), 4);
    EXPECT_EQ(dlg.cbType->itemText(0), "30 img/s");
    EXPECT_EQ(dlg.cbType->itemText(3), "200 img/s");
    EXPECT_EQ(dlg.cbType->currentIndex(), 2);
    EXPECT_EQ(dlg.EditDuree->text(), "2");
    EXPECT_EQ(dlg.EditNbImg->text(), "160");
    EXPECT_TRUE(dlg.EditNbImg->isReadOnly());
    EXPECT_EQ(dlg.EditDuree->maxLength(), 3);

    // keys: letters never reach the edit, digits do
    dlg.EditDuree->clear();
    for (QChar c : QStringLiteral("a1-"))
        type(dlg.EditDuree, c);
    EXPECT_EQ(dlg.EditDuree->text(), "1");
    EXPECT_EQ(dlg.EditNbImg->text(), "80");

    // Setting the index from code would not emit activated, which stands for the operator's
    // choice, so the test emits it. The duration is still 1 s, hence 200 images, and the new rate
    // is in the settings before OK.
    emit dlg.cbType->activated(3);
    EXPECT_EQ(dlg.EditNbImg->text(), "200");
    EXPECT_EQ(gSettings.dynFreq, 200);

    // OK refused: the box names the limit and the dialog stays
    dlg.EditDuree->setText("2");
    // 2 s x 200 are 400 images, twice the limit. The result stays 0 because the refusal does not
    // end the dialog.
    dlg.btnOKClick();
    EXPECT_EQ(boxes_, QStringList{"Le nombre d'images est limité à 200"});
    EXPECT_EQ(dlg.result(), 0);

    // blinking message: shown 800 ms, hidden 250 ms
    const bool shown = dlg.labMsg->isVisibleTo(&dlg);
    dlg.TimerTimer();
    EXPECT_NE(dlg.labMsg->isVisibleTo(&dlg), shown);
    EXPECT_EQ(dlg.Timer->interval(), dlg.labMsg->isVisibleTo(&dlg) ? 800 : 250);

    // a modal run answered by the operator's OK
    dlg.EditDuree->setText("1");
    gSettings.dynVideo = true;
    // The timer fires once exec runs its event loop; a click made before exec would come too early
    // to end it.
    QTimer::singleShot(0, dlg.btnOK, &QPushButton::click);
    EXPECT_EQ(dlg.exec(), 1);
    EXPECT_EQ(dlg.rules().result, 0);
    EXPECT_DOUBLE_EQ(gSettings.dynDuration, 1.0);

    // without a screen ShowModal answers OK at once; a refusal ends as Cancel
    EXPECT_EQ(dlg.ShowModal(), 1);
    EXPECT_TRUE(dlg.chkVideo->isChecked());
    // 5 s x 200 are 1000 images. With nobody to correct the value, the refusal closes the run with
    // -1 and stops the blinking timer.
    dlg.EditDuree->setText("5");
    EXPECT_EQ(dlg.ShowModal(), 2);
    EXPECT_EQ(dlg.rules().result, -1);
    EXPECT_FALSE(dlg.Timer->isActive());
}

TEST_F(Forms, PosturologyDialogFollowsItsRules)
{
    {
        // walkway: fixed factor, typed frequency, limit shown
        link::gPlate->PlateType = 12;
        TfmParamPos dlg;
        // The dialog is not shown before exec, so isVisible would be false throughout; isVisibleTo
        // tells what would appear if it were shown.
        EXPECT_FALSE(dlg.EditScan->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.lblScan->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.EditFreq->isReadOnly());
        EXPECT_TRUE(dlg.lMaxImg->isVisibleTo(&dlg));
        EXPECT_EQ(dlg.lMaxImg->text(), "Nb max Images :2036");
        EXPECT_FALSE(dlg.bPlus->isVisibleTo(&dlg));
        EXPECT_EQ(dlg.EditScan->text(), "1");
        EXPECT_EQ(dlg.EditNbImage->text(), "5100");
        dlg.EditFreq->setText("30");
        dlg.EditDuree->setText("10");
        EXPECT_EQ(dlg.EditNbImage->text(), "300");
        dlg.btnOKClick();
        // 10 s x 30 Hz are 300 images, well under 2036, so the low frequency is the sole reason
        // for the refusal.
        EXPECT_EQ(boxes_.value(0), "La fréquence minimale est limitée à 40 !");
        EXPECT_EQ(dlg.result(), 0);
        dlg.EditFreq->setText("50");
        QTimer::singleShot(0, dlg.btnOK, &QPushButton::click);
        EXPECT_EQ(dlg.exec(), 1);
        EXPECT_EQ(dlg.rules().frequency, 50);
        EXPECT_EQ(gSettings.posFreq, 50);
        EXPECT_DOUBLE_EQ(gSettings.posDuration, 10);
    }
    {
        // radio plate: the factor steps with the buttons only
        gSettings = LibrarySettings{};
        link::gPlate->PlateType = 15;
        TfmParamPos dlg;
        EXPECT_TRUE(dlg.bPlus->isVisibleTo(&dlg));
        EXPECT_TRUE(dlg.bMoins->isVisibleTo(&dlg));
        EXPECT_TRUE(dlg.EditScan->isReadOnly());
        EXPECT_NE(dlg.EditScan->palette().color(QPalette::Base), dlg.EditDuree->palette().color(QPalette::Base))
            << "the stepped factor does not look typeable";
        EXPECT_FALSE(dlg.lMaxImg->isVisibleTo(&dlg));
        EXPECT_EQ(dlg.EditFreq->text(), "40");
        dlg.EditScan->setText("4");
        // The factor doubles from 4 to 8 and stops there; a further click changes nothing. Going
        // back to 4 doubles the image count to 51 x 40 / 4 = 510.
        dlg.bPlus->click();
        EXPECT_EQ(dlg.EditScan->text(), "8");
        dlg.bPlus->click();
        EXPECT_EQ(dlg.EditScan->text(), "8");
        EXPECT_EQ(dlg.EditNbImage->text(), "255"); // 51 s x 40 Hz / 8
        dlg.bMoins->click();
        EXPECT_EQ(dlg.EditNbImage->text(), "510");
        // a fractional duration is refused rather than half read
        boxes_.clear();
        dlg.EditDuree->setText("2.5");
        EXPECT_EQ(dlg.ShowModal(), 2);
        EXPECT_EQ(boxes_, QStringList{"La durée doit être supérieure à zéro !"});
        dlg.EditDuree->setText("25");
        EXPECT_EQ(dlg.ShowModal(), 1);
        EXPECT_EQ(dlg.rules().frequency, 10); // 40 Hz averaged by 4
    }
}

TEST_F(Forms, TypingIntoAnEditEnteredWithoutTheMouseReplacesItsValue)
{
    link::gPlate->PlateType = 9;
    TfmParamPos dlg;
    dlg.show();
    dlg.activateWindow();
    auto type = [](QLineEdit* edit, const QString& keys) {
        for (QChar c : keys) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key(c.unicode()), Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(edit, &press);
        }
    };
    // Entered as when the dialog opens, or with Enter from the edit before: "51" once became "515".
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::OtherFocusReason}) {
        dlg.EditDuree->setText("51");
        dlg.EditFreq->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        // The focus event is sent by hand because its reason decides whether the value is
        // replaced. processEvents runs whatever the event queued before the key arrives; a key
        // sent sooner could miss that work.
        QFocusEvent in(QEvent::FocusIn, reason);
        QCoreApplication::sendEvent(dlg.EditDuree, &in);
        QCoreApplication::processEvents();
        type(dlg.EditDuree, "5");
        EXPECT_EQ(dlg.EditDuree->text(), "5") << reason;
    }
    // A click places the cursor where it falls: the value is kept for editing.
    dlg.EditDuree->setText("51");
    // setText leaves the cursor at the end, and with a mouse reason nothing is selected, so 0 is
    // added to 51.
    QFocusEvent click(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(dlg.EditDuree, &click);
    QCoreApplication::processEvents();
    type(dlg.EditDuree, "0");
    EXPECT_EQ(dlg.EditDuree->text(), "510");
}

TEST_F(Forms, MessageBoxOffersCancelOnlyWhenAsked)
{
    TfmMsgBox box;
    answer_ = ui::Cancel;
    EXPECT_EQ(box.ShowModal("Acquisition", "Attente pied gauche", true), 2);
    EXPECT_EQ(boxes_, QStringList{"Attente pied gauche"});
    EXPECT_EQ(box.windowTitle(), "Acquisition");
    EXPECT_TRUE(box.B_Cancel->isVisibleTo(&box));
    answer_ = ui::Ok;
    EXPECT_EQ(box.ShowModal("Acquisition", "Attente pied droit", false), 1);
    EXPECT_EQ(box.Label1->text(), "Attente pied droit");
    EXPECT_FALSE(box.B_Cancel->isVisibleTo(&box));

    // on a screen: Escape does nothing without Cancel; OK answers 1
    QTimer::singleShot(0, &box, [&box] {
        // reject is what Escape calls in a QDialog. It has to be ignored here, so the OK that
        // follows decides the result; were it obeyed, exec would not return 1.
        box.reject();
        box.B_OK->click();
    });
    EXPECT_EQ(box.exec(), 1);
    box.Prepare("t", "m", true);
    QTimer::singleShot(0, &box, [&box] { box.reject(); });
    EXPECT_EQ(box.exec(), 2);
}

TEST_F(Forms, WaitAnimationComesFromTheProgramFolder)
{
    // the smallest GIF: one transparent pixel
    static const unsigned char kGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                         0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04,
                                         0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01,
                                         0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
    const QByteArray gif(reinterpret_cast<const char*>(kGif), sizeof kGif);
    // Two folders tell the data path from the current folder. Both paths are process-wide, which
    // is why they are saved here and put back at the end.
    QTemporaryDir program, elsewhere;
    const QString savedPath = gDataPath;
    const QString savedCurrent = QDir::currentPath();
    gDataPath = program.path() + '/';

    // a file in the current folder is not the program's
    test::writeFile(os::join(elsewhere.path(), kWaitAnimationFile), gif);
    QDir::setCurrent(elsewhere.path());
    TfmWait wait;
    EXPECT_EQ(wait.size(), QSize(128, 83));
    EXPECT_FALSE(wait.LoadAnimation());

    // A file that exists but holds no picture must fail like a missing one. It is removed
    // afterwards so that the real GIF can take its place.
    test::writeFile(os::join(program.path(), "garbage.gif"), "not a picture");
    QFile::rename(os::join(program.path(), "garbage.gif"), os::join(program.path(), kWaitAnimationFile));
    EXPECT_FALSE(wait.LoadAnimation());
    QFile::remove(os::join(program.path(), kWaitAnimationFile));

    test::writeFile(os::join(program.path(), kWaitAnimationFile), gif);
    EXPECT_TRUE(wait.LoadAnimation());
    ASSERT_NE(wait.Image1->movie(), nullptr);
    EXPECT_TRUE(wait.Image1->movie()->isValid());

    QDir::setCurrent(savedCurrent);
    gDataPath = savedPath;
}

TEST(HPCounter, RoundsHalvesToEvenAndWaitsPastTheGivenTime)
{
    // 1.5 ms and 2.5 ms both give 2, because a half goes to the even neighbour. 3499 counts at 1
    // MHz are 3.499 ms and give 3.
    const struct {
        std::int64_t counts, frequency;
        int ms;
    } cases[] = {{1'500'000, 1'000'000'000, 2}, {2'500'000, 1'000'000'000, 2}, {499'999, 1'000'000'000, 0},
                 {3'499, 1'000'000, 3},         {7, 1'000, 7}, {7'000, 1'000, 7'000},               {0, 1'000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(THPCounter::CountsToMs(c.counts, c.frequency), c.ms) << c.counts;

    ASSERT_NE(gHPCounter, nullptr);
    gHPCounter->WaitMs(0);
    // Passing the given time means at least one more whole millisecond: 1 after 0, 3 after 2.
    // There is no upper bound, since the system may wake the thread late.
    EXPECT_GE(gHPCounter->ElapsedMs(), 1);
    gHPCounter->WaitMs(2);
    EXPECT_GE(gHPCounter->ElapsedMs(), 3);
}

} // namespace
