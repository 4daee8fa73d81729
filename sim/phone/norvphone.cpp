// The mobile capture app on the command line: sends one batch to the synchronisation window.
//   norvphone [--qr TEXT] [--host ADDRESS] [--port PORT] [--name NOM] [--first PRENOM] [--pretty]
// With the pairing code's text (--qr) it sends to its address and port and carries its key; without,
// to this computer's first network address (or the loopback) on port 5002.
#include "sim/mobilephone.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QNetworkInterface>
#include <cstdio>

namespace {

QString firstAddress()
{
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        if ((i.flags() & QNetworkInterface::IsUp) && !(i.flags() & QNetworkInterface::IsLoopBack))
            for (const QNetworkAddressEntry& e : i.addressEntries())
                if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
                    return e.ip().toString();
    return "127.0.0.1";
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Sends a batch of mobile captures to the synchronisation window.");
    parser.addHelpOption();
    parser.addOption({"qr", "The pairing code's text.", "text"});
    parser.addOption({"host", "The computer's address.", "address"});
    parser.addOption({"port", "The port.", "port", "5002"});
    parser.addOption({"name", "The patient's name.", "name", "MOBILE"});
    parser.addOption({"first", "The patient's first name.", "first", "Camille"});
    parser.addOption({"pretty", "Indented JSON."});
    parser.process(app);

    norv::sim::PhoneBatchOptions options;
    options.lastName = parser.value("name");
    options.firstName = parser.value("first");
    options.pretty = parser.isSet("pretty");
    options.when = QDateTime::currentDateTime();
    QString host = parser.isSet("host") ? parser.value("host") : firstAddress();
    QString port = parser.value("port");
    if (parser.isSet("qr")) {
        const QString qr = parser.value("qr");
        host = norv::sim::pairingValue(qr, "IP");
        port = norv::sim::pairingValue(qr, "Port");
        options.secret = norv::sim::pairingValue(qr, "SecretKey");
        if (host.isEmpty() || port.isEmpty()) {
            std::fprintf(stderr, "norvphone: the pairing text does not read\n");
            return 2;
        }
    }
    const QByteArray batch = norv::sim::mobileBatch(options);
    QString error;
    if (!norv::sim::sendBatchBlocking(host, port.toUShort(), batch, &error)) {
        std::fprintf(stderr, "norvphone: %s:%s: %s\n", qPrintable(host), qPrintable(port), qPrintable(error));
        return 1;
    }
    std::printf("norvphone: %lld bytes sent to %s:%s\n", static_cast<long long>(batch.size()), qPrintable(host),
                qPrintable(port));
    return 0;
}
