/*
 * Supports a window whose loop sits in a blocking library call while its handlers still run. Call
 * marks the period of the call, WhenIdle either runs an action or cancels the call and queues it,
 * and the loop must call RunPending after Call returns, or queued actions never run. The remaining
 * functions are small helpers for events, screen size, the clipboard and the examination.
 */
#include "app/tools/multistep/stepwait.h"

#include "app/core/library.h"
#include "app/core/textfloat.h"
#include "app/data/datamodule.h"
#include "app/widgets/filedial.h"
#include "app/dialogs/typeform.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <QTimer>

namespace norv::app {

bool RemoteStart() { return fmType && fmType->RemoteStart; }

float ExamWeight()
{
    try {
        return F_Data ? TextToFloat(F_Data->tExa.asString("Poids")) : 0.0f;
    } catch (const ConvertError&) {
        return 0.0f;
    }
}

int TLibraryWait::Call(const std::function<int()>& call)
{
    calling_ = true;
    int result = 0;
    try {
        result = call();
    } catch (...) {
        // Swallowing the exception also ensures that calling_ is cleared below; left set, it would
        // make WhenIdle queue everything.
        result = 0;
    }
    calling_ = false;
    return result;
}

void TLibraryWait::WhenIdle(std::function<void()> action)
{
    if (!calling_)
        return action();
    pending_.push_back(std::move(action));
    Library().Cancel();
}

void TLibraryWait::RunPending()
{
    while (!pending_.empty() && !calling_) {
        auto action = std::move(pending_.front());
        // Taken off the queue before it runs, so an action that reaches RunPending again does not
        // run twice.
        pending_.erase(pending_.begin());
        action();
    }
}

void PumpEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // Handlers can run inside this nested loop, so state read before the call may have changed
    // after it.
    loop.exec();
}

void FillScreen(QWidget* window)
{
    if (const QScreen* screen = window->screen())
        window->setGeometry(screen->availableGeometry());
    window->setWindowState(Qt::WindowMaximized);
}

void SaveClipboardPicture(QWidget*)
{
    const QImage picture = QApplication::clipboard()->image();
    if (picture.isNull())
        return;
    TFileDial dial(TFileDial::Mode::Save, "Enregistrer dans un fichier");
    dial.DefaultExt = "bmp";
    dial.Filter = "Bitmap (*.bmp)|*.bmp";
    const QString name = dial.Execute();
    // An empty name ends the save without a message.
    if (name.isEmpty())
        return;
    if (!picture.save(name, "BMP"))
        ui::messageBox(QStringLiteral("L'image n'a pas pu être enregistrée."), QApplication::applicationName(),
                       ui::Buttons::Ok, ui::Icon::Warning);
}

} // namespace norv::app
