/*
 * Puts a copy and a save entry in a popup that can serve several widgets. A right click on an
 * attached widget records it and its picture source before the menu opens, and both entries then
 * work on what Current returns. Saving asks for a name, writes the file and shows a warning when
 * that fails.
 */
#include "app/widgets/picturemenu.h"

#include "app/core/define.h"
#include "app/core/messages.h"
#include "app/widgets/filedial.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QSaveFile>

namespace norv::app {

TPictureMenu::TPictureMenu(QWidget* owner, QMenu* menu) : QObject(owner), Menu(menu ? menu : new QMenu(owner))
{
    Copy = new QAction(QStringLiteral("Copier dans le presse papier"), Menu);
    Copy->setObjectName("PopCopiePicture");
    Save = new QAction(QStringLiteral("Enregistrer dans un fichier"), Menu);
    Save->setObjectName("PopSavePicture");
    // Read before the insertion, while the first action is still the caller's. Null makes
    // insertActions append, and no separator is needed then.
    QAction* before = Menu->actions().isEmpty() ? nullptr : Menu->actions().first();
    Menu->insertActions(before, {Copy, Save});
    if (before)
        Menu->insertSeparator(before);
    connect(Copy, &QAction::triggered, this, [this] { CopyCurrent(); });
    connect(Save, &QAction::triggered, this, [this] { saveAsked(); });
}

void TPictureMenu::Attach(QWidget* widget, Source picture)
{
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget, &QWidget::customContextMenuRequested, this, [this, widget, picture](const QPoint& at) {
        widget_ = widget;
        source_ = picture;
        Menu->popup(widget->mapToGlobal(at));
    });
}

QImage TPictureMenu::Current() const
{
    // The picture is made when it is asked for, not when the menu opens. Without a source, a
    // widget destroyed meanwhile has cleared widget_, which gives a null image.
    if (source_)
        return source_();
    return widget_ ? widget_->grab().toImage() : QImage();
}

bool TPictureMenu::CopyCurrent() const
{
    const QImage picture = Current();
    if (picture.isNull())
        return false;
    QApplication::clipboard()->setImage(picture);
    return true;
}

bool TPictureMenu::SaveCurrent(const QString& file) const
{
    const QImage picture = Current();
    if (picture.isNull() || file.isEmpty())
        return false;
    // Written beside its name and renamed into place: a failure leaves the old file whole.
    const QString suffix = QFileInfo(file).suffix().toLower();
    QSaveFile out(file);
    // The chain stops at the first failure, so commit renames the file only after a complete
    // write. "a.BMP" is written as a bitmap; another suffix, or none, gives a JPEG at quality 90.
    return out.open(QIODevice::WriteOnly) && picture.save(&out, suffix == "bmp" ? "BMP" : "JPG", 90) && out.commit();
}

void TPictureMenu::saveAsked()
{
    QString name;
    if (AskSaveName) {
        name = AskSaveName();
    } else {
        TFileDial dial(TFileDial::Mode::Save, QStringLiteral("Enregistrer sous"));
        dial.DefaultExt = "jpg";
        dial.Filter = Msg(64724);
        dial.InitialDir = DocsDir;
        name = dial.Execute();
    }
    // An empty name is a cancelled dialog and passes without a message.
    if (!name.isEmpty() && !SaveCurrent(name))
        ui::messageBox(Msg(65032) + name, QApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
}

} // namespace norv::app
