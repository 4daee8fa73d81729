/*
 * Builds an e-mail form and sends its message by one of two routes, chosen when the user confirms:
 * straight to the SMTP server when one is set, else through the desktop's mail program. ShowModal
 * goes through Prepare, which fills the form and keeps the mode, the attachment and the report for
 * the moment of sending. Both routes check the recipients before a PDF is written. A refused field
 * leaves the form open, while an attempted transfer or program start closes it whatever the
 * outcome.
 */
#include "app/reports/infomail.h"

#include "app/core/applog.h"
#include "app/core/messages.h"
#include "app/core/theme.h"
#include "app/reports/paramsmtp.h"
#include "app/reports/report.h"
#include "app/reports/reportrender.h"
#include "app/widgets/waitcursor.h"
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
#include <QRegularExpression>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <thread>

namespace norv::app {

namespace {

const QString kMailProgram = QStringLiteral("xdg-email");

void tell(const QString& text, ui::Icon icon)
{
    ui::messageBox(text, QCoreApplication::applicationName(), ui::Buttons::Ok, icon);
}

QString missingFields() { return QStringLiteral("Veuillez remplir tous les champs !"); }

// Asked of the subject and the recipients alone; the message text may have several lines, which
// MailBody turns into paragraphs.
bool hasLineBreak(const QString& s)
{
    return s.contains('\r') || s.contains('\n') || s.contains(QChar::LineSeparator) ||
           s.contains(QChar::ParagraphSeparator);
}

// Runs the transfer on a worker thread and serves the window's events until it ends.
smtp::Result sendPumping(const smtp::Account& account, const smtp::Message& message)
{
    // The caller reads result only after the join, and done changes only on this thread, because
    // the queued call runs where loop lives; so neither needs a lock. A transfer that ends before
    // exec starts is not missed: its call waits in the event queue.
    smtp::Result result;
    QEventLoop loop;
    bool done = false;
    const std::unique_ptr<smtp::Sender> sender = smtp::curlSender();
    std::thread worker([&] {
        result = sender->send(account, message);
        QMetaObject::invokeMethod(&loop, [&] {
            done = true;
            loop.quit();
        }, Qt::QueuedConnection);
    });
    while (!done)
        loop.exec();
    // The thread refers to locals of this function, so it has to end before they go out of scope.
    worker.join();
    return result;
}

} // namespace

bool IsPlainMailAddress(const QString& address)
{
    // Letters, digits and the few marks of ordinary addresses: nothing a mail program or a mailto
    // link reads as syntax (quotes, commas, "?", "&", spaces, line breaks), and no leading "-".
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral(
        "[A-Za-z0-9_+][A-Za-z0-9._+-]*@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)+")));
    return address.size() <= 254 && plain.match(address).hasMatch() && !address.contains(QStringLiteral(".."));
}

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
        // One bad address refuses the whole message; dropping it silently would leave the user
        // believing that everyone was written to.
        if (!IsPlainMailAddress(address))
            return std::nullopt;
        args << "--to" << address;
    }
    // The list starts with --utf8, so a size of 1 means that no recipient was found, as with " ;
    // ".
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

// The text "a<b", line feed, "c" becomes the paragraphs "<p>a&lt;b" and "<p>c"; HTML lets the
// closing tag be left out. Carriage returns are removed because the lines are joined with CR LF at
// the end. An empty line still gives a paragraph, an empty text gives none.
QString MailBody(const QString& text)
{
    QStringList lines{"<html>", "<body>"};
    if (!text.isEmpty())
        for (const QString& line : text.split('\n'))
            lines << "<p>" + QString(line).remove('\r').toHtmlEscaped();
    lines << "</body>" << "</html>";
    return lines.join("\r\n");
}

QString MailReportPath()
{
    // Qt only names the cache folder and does not create it, hence the mkpath. The file name is
    // fixed, so each report written there replaces the one before.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("Report.pdf"));
}

bool MailProgramAvailable() { return !QStandardPaths::findExecutable(kMailProgram).isEmpty(); }

TfmInfoMail::TfmInfoMail(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmInfoMail");
    setWindowTitle(QStringLiteral("E-mail"));
    eExp = new QLineEdit(this);
    eExp->setObjectName("eExp");
    eExp->setEnabled(false);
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
    // Display only for the user, yet both sending routes and B_ParamClick read the attachment's
    // path back from this field.
    eJoin->setEnabled(false);
    B_OK = new QPushButton(QStringLiteral("&Envoyer"), this);
    B_OK->setObjectName("B_OK");
    B_OK->setDefault(true);
    B_Cancel = new QPushButton(QStringLiteral("&Annuler"), this);
    B_Cancel->setObjectName("B_Cancel");
    B_Param = new QPushButton(QStringLiteral("Paramètres du serveur SMTP"), this);
    B_Param->setObjectName("B_Param");

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(cbPat);
    boxes->addWidget(cbPres);
    boxes->addStretch();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Expéditeur"), eExp);
    form->addRow(QStringLiteral("Destinataires"), eDest);
    form->addRow(QString(), boxes);
    form->addRow(QStringLiteral("Objet"), eSubject);
    form->addRow(QStringLiteral("Message"), mText);
    form->addRow(QStringLiteral("Pièce jointe"), eJoin);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(B_Param);
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
    resize(560, 420);

    // The clicked signal comes from the user's clicks and not from setChecked, so changing a box
    // in code leaves the recipients as they are. Both boxes share one slot because the field
    // depends on the two together.
    connect(cbPat, &QCheckBox::clicked, this, &TfmInfoMail::cbPatClick);
    connect(cbPres, &QCheckBox::clicked, this, &TfmInfoMail::cbPatClick);
    connect(B_OK, &QPushButton::clicked, this, &TfmInfoMail::B_OKClick);
    connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(B_Param, &QPushButton::clicked, this, &TfmInfoMail::B_ParamClick);
    // Both are set here and called only on sending, so a caller can replace them any time after
    // construction.
    Send = sendPumping;
    Launch = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    ApplyFormStyle(this);
}

// Leaves the recipients, subject and text alone, so it can run again while the user is writing.
// The report is kept as a plain pointer and must live until the message has been sent. The sender
// stays empty without a server, since the mail program uses an account of its own. A box can be
// ticked only when its address would pass the check made on sending.
void TfmInfoMail::Prepare(int mode, const QString& attachment, const Report* report)
{
    Mode = mode;
    report_ = report;
    addresses_ = CurrentMailAddresses();
    eExp->setText(fmParamSMTP && fmParamSMTP->ServerSet() ? fmParamSMTP->Settings().login : QString());
    cbPat->setEnabled(IsPlainMailAddress(addresses_.patient.trimmed()));
    cbPres->setEnabled(IsPlainMailAddress(addresses_.prescriber.trimmed()));
    eJoin->setText(attachment);
}

int TfmInfoMail::ShowModal(int mode, const QString& attachment, const Report* report)
{
    // Offers the settings first when no login is stored. The form opens next even if they were
    // left empty, as the mail program can still take the message.
    if (fmParamSMTP && fmParamSMTP->Settings().login.isEmpty())
        fmParamSMTP->ShowModal();
    Prepare(mode, attachment, report);
    return exec();
}

void TfmInfoMail::cbPatClick()
{
    // Rewrites the whole field, addresses typed by hand included; with both boxes cleared it
    // becomes empty.
    eDest->setText(MailRecipients(cbPat->isChecked(), cbPres->isChecked(), addresses_));
}

void TfmInfoMail::B_ParamClick()
{
    if (!fmParamSMTP)
        return;
    fmParamSMTP->ShowModal();
    // Shows the new sender at once; the mode, the attachment and the report are handed back
    // unchanged.
    Prepare(Mode, eJoin->text(), report_);
}

void TfmInfoMail::B_OKClick()
{
    // Tested at each click, so a server set or removed through B_ParamClick while the form is open
    // decides the route.
    if (fmParamSMTP && fmParamSMTP->ServerSet())
        sendByServer();
    else
        sendByProgram();
}

void TfmInfoMail::sendByServer()
{
    const MailSettings settings = fmParamSMTP->Settings();
    // A quick first test for an empty or unusable field; each address is checked in full further
    // down.
    if (settings.login.isEmpty() || !eDest->text().contains('@')) {
        tell(missingFields(), ui::Icon::Warning);
        return;
    }
    // A line break would start a header or a command of its own.
    if (hasLineBreak(eSubject->text()) || hasLineBreak(eDest->text())) {
        tell(QStringLiteral("L'objet et les destinataires ne peuvent pas contenir de retour à la ligne."),
             ui::Icon::Warning);
        return;
    }
    bool portOk = false;
    // An empty port fails the conversion too and ends in the same message.
    const int port = settings.port.toInt(&portOk);
    if (!portOk) {
        tell(QStringLiteral("Le port du serveur SMTP (%1) n'est pas un nombre.").arg(settings.port), ui::Icon::Error);
        return;
    }
    // Without a keyring the password is asked for now, before anything is prepared.
    const std::optional<QString> password = fmParamSMTP->PasswordForSending();
    if (!password) {
        tell(QStringLiteral("Envoi annulé : le mot de passe du serveur SMTP n'a pas été donné."), ui::Icon::Warning);
        return;
    }
    smtp::Message message;
    message.from = settings.login;
    message.fromName = settings.name;
    for (const QString& part : eDest->text().split(';', Qt::SkipEmptyParts)) {
        const QString address = part.trimmed();
        if (address.isEmpty())
            continue;
        if (!IsPlainMailAddress(address)) {
            tell(QStringLiteral("L'adresse « %1 » n'est pas une adresse e-mail valable.").arg(address), ui::Icon::Warning);
            return;
        }
        message.to << address;
    }
    message.subject = eSubject->text();
    message.html = MailBody(mText->toPlainText());

    // The previewed report goes out as PDF from a folder of the user's alone, removed with it.
    QTemporaryDir privateDir;
    // privateDir belongs to the whole function and not to this block; otherwise the PDF would be
    // deleted before Send could read it.
    if (Mode == 1) {
        // Only the file name is taken from the attachment field; its folder plays no part on this
        // route.
        const QString name = QFileInfo(eJoin->text()).fileName().isEmpty() ? QStringLiteral("Report.pdf")
                                                                           : QFileInfo(eJoin->text()).fileName();
        // An empty path stands for a folder that could not be created, so the next test covers
        // that case, a missing report and a failed write together.
        const QString pdf = privateDir.isValid() ? privateDir.filePath(name) : QString();
        if (pdf.isEmpty() || !report_ || !WritePdf(*report_, pdf)) {
            tell(Msg(65032), ui::Icon::Error);
            return;
        }
        message.attachments << pdf;
    } else if (!eJoin->text().isEmpty()) {
        message.attachments << eJoin->text();
    }
    const smtp::Account account{settings.server, port, settings.name, *password, fmParamSMTP->CaFile};
    smtp::Result result;
    {
        // The inner block ends the wait cursor before a message box opens.
        WaitCursor wait;
        // Calling an empty std::function would throw, so a Send without a target is turned into an
        // error result.
        result = Send ? Send(account, message) : smtp::Result{smtp::Result::Error::Other, {}};
    }
    if (result.ok()) {
        tell(Msg(65033), ui::Icon::Information);
    } else {
        // The technical part goes to the log only; the user sees the readable detail below the
        // general message.
        WriteLog(QStringLiteral("E-mail : ") + result.detail +
                 (result.technical.isEmpty() ? QString() : QStringLiteral(" (") + result.technical + ')'));
        tell(Msg(65032) + (result.detail.isEmpty() ? QString() : "\n" + result.detail), ui::Icon::Error);
    }
    accept();
}

void TfmInfoMail::sendByProgram()
{
    const QString attachment = eJoin->text();
    // Built before the PDF is written, so a refused recipient leaves the previous file untouched.
    // The attachment's path is already among the arguments, which is why the report must be
    // written to exactly that path.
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
    // Success here means that the mail program was started, not that the message has left.
    tell(handed ? Msg(65033) : Msg(65032), handed ? ui::Icon::Information : ui::Icon::Error);
    accept();
}

} // namespace norv::app
