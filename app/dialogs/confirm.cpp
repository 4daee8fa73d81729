/*
 * Asks an Ok/Cancel question through one shared dialog. Confirmed and ConfirmedDestructive both go
 * to ask, which picks the dialog object; ShowModal then has Prepare set the text, colour and
 * default button, and shows the dialog or, without a screen, the platform's message box.
 */
#include "app/dialogs/confirm.h"

#include "app/core/messages.h"
#include "app/core/theme.h"
#include "app/dialogs/load.h"
#include "platform/ui/msgbox.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace norv::app {

namespace {
// The two questions whose weight the user must not miss: deleting a patient from the load dialog,
// and a patient without weight.
bool stands(const QString& message)
{
    if (message == Msg(64799))
        return true;
    // This message stands out only while the load dialog is visible; asked at another time it
    // keeps the ordinary background.
    return message == Msg(65029) && fmLoad && fmLoad->isVisible();
}
} // namespace

TF_Confirm::TF_Confirm(QWidget* parent) : QDialog(parent)
{
    setObjectName("F_Confirm");
    setWindowTitle("Confirmation...");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* grid = new QGridLayout(this);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    labMsg = new QLabel(this);
    labMsg->setObjectName("labMsg");
    labMsg->setAlignment(Qt::AlignCenter);
    labMsg->setWordWrap(true);
    // A label leaves its background unpainted by default, and the yellow set in Prepare would not
    // show.
    labMsg->setAutoFillBackground(true);
    labMsg->setStyleSheet("font-weight: bold");
    btnOk = new QPushButton("&Ok", this);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    btnCancel = new QPushButton("&Annuler", this);
    btnCancel->setObjectName("btnCancel");
    grid->addWidget(Image1, 0, 0);
    grid->addWidget(labMsg, 0, 1, 1, 2);
    grid->addWidget(btnOk, 1, 1);
    grid->addWidget(btnCancel, 1, 2);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFormStyle(this);
}

void TF_Confirm::Prepare(const QString& message, bool destructive)
{
    labMsg->setText(message);
    QPalette p = labMsg->palette();
    // The ordinary colour comes from the dialog's palette, because the label's own may still hold
    // the yellow of the previous question.
    p.setColor(QPalette::Window, stands(message) ? QColor(Qt::yellow) : palette().color(QPalette::Window));
    labMsg->setPalette(p);
    QPushButton* safe = destructive ? btnCancel : btnOk;
    // A focused auto-default button takes Enter for itself. With it off on the other button, Enter
    // still goes to the safe one after the user has tabbed away.
    for (QPushButton* b : {btnOk, btnCancel}) {
        b->setAutoDefault(b == safe);
        b->setDefault(b == safe);
    }
    safe->setFocus();
}

int TF_Confirm::ShowModal(const QString& message, bool destructive)
{
    Prepare(message, destructive);
    // Escape or the title bar's close box rejects the dialog, which counts as Cancel.
    if (ui::hasScreen())
        return exec() == QDialog::Accepted ? ui::Ok : ui::Cancel;
    return ui::messageBox(message, windowTitle(), ui::Buttons::OkCancel, ui::Icon::Question,
                          destructive ? ui::Cancel : 0) == ui::Ok
               ? ui::Ok
               : ui::Cancel;
}

namespace {
bool ask(const QString& message, bool destructive)
{
    if (F_Confirm)
        return F_Confirm->ShowModal(message, destructive) == ui::Ok;
    // Before the shared dialog has been created, a temporary one asks the question.
    TF_Confirm confirm;
    return confirm.ShowModal(message, destructive) == ui::Ok;
}
} // namespace

bool Confirmed(const QString& message) { return ask(message, false); }

bool ConfirmedDestructive(const QString& message) { return ask(message, true); }

} // namespace norv::app
