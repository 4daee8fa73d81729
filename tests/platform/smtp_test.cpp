// Outgoing mail: what may not leave is refused before any connection, and a message goes to a local
// server over STARTTLS with its attachment; a refused login and an untrusted certificate are told
// apart.
#include "platform/smtp/smtp.h"
#include "support/localsmtp.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norv;

namespace {

// Builds the valid message the tests start from: two recipients, plus a sender name and a subject
// beyond ASCII that force header encoding. An empty path leaves the attachment list empty, so
// message({}) sends the text alone.
smtp::Message message(const QString& attachment)
{
    smtp::Message m;
    m.from = "cabinet@example.org";
    m.fromName = QString::fromUtf8("Cabinet Hélène");
    m.to = {"margot@example.org", "dr.martin@example.org"};
    m.subject = QString::fromUtf8("Votre bilan podologique – décembre");
    m.html = QString::fromUtf8("<html>\r\n<body>\r\n<p>Bonjour &lt;Margot&gt;\r\n</body>\r\n</html>");
    if (!attachment.isEmpty())
        m.attachments << attachment;
    return m;
}

} // namespace

// Starts from an account and a message that pass, then spoils one field at a time. The refusal is
// asked of check() and again of send(), and the last part reads the composed bytes without any
// server.
TEST(Smtp, RefusesWhatCouldForgeHeadersOrCommands)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Report.pdf");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 x");
    f.close();
    const smtp::Account account{"smtp.example.org", 587, "", "pw", ""};
    // The unspoiled pair has to pass first. Otherwise every case below could be refused for a
    // shared reason and would prove nothing about its own change.
    EXPECT_EQ(smtp::check(account, message(file)), "");

    // A change receives both the account and the message, so one table covers faults on either
    // side.
    struct Case {
        const char* what;
        std::function<void(smtp::Account&, smtp::Message&)> change;
    };
    const Case cases[] = {
        {"subject with a line break", [](auto&, auto& m) { m.subject = "Bilan\r\nBcc: x@evil.org"; }},
        {"subject with a bare line feed", [](auto&, auto& m) { m.subject = "Bilan\nX"; }},
        {"recipient with a line break", [](auto&, auto& m) { m.to = {"a@b.fr\r\nRCPT TO:<x@evil.org>"}; }},
        {"recipient without @", [](auto&, auto& m) { m.to = {"margot"}; }},
        {"recipient with brackets", [](auto&, auto& m) { m.to = {"a@b.fr>"}; }},
        {"no recipient", [](auto&, auto& m) { m.to.clear(); }},
        {"sender without @", [](auto&, auto& m) { m.from = "cabinet"; }},
        {"sender name with a line break", [](auto&, auto& m) { m.fromName = "A\nB"; }},
        {"server that is a URL", [](auto& a, auto&) { a.server = "evil.org/x?y"; }},
        {"server with credentials", [](auto& a, auto&) { a.server = "u:p@evil.org"; }},
        {"port out of range", [](auto& a, auto&) { a.port = 70000; }},
        {"missing attachment", [](auto&, auto& m) { m.attachments = {"/nonexistent/Report.pdf"}; }},
    };
    for (const Case& c : cases) {
        // Fresh copies for each case keep one change from leaking into the next.
        smtp::Account a = account;
        smtp::Message m = message(file);
        c.change(a, m);
        EXPECT_NE(smtp::check(a, m), "") << c.what;
        // send() has to refuse by itself, for a caller that skipped check(). Invalid, rather than
        // a login or TLS error, shows that the input was the reason.
        const smtp::Result r = smtp::curlSender()->send(a, m);
        EXPECT_EQ(r.error, smtp::Result::Error::Invalid) << c.what;
    }

    // The date and the boundary are passed in, so the composed text can be compared with fixed
    // strings: 9:05 UTC gives 09:05:00 +0000.
    const QByteArray mime = smtp::compose(message(file), QDateTime(QDate(2026, 12, 15), QTime(9, 5), Qt::UTC), "=_b");
    EXPECT_TRUE(mime.contains("Subject: =?UTF-8?B?")) << "a subject beyond ASCII is encoded";
    EXPECT_TRUE(mime.contains("To: margot@example.org, dr.martin@example.org\r\n"));
    EXPECT_TRUE(mime.contains("Date: Tue, 15 Dec 2026 09:05:00 +0000\r\n"));
    EXPECT_TRUE(mime.contains("Content-Disposition: attachment; filename=\"Report.pdf\"\r\n"));
    // The closing delimiter is the boundary between two pairs of dashes, so "=_b" ends the message
    // as "--=_b--".
    EXPECT_TRUE(mime.endsWith("--=_b--\r\n"));
}

// One server takes three attempts with the same message: a good one, one with a wrong password and
// one without the authority file. Only the first may be stored, which the index passed to
// server.message() shows.
TEST(Smtp, SendsOverStartTlsAndTellsRefusedLoginAndUntrustedServer)
{
    test::LocalSmtp server("cabinet", "s3cret");
    ASSERT_GT(server.port(), 0) << "the local SMTP server did not start";
    QTemporaryDir dir;
    const QString file = dir.filePath("Report.pdf");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray pdf = "%PDF-1.4\n";
    // A step of 7 shares no factor with 256, so the bytes run through all 256 values before
    // repeating. The attachment thus holds zeros, line breaks and high bytes that a faulty
    // encoding would damage.
    for (int i = 0; i < 3000; ++i)
        pdf += char(i * 7);
    f.write(pdf);
    f.close();

    // The last field is the authority file. The server's own certificate is given there, which is
    // what lets this connection be verified.
    smtp::Account account{"127.0.0.1", server.port(), "cabinet", "s3cret", server.certificate()};
    const smtp::Result sent = smtp::curlSender()->send(account, message(file));
    ASSERT_TRUE(sent.ok()) << sent.detail.toStdString();
    const QJsonObject got = server.message(0);
    EXPECT_EQ(got["from"].toString(), "cabinet@example.org");
    EXPECT_EQ(got["rcpt"].toArray().size(), 2);
    EXPECT_EQ(got["subject"].toString(), QString::fromUtf8("Votre bilan podologique – décembre"));
    EXPECT_EQ(got["login"].toString(), "cabinet");
    EXPECT_TRUE(got["html"].toString().contains(QString::fromUtf8("<p>Bonjour &lt;Margot&gt;")));
    EXPECT_EQ(got["attachments"].toArray().at(0).toString(), "Report.pdf");
    // The attachment is compared byte for byte after its trip, all 3009 of them: 9 for the first
    // line and 3000 from the loop.
    EXPECT_EQ(server.attachment(0, "Report.pdf"), pdf);

    account.password = "wrong";
    const smtp::Result refused = smtp::curlSender()->send(account, message(file));
    EXPECT_EQ(refused.error, smtp::Result::Error::Login) << refused.detail.toStdString();
    // The detail may reach the user, so it must not repeat the password that was tried.
    EXPECT_FALSE(refused.detail.contains("wrong"));

    // The server's certificate is checked: without its authority the message never leaves.
    account.password = "s3cret";
    account.caFile.clear();
    // The right password is back, so trust is the only thing left that can fail.
    const smtp::Result untrusted = smtp::curlSender()->send(account, message(file));
    EXPECT_EQ(untrusted.error, smtp::Result::Error::Tls) << untrusted.detail.toStdString();
    // Messages are numbered from 0 and the first send filled that place. An entry at 1 would mean
    // that a failed attempt had delivered its mail.
    EXPECT_TRUE(server.message(1).isEmpty());
}

TEST(Smtp, OnlyARelayOnThisMachineMayTakeMailInClear)
{
    // The name is matched whatever its case, and the whole 127.x.x.x range counts, not just
    // 127.0.0.1.
    for (const char* local : {"localhost", "LocalHost", "127.0.0.1", "127.1.2.3"})
        EXPECT_TRUE(smtp::isLocalRelay(local)) << local;
    // A name that merely begins with localhost, a private network address, the address range just
    // after 127 and an empty name are all remote.
    for (const char* remote : {"smtp.example.org", "localhost.example.org", "10.0.0.1", "128.0.0.1", ""})
        EXPECT_FALSE(smtp::isLocalRelay(remote)) << remote;
}

// The transports a practice's server may offer, with and without a login: each message arrives
// whole, and a failure reads in French.
TEST(Smtp, SendsThroughEachTransportWithOrWithoutLogin)
{
    struct Case {
        const char* mode;
        const char* user;
        bool implicitTls;
    };
    for (const Case c : {Case{"plain", "", false}, Case{"plain", "cabinet", false}, Case{"starttls", "", false},
                         Case{"implicit", "", true}, Case{"implicit", "cabinet", true}}) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.user);
        test::LocalSmtp server(c.user, "s3cret", c.mode);
        ASSERT_GT(server.port(), 0) << "the local SMTP server did not start";
        // Without a user the password is left empty too, so the anonymous cases offer no
        // credentials at all.
        smtp::Account account{"127.0.0.1", server.port(), c.user, *c.user ? "s3cret" : "", server.certificate()};
        // The local server does not listen on 465, so the account is told which port speaks TLS
        // from the first byte. The other modes keep 465 there and their own port is not taken for
        // an implicit TLS one.
        account.implicitTlsPort = c.implicitTls ? server.port() : 465;
        const smtp::Result sent = smtp::curlSender()->send(account, message({}));
        ASSERT_TRUE(sent.ok()) << sent.detail.toStdString() << " / " << sent.technical.toStdString();
        const QJsonObject got = server.message(0);
        EXPECT_EQ(got["from"].toString(), "cabinet@example.org");
        EXPECT_EQ(got["rcpt"].toArray().size(), 2);
        // For the anonymous cases this expects an empty login, so it also proves that no
        // authentication was attempted.
        EXPECT_EQ(got["login"].toString(), c.user);
        EXPECT_TRUE(got["html"].toString().contains("Margot"));
    }

    // A server that wants a login and is given none; TLS from the first byte with an untrusted
    // certificate; a port where nothing listens.
    test::LocalSmtp server("cabinet", "s3cret", "implicit");
    ASSERT_GT(server.port(), 0);
    smtp::Account account{"127.0.0.1", server.port(), {}, {}, server.certificate()};
    account.implicitTlsPort = server.port();
    const smtp::Result anonymous = smtp::curlSender()->send(account, message({}));
    EXPECT_EQ(anonymous.error, smtp::Result::Error::Login) << anonymous.detail.toStdString();
    // Only the start of the sentence is fixed here.
    EXPECT_TRUE(anonymous.detail.startsWith(QString::fromUtf8("Le serveur demande une identification")))
        << anonymous.detail.toStdString();
    // The credentials become valid as the authority is removed, so this failure cannot be mistaken
    // for the login one above.
    account.caFile.clear();
    account.user = "cabinet";
    account.password = "s3cret";
    const smtp::Result untrusted = smtp::curlSender()->send(account, message({}));
    EXPECT_EQ(untrusted.error, smtp::Result::Error::Tls);
    EXPECT_EQ(untrusted.detail, QString::fromUtf8("Le certificat du serveur n'a pas pu être vérifié : le courrier n'est pas parti."));
    EXPECT_FALSE(untrusted.technical.isEmpty());
    // Neither attempt reached delivery, so even the first place is empty.
    EXPECT_TRUE(server.message(0).isEmpty());
}
