/*
 * Gives a test a program folder of its own and puts the process back as it was afterwards. The
 * constructor points NORV_HOME at a temporary folder, then installs the fake library and the
 * message box answerer, and the destructor undoes this in reverse order. In between, tests write
 * settings, create databases and start the globals inside that folder. The two free functions wait
 * for work that ends later, the plate detection and a message sent to another window.
 */
#include "appenv.h"

#include "app/core/defineinit.h"
#include "app/data/newdatabase.h"
#include "app/shell/norvmain.h"
#include "platform/db/database.h"
#include "platform/os/paths.h"
#include "support/testenv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>

namespace norv::test {

// Noted before the variable is overwritten, because qgetenv alone cannot tell an unset variable
// from an empty one.
AppEnv::AppEnv() : hadHome_(qEnvironmentVariableIsSet("NORV_HOME"))
{
    oldHome_ = qgetenv("NORV_HOME");
    qputenv("NORV_HOME", temp_.path().toUtf8());
    scopedLibrary_ = std::make_unique<app::ScopedLibrary>(library);
    answerer_ = std::make_unique<ui::ScopedAnswerer>([this](const ui::Box& box) {
        boxes << box.text;
        // confirmAnswer is read when a box appears, so a test may change it between two questions.
        return box.buttons == ui::Buttons::Ok ? int(ui::Ok) : confirmAnswer;
    });
}

AppEnv::~AppEnv()
{
    // The answerer's callback uses this object, so it is removed before anything else.
    answerer_.reset();
    scopedLibrary_.reset();
    if (hadHome_)
        qputenv("NORV_HOME", oldHome_);
    else
        qunsetenv("NORV_HOME");
}

QString AppEnv::dir() const { return os::appDir(); }

QString AppEnv::path(const QString& name) const { return os::join(temp_.path(), name); }

void AppEnv::write(const QString& name, const QByteArray& text) const { writeFile(path(name), text); }

void AppEnv::makeDatabase(const QString& folder) const
{
    const QString full = path(folder);
    QString error;
    if (!app::CreatePracticeDatabase(full, &error))
        qFatal("%s", qPrintable(error));
    db::closeConnection(full);
}

void AppEnv::initDefine()
{
    boxes.clear();
    app::InitDefine();
}

void showMainWindow()
{
    app::fmNorvMain->show();
    if (!waitFor([] { return !app::fmNorvMain->PlateDetecting(); }))
        qWarning("the plate detection did not end");
}

QByteArray receivedWindowMessage(QLocalServer& server)
{
    QByteArray got;
    QLocalSocket* peer = nullptr;
    // The 12 bytes may arrive in pieces, so reads add up until they are complete or the time is
    // over.
    for (QDeadlineTimer deadline(10000); got.size() < 12 && !deadline.hasExpired();) {
        if (!peer && server.waitForNewConnection(20))
            peer = server.nextPendingConnection();
        if (peer && peer->waitForReadyRead(20))
            got += peer->readAll();
    }
    return got;
}

} // namespace norv::test
