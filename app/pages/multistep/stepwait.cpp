/*
 * Event pumping, screen filling and clipboard saving for the step windows.
 */
#include "app/pages/multistep/stepwait.h"

#include "app/dialogs/filedial.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <QTimer>

namespace norv::app {

void PumpEvents(int ms)
{
    // The nested loop runs other handlers before returning, so callers must expect their state to
    // have changed.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void FillScreen(QWidget* window)
{
    // Sizing comes first, so the window covers the available area even if the maximised state has
    // no effect.
    if (const QScreen* screen = window->screen())
        window->setGeometry(screen->availableGeometry());
    window->setWindowState(Qt::WindowMaximized);
}

void SaveClipboardPicture(QWidget*)
{
    const QImage picture = QApplication::clipboard()->image();
    // A clipboard without an image ends here, before any dialog.
    if (picture.isNull())
        return;
    TFileDial dial(TFileDial::Mode::Save, "Enregistrer dans un fichier");
    dial.DefaultExt = "bmp";
    dial.Filter = "Bitmap (*.bmp)|*.bmp";
    const QString name = dial.Execute();
    if (name.isEmpty())
        return;
    if (!picture.save(name, "BMP"))
        ui::messageBox(QStringLiteral("L'image n'a pas pu être enregistrée."), QApplication::applicationName(),
                       ui::Buttons::Ok, ui::Icon::Warning);
}

} // namespace norv::app
