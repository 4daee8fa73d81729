/*
 * Builds a MIME message in memory and submits it to an SMTP server through libcurl. send() first
 * runs check(), then compose() turns the message into one byte array, which readBody() feeds to
 * libcurl piece by piece during the blocking transfer. fromCurl() finally turns libcurl's code and
 * the server's last reply into a Result with a French text for the user and a technical one for
 * the log. The sender holds no state between calls: each send has its own handle, body and
 * boundary. curlSender() must be the way to obtain one, as it starts libcurl.
 */
#include "platform/smtp/smtp.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocale>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>

namespace norv::smtp {

namespace {

// Used on values that end up in a header or in the login: a line break there could end the header
// and begin another. The Unicode separators and the null character count as breaks too.
bool hasLineBreak(const QString& s)
{
    for (QChar c : s)
        if (c == '\r' || c == '\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == '\0')
            return true;
    return false;
}

// An address as SMTP takes it: one "@", no blanks, brackets or controls.
bool plainAddress(const QString& a)
{
    static const QRegularExpression re(QStringLiteral("^[^\\s<>()\\[\\]\\\\,;:\"@]+@[^\\s<>()\\[\\]\\\\,;:\"@]+$"));
    return re.match(a).hasMatch();
}

// Letters, digits, dots and hyphens, with a letter or digit at both ends. No slash, colon or "@"
// can match, so the name cannot add a path, a port or a user to the URL that send() builds.
bool hostName(const QString& h)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    return re.match(h).hasMatch();
}

// Control characters fail as well, so a text with a tab is encoded rather than sent as is.
bool ascii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80 || c.unicode() < 0x20)
            return false;
    return true;
}

// A header text as is when plain ASCII, else as RFC 2047 words.
QByteArray headerText(const QString& s)
{
    if (ascii(s))
        return s.toLatin1();
    QByteArray out;
    const QByteArray utf8 = s.toUtf8();
    // Words of at most 45 bytes keep each encoded word within the line limit; a word never cuts a
    // character in two.
    qsizetype i = 0;
    while (i < utf8.size()) {
        qsizetype n = std::min<qsizetype>(45, utf8.size() - i);
        // A UTF-8 continuation byte has 10 as its top bits; while the next word would start on
        // one, this word shrinks. With 23 "é" (46 bytes), byte 45 is the second half of the last
        // one, so n drops from 45 to 44 and the second word takes the remaining 2 bytes.
        while (i + n < utf8.size() && (uchar(utf8[i + n]) & 0xC0) == 0x80)
            --n;
        // The line break followed by a space folds the header: the next word is still part of the
        // same field.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(i, n).toBase64() + "?=";
        i += n;
    }
    return out;
}

QByteArray quotedName(const QString& name)
{
    if (ascii(name)) {
        QString q = name;
        // Backslashes are doubled before quotes are escaped; the other way round, the backslashes
        // added for the quotes would be doubled too. A "B" becomes "A \"B\"".
        q.replace('\\', "\\\\").replace('"', "\\\"");
        return '"' + q.toLatin1() + '"';
    }
    // No quotes around this form: RFC 2047 words are not decoded inside a quoted string.
    return headerText(name);
}

// Cuts the base64 text into lines of 76 characters, each ended by CRLF, the last included, so that
// a boundary written next starts on its own line. 100 bytes give 136 characters, hence lines of 76
// and 60. Empty data gives no line.
QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray b = data.toBase64();
    QByteArray out;
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + "\r\n";
    return out;
}

// The composed message and how much of it libcurl has taken; pos stays between 0 and the size of
// data.
struct Upload {
    QByteArray data;
    qsizetype pos = 0;
};

// libcurl calls this each time it wants more of the body. It copies what fits and advances pos;
// once all is taken it returns 0, which libcurl reads as the end of the upload.
size_t readBody(char* buffer, size_t size, size_t count, void* user)
{
    auto* up = static_cast<Upload*>(user);
    const size_t room = size * count;
    const size_t n = std::min(room, size_t(up->data.size() - up->pos));
    memcpy(buffer, up->data.constData() + up->pos, n);
    up->pos += qsizetype(n);
    return n;
}

// Connection and TLS failures are told apart by libcurl's code; the rest goes by the server's
// reply code. An empty detail falls back to libcurl's general text for the code.
Result fromCurl(CURLcode code, const char* detail, long response, const Account& account)
{
    using E = Result::Error;
    // libcurl's own words go to the log only: the user reads French.
    const QString why = QString::fromUtf8(detail && *detail ? detail : curl_easy_strerror(code));
    auto result = [&](E error, const QString& text) { return Result{error, text, why}; };
    switch (code) {
    case CURLE_OK: return {};
    case CURLE_LOGIN_DENIED:
        return result(E::Login, QStringLiteral("Le serveur a refusé l'identifiant ou le mot de passe."));
    case CURLE_COULDNT_RESOLVE_HOST:
        return result(E::Connect, QStringLiteral("Le serveur « %1 » est introuvable.").arg(account.server));
    case CURLE_COULDNT_CONNECT:
        return result(E::Connect, QStringLiteral("Le serveur « %1 » ne répond pas sur le port %2.")
                                      .arg(account.server)
                                      .arg(account.port));
    case CURLE_OPERATION_TIMEDOUT:
        return result(E::Connect, QStringLiteral("Le serveur « %1 » ne répond plus.").arg(account.server));
    case CURLE_USE_SSL_FAILED:
        return result(E::Tls, QStringLiteral("Le serveur ne propose pas de connexion sécurisée (STARTTLS) : le "
                                             "courrier ne part en clair que vers un serveur de cet ordinateur. "
                                             "Utilisez le port 465 si le serveur le propose."));
    case CURLE_PEER_FAILED_VERIFICATION:
        return result(E::Tls, QStringLiteral("Le certificat du serveur n'a pas pu être vérifié : le courrier "
                                             "n'est pas parti."));
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return result(E::Tls, QStringLiteral("La connexion sécurisée avec le serveur a échoué."));
    default:
        // Tested before the general case, since 530 is also above 500. A reply of 550 gives
        // Rejected, while a temporary refusal such as 451 falls through to Other.
        if (response == 530)
            return result(E::Login, QStringLiteral("Le serveur demande une identification : renseignez le nom "
                                                   "d'utilisateur et le mot de passe."));
        if (response >= 500)
            return result(E::Rejected, QStringLiteral("Le serveur a refusé le message (code %1).").arg(response));
        return result(E::Other, QStringLiteral("L'envoi a échoué (erreur %1).").arg(int(code)));
    }
}

class CurlSender : public Sender {
public:
    Result send(const Account& account, const Message& message) override
    {
        if (const QString why = check(account, message); !why.isEmpty())
            return {Result::Error::Invalid, why};
        // The port alone decides: with the default implicitTlsPort, 465 gives an smtps URL with
        // TLS from the start, and 587 gives an smtp one that is upgraded by STARTTLS.
        const bool implicitTls = account.port == account.implicitTlsPort;
        const QByteArray url = QStringLiteral("%1://%2:%3")
                                   .arg(implicitTls ? "smtps" : "smtp", account.server)
                                   .arg(account.port)
                                   .toUtf8();
        // Must outlive curl_easy_perform(), because READDATA keeps only a pointer to it.
        Upload body{compose(message, QDateTime::currentDateTime(), boundary()), 0};
        CURL* curl = curl_easy_init();
        if (!curl)
            return {Result::Error::Other, QStringLiteral("L'envoi n'a pas pu commencer.")};
        char error[CURL_ERROR_SIZE] = {};
        curl_slist* rcpt = nullptr;
        for (const QString& to : message.to)
            rcpt = curl_slist_append(rcpt, ('<' + to.toUtf8() + '>').constData());
        const QByteArray from = '<' + message.from.toUtf8() + '>';
        const QByteArray user = (account.user.isEmpty() ? message.from : account.user).toUtf8();
        QByteArray password = account.password.toUtf8();
        const QByteArray ca = QFile::encodeName(account.caFile);

        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
        // Keeps libcurl from using signals for its time-outs, which matters when sending from a
        // worker thread.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // TLS is required but towards a relay on this machine, which may offer none.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(isLocalRelay(account.server) ? CURLUSESSL_TRY : CURLUSESSL_ALL));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!ca.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
        // Without a password no login is set up at all, even when the account names a user.
        if (!password.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        }
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readBody);
        curl_easy_setopt(curl, CURLOPT_READDATA, &body);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        // Announces the exact number of bytes that readBody() will deliver.
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(body.data.size()));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
        // Seconds for the whole transfer, connection included; CONNECTTIMEOUT bounds the
        // connection phase alone. Both end as CURLE_OPERATION_TIMEDOUT.
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 300L);
        const CURLcode code = curl_easy_perform(curl);
        long response = 0;
        // Has to be read before the cleanup, which destroys the handle.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response);
        curl_slist_free_all(rcpt);
        curl_easy_cleanup(curl);
        password.fill('\0');
        return fromCurl(code, error, response, account);
    }

private:
    // The "=_" in the prefix cannot occur in base64 text, so no body needs to be searched for the
    // boundary. compose() relies on the prefix being 7 characters long.
    static QByteArray boundary()
    {
        return "=_norv_" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    }
};

} // namespace

bool isLocalRelay(const QString& server)
{
    // Nothing sent to it crosses a network. A name is taken as written, never resolved.
    return server.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(server).isLoopback();
}

// Stops at the first problem and returns its text. send() calls it before composing, as compose()
// does not repeat these tests.
QString check(const Account& account, const Message& message)
{
    if (!hostName(account.server))
        return QStringLiteral("Le nom du serveur SMTP n'est pas valide.");
    if (account.port < 1 || account.port > 65535)
        return QStringLiteral("Le port du serveur SMTP n'est pas valide.");
    if (hasLineBreak(message.subject) || hasLineBreak(message.fromName) || hasLineBreak(account.user))
        return QStringLiteral("L'objet et les noms ne peuvent pas contenir de retour à la ligne.");
    if (!plainAddress(message.from))
        return QStringLiteral("L'adresse de l'expéditeur n'est pas valide.");
    if (message.to.isEmpty())
        return QStringLiteral("Aucun destinataire.");
    for (const QString& to : message.to)
        if (!plainAddress(to))
            return QStringLiteral("L'adresse « %1 » n'est pas valide.").arg(QString(to).simplified());
    for (const QString& file : message.attachments)
        if (!QFileInfo(file).isFile())
            return QStringLiteral("La pièce jointe « %1 » est introuvable.").arg(file);
    return {};
}

QByteArray compose(const Message& m, const QDateTime& date, const QByteArray& boundary)
{
    QByteArray out;
    out += "From: ";
    if (!m.fromName.isEmpty())
        out += quotedName(m.fromName) + ' ';
    out += '<' + m.from.toUtf8() + ">\r\n";
    out += "To: " + m.to.join(", ").toUtf8() + "\r\n";
    out += "Subject: " + headerText(m.subject) + "\r\n";
    // The C locale keeps day and month names in English, as the mail format demands, whatever the
    // user's language. The time is converted to UTC to agree with the fixed +0000.
    out += "Date: " + QLocale::c().toString(date.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() +
           " +0000\r\n";
    const QString domain = m.from.section('@', 1);
    // mid(7) drops the boundary's fixed prefix and keeps its random part, which with the seconds
    // and the sender's domain makes the identifier.
    out += "Message-ID: <" + boundary.mid(7) + '.' + QByteArray::number(date.toSecsSinceEpoch()) + '@' +
           domain.toUtf8() + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/html; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    out += base64Lines(m.html.toUtf8());
    static const QMimeDatabase types;
    for (const QString& path : m.attachments) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString name = QFileInfo(path).fileName();
        const QByteArray type = types.mimeTypeForFile(path).name().toLatin1();
        // A plain name goes in quotes; one with other characters, a quote or a backslash takes the
        // percent-encoded form, so "été.pdf" becomes filename*=UTF-8''%C3%A9t%C3%A9.pdf.
        QByteArray fileName = ascii(name) && !name.contains('"') && !name.contains('\\')
                                  ? "filename=\"" + name.toLatin1() + '"'
                                  : "filename*=UTF-8''" + QUrl::toPercentEncoding(name);
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + type + "\r\n";
        out += "Content-Disposition: attachment; " + fileName + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n\r\n";
        out += base64Lines(f.readAll());
    }
    // The two trailing hyphens mark the end of the last part and of the whole multipart body.
    out += "--" + boundary + "--\r\n";
    return out;
}

std::unique_ptr<Sender> curlSender()
{
    // libcurl's global start is not thread-safe: it runs once, on the thread that makes the first
    // sender, before any transfer.
    static std::once_flag started;
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return std::make_unique<CurlSender>();
}

} // namespace norv::smtp
