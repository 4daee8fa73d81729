/*
 * Shows a message with an OK button and an optional Cancel button, and answers 1 or 2. The
 * constructor builds the widgets once; Prepare then sets the texts and the Cancel button for each
 * message, and ShowModal runs the box or, without a screen, asks the platform's message box.
 * Whether Cancel is offered is kept only in the button's visibility, which reject reads back.
 */
#include "msgboxform.h"

#include "library/base/datamodule.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace norv::lib {

// The customised hints leave out the close button, so the operator answers through the buttons or
// the keyboard.
TfmMsgBox::TfmMsgBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(230, 230, 230));
    setPalette(grey);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    Label1 = new QLabel(this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setMinimumWidth(280);
    B_OK = new QPushButton(Tr(QStringLiteral("&Ok")), this);
    B_OK->setDefault(true);
    B_Cancel = new QPushButton(Tr(QStringLiteral("&Annuler")), this);

    auto* top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addWidget(Label1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Cancel);
    buttons->addStretch();
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addLayout(buttons);

    // These done codes are the answers ShowModal returns, and 1 and 2 must stay in step with it.
    connect(B_OK, &QPushButton::clicked, this, [this] { done(1); });
    connect(B_Cancel, &QPushButton::clicked, this, [this] { done(2); });
}

TfmMsgBox::~TfmMsgBox() = default;

// Sets the Cancel button each time, so a box reused after an OK-only message offers it again when
// asked.
void TfmMsgBox::Prepare(const QString& title, const QString& message, bool showCancel)
{
    setWindowTitle(title);
    Label1->setText(message);
    B_Cancel->setVisible(showCancel);
}

int TfmMsgBox::ShowModal(const QString& title, const QString& message, bool showCancel)
{
    Prepare(title, message, showCancel);
    // Comes after Prepare, so the caption, text and buttons are set even when this dialog is never
    // shown.
    if (!ui::hasScreen())
        return ui::messageBox(message, title, showCancel ? ui::Buttons::OkCancel : ui::Buttons::Ok,
                              ui::Icon::Information) == ui::Ok
                   ? 1
                   : 2;
    // Whatever is not 1 counts as Cancel, including a dialog closed with result 0.
    return exec() == 1 ? 1 : 2;
}

// Escape answers Cancel only while the Cancel button is offered.
void TfmMsgBox::reject()
{
    // isVisibleTo reads the button's own setting even while the dialog is hidden, where isVisible
    // would be false. Without a Cancel button Escape does nothing, and the message has to be
    // acknowledged.
    if (B_Cancel->isVisibleTo(this))
        done(2);
}

} // namespace norv::lib
