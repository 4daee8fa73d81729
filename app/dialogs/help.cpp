/*
 * Shows one local HTML page in a text browser, chosen by a kind number and the program language.
 * ShowHelp builds the window on the stack, ShowModal loads the page through Open and then runs the
 * dialog, and everything is freed on return.
 */
#include "app/dialogs/help.h"

#include "app/core/define.h"
#include "app/core/theme.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace norv::app {

TfmHelp::TfmHelp(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmHelp");
    auto* layout = new QVBoxLayout(this);
    web = new QTextBrowser(this);
    web->setObjectName("web");
    // Links stay in the window: nothing outside the program folder's pages is opened.
    web->setOpenExternalLinks(false);
    layout->addWidget(web);
    resize(720, 560);
    ApplyFormStyle(this);
}

QString TfmHelp::PagePath(int kind)
{
    // Kind 1 gives CPEI.html when Language is 12 and CPEI_EN.html for any other language.
    QString name = kind == 0 ? "FPI" : kind == 1 ? "CPEI" : "Vuvaza";
    if (Language != 12)
        name += "_EN";
    return FileInFolder(AppDir, name + ".html");
}

void TfmHelp::Open(int kind, const QString& caption)
{
    setWindowTitle(caption);
    // The resource type is given explicitly, so the browser reads the page as HTML without
    // guessing from the file name.
    web->setSource(QUrl::fromLocalFile(PagePath(kind)), QTextDocument::HtmlResource);
}

int TfmHelp::ShowModal(int kind, const QString& caption)
{
    Open(kind, caption);
    return exec();
}

int ShowHelp(int kind, const QString& caption, QWidget* parent)
{
    TfmHelp help(parent);
    return help.ShowModal(kind, caption);
}

} // namespace norv::app
