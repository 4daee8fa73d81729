/*
 * Runs the program from start to exit code: takes the single-instance guard, shows the about
 * window, opens the data, asks for the login, builds the forms and runs the event loop. StartupOk,
 * DbVersionOk and the terminate request are process-wide flags reset at entry, and later stages
 * test them before going on. The locals own the objects, so their declaration order sets the
 * teardown: forms, login, data, print, about window.
 */
#include "startup.h"

#include "about.h"
#include "datamodule.h"
#include "define.h"
#include "login.h"
#include "norvmain.h"
#include "singleinstance.h"
#include "startforms.h"
#include "terminate.h"
#include "app/reports/print.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QCursor>
#include <QProgressBar>
#include <memory>
#include <stdexcept>

namespace norv::app {

namespace {
// Points a global at an object for the object's lifetime.
template <class T>
struct Held {
    std::unique_ptr<T> object;
    T*& global;
    explicit Held(T*& g) : global(g) {}
    void make()
    {
        object = std::make_unique<T>();
        global = object.get();
    }
    ~Held()
    {
        // Null first, so that nothing run by the object's destructor can reach it through the
        // global.
        global = nullptr;
        object.reset();
    }
};

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    // Qt keeps override cursors on a stack, so active_ makes sure the one pushed here is popped
    // once, though both RunProgram and the destructor call this.
    void restore()
    {
        if (active_)
            QApplication::restoreOverrideCursor();
        active_ = false;
    }

private:
    bool active_ = true;
};
} // namespace

int RunProgram(const StartupOptions& options)
{
    ClearTerminate();
    StartupOk = false;
    DbVersionOk = false;

    std::unique_ptr<SingleInstance> guard;
    if (OneShot) {
        guard = std::make_unique<SingleInstance>(options.instanceFolder.isEmpty() ? AppDir : options.instanceFolder);
        if (!guard->Acquire()) {
            guard->ActivateRunning();
            return 0;
        }
    }

    WaitCursor cursor;
    Held<TF_About> about(F_About);
    about.make();
    F_About->show();
    F_About->repaint();
    F_About->Step(5);

    Held<TF_Print> print(F_Print);
    print.make();

    Held<TF_Data> data(F_Data);
    Held<TfmLogin> login(fmLogin);
    std::unique_ptr<StartForms> forms;
    // DbVersionOk was cleared above, so this passes only when something run since then has set it.
    if (DbVersionOk && !TerminateRequested()) {
        try {
            data.make();
        } catch (const std::exception& e) {
            ui::messageBox(QString::fromUtf8(e.what()), QCoreApplication::applicationName(), ui::Buttons::Ok,
                           ui::Icon::Error);
            // F_Data is not set when the constructor throws; this request makes the next test stop
            // before it reads F_Data.
            RequestTerminate();
        }
        if (!TerminateRequested() && F_Data->IsConnected()) {
            F_About->Step(15);
            login.make();
            const int logged = LoginRequired ? fmLogin->ShowModal(0) : 1;
            if (logged == 1)
                forms = std::make_unique<StartForms>();
        }
    }

    F_About->close();
    F_About->pBar->hide();
    // Without this the wait cursor would stay up for the whole event loop.
    cursor.restore();

    int code = 0;
    if (StartupOk && !TerminateRequested() && fmNorvMain) {
        if (guard)
            QObject::connect(guard.get(), &SingleInstance::activateRequested, fmNorvMain, &TfmNorvMain::BringToFront);
        fmNorvMain->show();
        code = options.runLoop ? options.runLoop() : QApplication::exec();
    } else {
        RequestTerminate();
    }
    forms.reset();
    return code;
}

} // namespace norv::app
