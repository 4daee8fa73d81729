/*
 * Waits in short slices, with the host's messages handled between them so that a cancel can arrive
 * during a wait. Only SleepUnlessCancelled looks at gCancel; Sleep and WaitUntil run their full
 * time. The progress functions act on the shared lib::gProgress and do nothing while it is null,
 * so callers need no test of their own.
 */
#include "recorderwait.h"

#include "library/base/globals.h"
#include "library/forms/libforms.h"
#include "library/link/bxen15.h"
#include "library/link/pump.h"
#include "platform/ui/msgbox.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <algorithm>

namespace norv::engine::recorder {

std::int64_t Tick() { return link::TickMs(); }

bool SleepUnlessCancelled(int ms)
{
    // A cancel that is already set ends the wait before any message is pumped.
    if (lib::gCancel)
        return false;
    link::PumpUntil([] { return lib::gCancel != 0; }, std::max(ms, 0), 5);
    return lib::gCancel == 0;
}

void Sleep(int ms) { link::PumpMessages(std::max(ms, 0)); }

void WaitUntil(std::int64_t deadline)
{
    // Messages are pumped at least once, even when the deadline has already passed.
    for (;;) {
        link::PumpPending();
        const std::int64_t left = deadline - Tick();
        if (left <= 0)
            return;
        // A 1 ms sleep can overrun, so the last 2 ms are spent yielding instead.
        if (left > 2)
            QThread::msleep(1);
        else
            QThread::yieldCurrentThread();
    }
}

WaitCursor::WaitCursor()
{
    // The cast gives null for a console application, which has no cursor to change.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && link::OnGuiThread()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        set_ = true;
    }
}

WaitCursor::~WaitCursor()
{
    // Qt stacks override cursors, so only an object that pushed one may pop it.
    if (set_)
        QGuiApplication::restoreOverrideCursor();
}

namespace progress {

void Show(int maximum, int position, const QString& count)
{
    if (!lib::gProgress)
        return;
    lib::gProgress->SetBar(maximum, position, count);
    lib::gProgress->ShowAtTop();
}

void Position(int position, const QString& count)
{
    if (lib::gProgress)
        lib::gProgress->SetPosition(position, count);
}

void Label(const QString& text)
{
    if (lib::gProgress)
        lib::gProgress->SetLabel(text);
}

void CountVisible(bool visible)
{
    if (lib::gProgress)
        lib::gProgress->NbImg->setVisible(visible);
}

void Hide()
{
    if (lib::gProgress)
        lib::gProgress->HideForm();
}

int Maximum() { return lib::gProgress ? lib::gProgress->Progress->maximum() : 0; }

QString Count(int n, int total) { return QString("%1 / %2").arg(n).arg(total); }

} // namespace progress

void ShowNoMemory() { ui::messageBox("enable to allocate space", "NorvBox", ui::Buttons::Ok, ui::Icon::Error); }

} // namespace norv::engine::recorder
