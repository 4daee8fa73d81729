#pragma once
// "E-mail": one message to the patient, the prescriber or any address, with a report or a prepared
// file attached, sent through the SMTP server of the mail settings, or, where none is set, handed to
// the user's mail program, which sends it from the user's own account.
#include "app/reports/printfacts.h"
#include "platform/smtp/smtp.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace norv::app {

class Report;

// Whether `address` has the plain form name@domain.tld, with nothing a mail program could read as
// a parameter or an option.
bool IsPlainMailAddress(const QString& address);

// The recipients of the two boxes: both addresses joined by ";", one of them, or none.
QString MailRecipients(bool patient, bool prescriber, const MailAddresses& addresses);

// The mail program's arguments for one message; none without recipients or when one of them is
// not a plain address.
std::optional<QStringList> MailArguments(const QString& recipients, const QString& subject, const QString& text,
                                         const QString& attachment);

// The message's HTML: one paragraph per line of the text, the text escaped.
QString MailBody(const QString& text);

// Where the previewed report is written before it is attached: the user's own cache folder.
QString MailReportPath();

// Whether the system's mail program can be started.
bool MailProgramAvailable();

class TfmInfoMail : public QDialog {
    Q_OBJECT
public:
    explicit TfmInfoMail(QWidget* parent = nullptr);

    // Mode 1: `report` is written as PDF to `attachment` before the message leaves; mode 2: the
    // file is already there.
    int ShowModal(int mode, const QString& attachment, const Report* report = nullptr);
    // Fills the form as ShowModal does, without showing it.
    void Prepare(int mode, const QString& attachment, const Report* report = nullptr);

    void B_OKClick();
    void cbPatClick();

    void B_ParamClick();

    // Starts the mail program; the system's unless replaced.
    std::function<bool(const QString& program, const QStringList& arguments)> Launch;
    // Submits a message to the SMTP server: libcurl on a worker thread while the window's events
    // are served, unless replaced.
    std::function<smtp::Result(const smtp::Account&, const smtp::Message&)> Send;

    QLineEdit* eExp = nullptr;
    QLineEdit* eDest = nullptr;
    QCheckBox* cbPat = nullptr;
    QCheckBox* cbPres = nullptr;
    QLineEdit* eSubject = nullptr;
    QPlainTextEdit* mText = nullptr;
    QLineEdit* eJoin = nullptr;
    QPushButton* B_OK = nullptr;
    QPushButton* B_Cancel = nullptr;
    QPushButton* B_Param = nullptr;
    int Mode = 0;

private:
    void sendByServer();
    void sendByProgram();

    MailAddresses addresses_;
    const Report* report_ = nullptr;
};

} // namespace norv::app
