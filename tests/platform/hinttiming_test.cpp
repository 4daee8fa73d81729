// Hints stay on screen as long as their window's owner says, and a window of another owner keeps
// that owner's timing.
#include "platform/ui/hinttiming.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHelpEvent>
#include <QLabel>
#include <QThread>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

bool hintShownFor(QWidget& widget, int waitMs)
{
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), widget.mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(&widget, &help);
    QDeadlineTimer deadline(waitMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return QToolTip::isVisible() && QToolTip::text() == widget.toolTip();
}

TEST(HintTiming, AnOwnersHintsLeaveAfterItsPauseAndOtherWindowsKeepTheirs)
{
    QWidget programWindow, libraryWindow;
    auto* program = new QLabel("programme", &programWindow);
    auto* library = new QLabel("bibliothèque", &libraryWindow);
    program->setToolTip("Aide du programme");
    library->setToolTip("Aide de la bibliothèque");
    libraryWindow.show();
    programWindow.show();
    QCoreApplication::processEvents(); // the windows' activation would hide a hint shown before

    const norv::ui::HintTiming programHints({}, 60000);
    const norv::ui::HintTiming libraryHints("NorvBox", 150);
    libraryHints.Adopt(&libraryWindow);

    EXPECT_TRUE(hintShownFor(*program, 400)) << "the program's hint stays";
    QToolTip::hideText();
    // Well past its pause, the library's hint is gone.
    EXPECT_FALSE(hintShownFor(*library, 3000));
}

} // namespace
