#pragma once
// Outgoing mail: one message with an HTML body and attachments, submitted to an SMTP server over
// TLS (implicit on port 465, STARTTLS required on any other port) with the server's certificate and
// name checked; only a relay on this machine (localhost, a loopback address) may take it in clear
// when it offers no STARTTLS. Logs in only when a password is given. Callers hold the `Sender`
// interface, so tests can put another in.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

namespace norv::smtp {

struct Account {
    QString server;
    int port = 587;
    QString user;     // the login; the sender's address when empty
    QString password; // kept in memory only
    QString caFile;   // certificates trusted besides the system's (a practice's own server)
    int implicitTlsPort = 465; // the port whose connection is TLS from its first byte
};

// A relay on this machine ("localhost" or a loopback address), the only one that may take mail in
// clear.
bool isLocalRelay(const QString& server);

struct Message {
    QString from;     // the sender's address
    QString fromName; // shown beside it, may be empty
    QStringList to;
    QString subject;
    QString html;
    QStringList attachments; // files
};

struct Result {
    enum class Error { None, Invalid, Connect, Tls, Login, Rejected, Other };
    Error error = Error::None;
    QString detail;    // in French, for the user; never holds the password
    QString technical; // the transport's own words, for the log
    bool ok() const { return error == Error::None; }
};

// Why the message cannot leave as it is (a header with a line break, an address without "@", a
// server name that is not a host name, a missing attachment); empty when it can.
QString check(const Account& account, const Message& message);

// The message in MIME form, as it goes to the server.
QByteArray compose(const Message& message, const QDateTime& date, const QByteArray& boundary);

class Sender {
public:
    virtual ~Sender() = default;
    // Blocks until the server answered; safe to call from a worker thread.
    virtual Result send(const Account& account, const Message& message) = 0;
};

// The sender through libcurl; make it on the GUI thread, use it on any.
std::unique_ptr<Sender> curlSender();

} // namespace norv::smtp
