#include "app/shell/startup.h"

#include "app/core/applog.h"
#include "app/core/define.h"
#include "app/core/terminate.h"
#include "app/core/library.h"
#include "app/data/datamodule.h"
#include "app/data/seed.h"
#include "app/data/unreachablerecordings.h"
#include "app/dialogs/about.h"
#include "app/dialogs/login.h"
#include "app/dialogs/options.h"
#include "app/reports/print.h"
#include "app/shell/norvmain.h"
#include "app/shell/singleinstance.h"
#include "app/shell/startforms.h"
#include "app/widgets/waitcursor.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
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
        global = nullptr;
        object.reset();
    }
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
    ResetLog(); // only now: a second start must leave the running instance's log alone
    // A folder made before the program shipped its legend pages gets them now.
    if (QString error; !AppDir.isEmpty() && !InstallLegendPages(AppDir, &error))
        WriteLog(error);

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
    bool loginRefused = false;
    if (DbVersionOk && !TerminateRequested()) {
        try {
            data.make();
        } catch (const std::exception& e) {
            ui::messageBox(QString::fromUtf8(e.what()), QCoreApplication::applicationName(), ui::Buttons::Ok,
                           ui::Icon::Error);
            RequestTerminate();
        }
        if (!TerminateRequested() && F_Data->IsConnected()) {
            F_About->Step(10);
            F_About->Step(15);
            login.make();
            // The forms are built while the password is checked; they show only once it passed.
            fmLogin->WhileChecking = [&forms] {
                if (!forms)
                    forms = std::make_unique<StartForms>();
            };
            const int logged = LoginRequired ? fmLogin->ShowModal(0) : 1;
            fmLogin->WhileChecking = nullptr;
            if (logged == 1) {
                if (!forms)
                    forms = std::make_unique<StartForms>();
                else if (fmOptions)
                    fmOptions->edUser->setText(QString::number(Library().GetLastUser())); // the user who logged in
                if (StartupOk && !TerminateRequested())
                    RemoveUnreachableRecordings(F_Data->DB, Library());
            } else {
                loginRefused = true;
                // Forms built for a password that was then refused: the library they started
                // stops and they go, so that no window of theirs shows.
                if (forms && StartupOk)
                    Library().Exit();
                forms.reset();
            }
        }
    }

    F_About->close();
    F_About->pBar->hide();
    cursor.restore();

    // A start that could not reach the loop is a failure, except when the user chose not to log in.
    int code = 0;
    if (StartupOk && !TerminateRequested() && fmNorvMain) {
        if (guard)
            QObject::connect(guard.get(), &SingleInstance::activateRequested, fmNorvMain, &TfmNorvMain::BringToFront);
        fmNorvMain->ListenForOutsidePrograms();
        fmNorvMain->show();
        code = options.runLoop ? options.runLoop() : QApplication::exec();
    } else {
        RequestTerminate();
        code = loginRefused ? 0 : kStartFailed;
    }
    forms.reset();
    return code;
}

} // namespace norv::app
