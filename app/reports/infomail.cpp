#include "app/reports/infomail.h"

#include "app/core/messages.h"
#include "app/core/theme.h"
#include "app/reports/report.h"
#include "app/reports/reportrender.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace norv::app {

namespace {

const QString kMailProgram = QStringLiteral("xdg-email");

void tell(const QString& text, ui::Icon icon)
{
    ui::messageBox(text, QCoreApplication::applicationName(), ui::Buttons::Ok, icon);
}

QString missingFields() { return QStringLiteral("Veuillez remplir tous les champs !"); }

} // namespace

QString MailRecipients(bool patient, bool prescriber, const MailAddresses& a)
{
    if (patient && prescriber)
        return a.patient + ';' + a.prescriber;
    if (patient)
        return a.patient;
    if (prescriber)
        return a.prescriber;
    return {};
}

std::optional<QStringList> MailArguments(const QString& recipients, const QString& subject, const QString& text,
                                         const QString& attachment)
{
    // Every value goes behind its option, which the mail program encodes into the message's
    // address: a recipient can never become an option or an address with parameters of its own.
    QStringList args{"--utf8"};
    for (const QString& part : recipients.split(';', Qt::SkipEmptyParts)) {
        const QString address = part.trimmed();
        if (address.isEmpty())
            continue;
        if (!address.contains('@'))
            return std::nullopt;
        args << "--to" << address;
    }
    if (args.size() == 1)
        return std::nullopt;
    // The mail program refuses an option with an empty value.
    if (!subject.isEmpty())
        args << "--subject" << subject;
    if (!text.isEmpty())
        args << "--body" << text;
    if (!attachment.isEmpty())
        args << "--attach" << attachment;
    return args;
}

QString MailReportPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("Report.pdf"));
}

bool MailProgramAvailable() { return !QStandardPaths::findExecutable(kMailProgram).isEmpty(); }

TfmInfoMail::TfmInfoMail(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmInfoMail");
    setWindowTitle(QStringLiteral("E-mail"));
    eDest = new QLineEdit(this);
    eDest->setObjectName("eDest");
    cbPat = new QCheckBox(QStringLiteral("Patient"), this);
    cbPat->setObjectName("cbPat");
    cbPres = new QCheckBox(QStringLiteral("Correspondant"), this);
    cbPres->setObjectName("cbPres");
    eSubject = new QLineEdit(this);
    eSubject->setObjectName("eSubject");
    mText = new QPlainTextEdit(this);
    mText->setObjectName("mText");
    eJoin = new QLineEdit(this);
    eJoin->setObjectName("eJoin");
    eJoin->setEnabled(false);
    B_OK = new QPushButton(QStringLiteral("&Envoyer"), this);
    B_OK->setObjectName("B_OK");
    B_OK->setDefault(true);
    B_Cancel = new QPushButton(QStringLiteral("&Annuler"), this);
    B_Cancel->setObjectName("B_Cancel");

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(cbPat);
    boxes->addWidget(cbPres);
    boxes->addStretch();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Destinataires"), eDest);
    form->addRow(QString(), boxes);
    form->addRow(QStringLiteral("Objet"), eSubject);
    form->addRow(QStringLiteral("Message"), mText);
    form->addRow(QStringLiteral("Pièce jointe"), eJoin);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
    resize(560, 420);

    connect(cbPat, &QCheckBox::clicked, this, &TfmInfoMail::cbPatClick);
    connect(cbPres, &QCheckBox::clicked, this, &TfmInfoMail::cbPatClick);
    connect(B_OK, &QPushButton::clicked, this, &TfmInfoMail::B_OKClick);
    connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Launch = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    ApplyFormStyle(this);
}

void TfmInfoMail::Prepare(int mode, const QString& attachment, const Report* report)
{
    Mode = mode;
    report_ = report;
    addresses_ = CurrentMailAddresses();
    cbPat->setEnabled(addresses_.patient.contains('@'));
    cbPres->setEnabled(addresses_.prescriber.contains('@'));
    eJoin->setText(attachment);
}

int TfmInfoMail::ShowModal(int mode, const QString& attachment, const Report* report)
{
    Prepare(mode, attachment, report);
    return exec();
}

void TfmInfoMail::cbPatClick()
{
    eDest->setText(MailRecipients(cbPat->isChecked(), cbPres->isChecked(), addresses_));
}

void TfmInfoMail::B_OKClick()
{
    const QString attachment = eJoin->text();
    const std::optional<QStringList> args =
        MailArguments(eDest->text(), eSubject->text(), mText->toPlainText(), attachment);
    if (!args) {
        tell(missingFields(), ui::Icon::Warning);
        return;
    }
    // The previewed report goes out as it stands on screen.
    if (Mode == 1 && (!report_ || !WritePdf(*report_, attachment))) {
        tell(Msg(65032), ui::Icon::Error);
        return;
    }
    // The mail program reads the attachment when the user sends, so the file stays; the next
    // message replaces it.
    const bool handed = Launch && Launch(kMailProgram, *args);
    tell(handed ? Msg(65033) : Msg(65032), handed ? ui::Icon::Information : ui::Icon::Error);
    accept();
}

} // namespace norv::app
