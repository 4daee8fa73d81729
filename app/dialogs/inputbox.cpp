/*
 * Asks for one or two short texts in a dialog that is built once and set up again on every call.
 * ShowModal resets labels, echo mode, validator, visibility and enabled state each time, so
 * nothing from the previous question remains. The first text is the return value, and the second
 * stays in its field for the caller to read. Without a screen the question goes to ui::inputQuery
 * instead of the dialog.
 */
#include "app/dialogs/inputbox.h"

#include "app/core/messages.h"
#include "app/core/theme.h"
#include "platform/ui/msgbox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace norv::app {

TfmInputBox::TfmInputBox(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmInputBox");
    auto* grid = new QGridLayout(this);
    lNom = new QLabel("Nom", this);
    edName = new QLineEdit(this);
    edName->setObjectName("edName");
    lChamp = new QLabel("Prénom", this);
    ed2emeChamp = new QLineEdit(this);
    ed2emeChamp->setObjectName("ed2emeChamp");
    // The edit owns the validator as its child. Taking it off with setValidator(nullptr) does not
    // delete it, so later calls can put it back.
    plainText_ = new QRegularExpressionValidator(QRegularExpression("[A-Za-z0-9 .\\-]*"), ed2emeChamp);
    ed2emeChamp->setValidator(plainText_);
    B_OK = new QPushButton("&Ok", this);
    B_OK->setDefault(true);
    B_Cancel = new QPushButton("&Annuler", this);
    grid->addWidget(lNom, 0, 0, 1, 2);
    grid->addWidget(edName, 1, 0, 1, 2);
    grid->addWidget(lChamp, 2, 0, 1, 2);
    grid->addWidget(ed2emeChamp, 3, 0, 1, 2);
    grid->addWidget(B_OK, 4, 0);
    grid->addWidget(B_Cancel, 4, 1);
    connect(B_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFormStyle(this);
}

QString TfmInputBox::ShowModal(const QString& caption, const QString& secondLabel, const QString& firstText,
                               const QString& secondText, bool showSecond)
{
    setWindowTitle(caption);
    lChamp->setText(secondLabel);
    // A password is never shown in clear, not even the one being changed.
    // Any printable character may be part of a password; other texts keep to plain characters.
    const bool password = secondLabel == Msg(64995);
    ed2emeChamp->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    // A validator restricts typing but not setText, so a second text given by the caller is shown
    // even when it holds other characters.
    ed2emeChamp->setValidator(password ? nullptr : plainText_);
    lChamp->setVisible(showSecond);
    ed2emeChamp->setVisible(showSecond);
    edName->setText(firstText);
    ed2emeChamp->setText(secondText);
    // The comparison is exact and case-sensitive. It runs on every call, which also enables the
    // field again after a showing with ADMIN.
    edName->setEnabled(firstText != "ADMIN");
    (edName->isEnabled() ? edName : ed2emeChamp)->setFocus();
    bool ok = false;
    if (ui::hasScreen()) {
        ok = exec() == QDialog::Accepted;
    } else {
        // Without a screen the answerer types the first field.
        QString value = edName->text();
        // Only the first field is asked for here; the second keeps the text given by the caller.
        ok = ui::inputQuery(caption, lNom->text(), value);
        if (ok && edName->isEnabled())
            edName->setText(value);
    }
    // Cancelling and confirming an empty first field both return an empty string, so callers
    // cannot tell them apart.
    return ok ? edName->text() : QString();
}

} // namespace norv::app
