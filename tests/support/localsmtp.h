#pragma once
// A local SMTP server for a test (Python's aiosmtpd, started on 127.0.0.1 at a free port): STARTTLS,
// TLS from the first byte or none, with a certificate made for the test; one account, or none when
// the user is empty; messages kept as summaries in a folder.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace norv::test {

class LocalSmtp {
public:
    // `mode`: "starttls", "implicit" or "plain".
    LocalSmtp(const QString& user, const QString& password, const QString& mode = QStringLiteral("starttls"))
    {
        QDir().mkpath(folder());
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                  "-nodes", "-keyout", dir_.filePath("key.pem"), "-out", certificate(), "-days", "2",
                                  "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            return;
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start("/usr/bin/python3", {QStringLiteral(NORV_FIXTURES) + "/smtp/server.py", folder(), certificate(),
                                           dir_.filePath("key.pem"), user, password, mode});
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && !server_.canReadLine())
            server_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        const QByteArray line = server_.readLine().trimmed();
        if (line.startsWith("READY "))
            port_ = line.mid(6).toInt();
    }
    ~LocalSmtp()
    {
        server_.closeWriteChannel();
        if (!server_.waitForFinished(10000))
            server_.kill(), server_.waitForFinished(5000);
    }

    int port() const { return port_; }
    QString certificate() const { return dir_.filePath("cert.pem"); }
    QString folder() const { return dir_.filePath("mail"); }
    // The summary of message n (from 0), empty when none came.
    QJsonObject message(int n) const
    {
        QFile f(QDir(folder()).filePath(QString("%1.json").arg(n)));
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }
    QByteArray attachment(int n, const QString& name) const
    {
        QFile f(QDir(folder()).filePath(QString("%1-%2").arg(n).arg(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir_;
    QProcess server_;
    int port_ = 0;
};

} // namespace norv::test
