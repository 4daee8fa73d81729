/*
 * Builds the JSON batch of one patient's foot measures and sends it over TCP. Footprints from the
 * foot model are drawn into square images of loads, scaled to integers and nested as frames,
 * captures and measures: a stance, a step of each foot and two sway recordings. The bytes then go
 * out either through the event loop, ending in a `finished` signal, or through a helper that
 * blocks until it knows the outcome. A small parser also reads single values out of pairing text.
 */
#include "sim/mobilephone.h"

#include "sim/footmodel.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QTcpSocket>
#include <cmath>
#include <numbers>
#include <vector>

namespace norv::sim {

namespace {

using Image = std::vector<double>;

// A list of one value: a braced list of one array would copy that array instead.
QJsonArray one(const QJsonValue& v)
{
    QJsonArray a;
    a.append(v);
    return a;
}

// Loads stay in 0..1 here. Where two prints overlap the larger load wins, so the sum cannot exceed
// the peak.
Image footImage(int side, const std::vector<FootPlacement>& feet, const Subject& s, double phase)
{
    Image image(size_t(side) * side, 0.0);
    for (const FootPlacement& p : feet)
        forEachFootCell(side, side, p, s, phase, [&](int at, double load) { image[size_t(at)] = std::max(image[size_t(at)], load); });
    return image;
}

// Scales loads to whole numbers within 0..255: a load of 0.5 with a peak of 180 becomes 90.
QJsonArray frame(const Image& image, int side, double peak)
{
    QJsonArray rows;
    for (int r = 0; r < side; ++r) {
        QJsonArray row;
        for (int c = 0; c < side; ++c)
            row.append(int(std::lround(std::clamp(image[size_t(r * side + c)] * peak, 0.0, 255.0))));
        rows.append(row);
    }
    return rows;
}

// Frame 0 the maximum of the others, as the app sends a capture of several images.
QJsonArray withMaximum(const std::vector<Image>& images, int side, double peak)
{
    Image maximum(size_t(side) * side, 0.0);
    for (const Image& i : images)
        for (size_t k = 0; k < i.size(); ++k)
            maximum[k] = std::max(maximum[k], i[k]);
    QJsonArray frames;
    frames.append(frame(maximum, side, peak));
    for (const Image& i : images)
        frames.append(frame(i, side, peak));
    return frames;
}

QString photo(const QColor& colour)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colour);
    // The temporary painter is destroyed at the end of this statement, so painting has ended
    // before the picture is saved.
    QPainter(&picture).fillRect(16, 8, 32, 32, Qt::white);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    return "data:image/jpeg;base64," + QString::fromLatin1(jpeg.toBase64());
}

// Everything scales with the image side. For a side of 100 the foot is 55 long and 20.9 wide, its
// heel at x 33 (left) or 67 (right) and y 85; the default direction points up the image, so the
// toes reach to about y 30.
FootPlacement standing(Foot foot, int side)
{
    FootPlacement p;
    p.foot = foot;
    p.length = side * 0.55;
    p.width = p.length * 0.38;
    p.heelX = side * (foot == Foot::Left ? 0.33 : 0.67);
    p.heelY = side * 0.85;
    return p;
}

QJsonObject measure(const QDateTime& when, int type, int freq, int duration, const QJsonArray& captures, int plate = 0)
{
    return {{"Date", when.toString("yyyy-MM-ddThh:mm:ss")}, {"Type", type},     {"TypePlate", plate},
            {"Freq", QString::number(freq)},                 {"Duration", duration}, {"Note", "Capture mobile"},
            {"CapturesDTO", captures}};
}

} // namespace

QByteArray mobileBatch(const PhoneBatchOptions& o)
{
    // A fixed seed, so each batch shows the same feet.
    const Subject subject = Subject::fromSeed(7);
    const int side = o.side;
    QJsonArray measures;

    // A static stance: both feet on one picture.
    const Image stance = footImage(side, {standing(Foot::Left, side), standing(Foot::Right, side)}, subject, kStanding);
    measures.append(measure(o.when, 0, 0, 0, {QJsonObject{{"Frames", one(frame(stance, side, 180))}, {"Media", photo(Qt::darkCyan)}}}));

    // A step of each foot, rolling from heel to toes.
    QJsonArray feet;
    for (Foot foot : {Foot::Left, Foot::Right}) {
        FootPlacement p = standing(foot, side);
        // Each step has a picture to itself, so the foot is moved to the middle.
        p.heelX = side * 0.5;
        std::vector<Image> images;
        // One frame is reserved for the maximum. With 11 dynamic frames, 10 images are drawn at
        // phases 0.05, 0.15 .. 0.95, the middles of equal slices, which avoids the empty ends of
        // the step. With 1 the loop does not run, so there is no division by zero, and only a
        // blank maximum is sent.
        for (int i = 0; i < o.dynamicFrames - 1; ++i)
            images.push_back(footImage(side, {p}, subject, (i + 0.5) / (o.dynamicFrames - 1)));
        feet.append(QJsonObject{{"Frames", withMaximum(images, side, 220)},
                                {"Media", photo(foot == Foot::Left ? Qt::darkGreen : Qt::darkRed)}});
    }
    measures.append(measure(o.when.addSecs(1), 1, 100, 1, feet));

    // Standing still while swaying: the prints shift a little, the centres of pressure with them.
    auto sway = [&](int count, int rate, bool coupled) {
        std::vector<Image> images;
        // Entry 0 goes with the maximum image.
        QJsonArray glob = one(QJsonArray{0, 0}), left = glob, right = glob, cop = glob;
        for (int i = 0; i < count; ++i) {
            const double t = double(i) / rate;
            // Shifts in cells, at 0.3 and 0.17 cycles per second; the different rates make the
            // path wander instead of following one line.
            const double dx = 1.2 * std::sin(2 * std::numbers::pi * 0.3 * t), dy = 0.8 * std::sin(2 * std::numbers::pi * 0.17 * t + 1);
            FootPlacement l = standing(Foot::Left, side), r = standing(Foot::Right, side);
            l.heelX += dx, r.heelX += dx, l.heelY += dy, r.heelY += dy;
            images.push_back(footImage(side, {l, r}, subject, kStanding));
            // Centres use 5 units per cell, so the largest sideways shift of 1.2 cells gives 6.
            // The left and right tracks are the same curve moved 60 units to either side.
            glob.append(QJsonArray{dx * 5, dy * 5});
            left.append(QJsonArray{dx * 5 - 60, dy * 5});
            right.append(QJsonArray{dx * 5 + 60, dy * 5});
            cop.append(QJsonArray{dx * 4.5, dy * 4.5});
        }
        QJsonObject capture{{"Frames", withMaximum(images, side, 150)}, {"Media", ""}};
        // Each track holds count + 1 entries, matching the frames one to one because both begin
        // with an entry for the maximum.
        if (coupled) {
            capture["CGGlob"] = glob;
            capture["CGGauche"] = left;
            capture["CGDroit"] = right;
            capture["Cdpposturo"] = cop;
        }
        return QJsonArray{capture};
    };
    // For 10 seconds this draws 100 images at 10 per second, without the centre tracks.
    measures.append(measure(o.when.addSecs(2), 2, 10, o.posturoSeconds, sway(o.posturoSeconds * 10, 10, false)));
    measures.append(measure(o.when.addSecs(3), 2, 10, o.posturoSeconds, sway(o.posturoSeconds * 5, 5, true), 17));

    QJsonObject patient{{"LastName", o.lastName},   {"FirstName", o.firstName}, {"Birthday", "1984-03-07T00:00:00"},
                        {"ShoeSize", "39"},         {"Size", 168},              {"Weight", "61.5"},
                        {"SoftVer", o.softVer},     {"OS", "Android"},          {"Measures", measures}};
    // The key is left out altogether when there is no secret, not sent as an empty string.
    if (!o.secret.isEmpty())
        patient["SecretKey"] = o.secret;
    return QJsonDocument(QJsonArray{patient}).toJson(o.pretty ? QJsonDocument::Indented : QJsonDocument::Compact);
}

// The text is the inside of a JSON object without its braces, so they are added before parsing:
// "port":"80" with the key port gives 80. Malformed text, a missing key or a value that is not a
// string gives an empty result.
QString pairingValue(const QString& qrText, const QString& key)
{
    const auto doc = QJsonDocument::fromJson("{" + qrText.toUtf8() + "}");
    return doc.isObject() ? doc.object().value(key).toString() : QString();
}

// Returns at once; the outcome comes later through `finished`, and needs a running event loop.
void MobilePhone::send(const QString& host, quint16 port, const QByteArray& bytes, int chunk)
{
    auto* socket = new QTcpSocket(this);
    socket_ = socket;
    connect(socket, &QTcpSocket::connected, this, [socket, bytes, chunk] {
        // In several writes when asked, as a phone on a slow network does.
        const qsizetype step = chunk > 0 ? chunk : bytes.size();
        // 2500 bytes with a chunk of 1000 go as 1000, 1000 and 500. Empty data skips the loop, so
        // a step of 0 cannot make it endless.
        for (qsizetype at = 0; at < bytes.size(); at += step)
            socket->write(bytes.mid(at, step));
        // Closes only after the queued bytes have been written, so calling it straight after the
        // writes loses nothing.
        socket->disconnectFromHost();
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        socket->deleteLater();
        emit finished(true, {});
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError e) {
        // The receiver closing first is no failure once all bytes are out; the `disconnected`
        // handler then reports success.
        if (e == QAbstractSocket::RemoteHostClosedError && socket->bytesToWrite() == 0)
            return;
        const QString why = socket->errorString();
        // Detached before the abort, whose own `disconnected` signal would otherwise report
        // success as well.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        emit finished(false, why);
    });
    socket->connectToHost(host, port);
}

// For callers without an event loop: it waits up to 5 seconds to connect and up to 30 seconds for
// each write to make progress.
bool sendBatchBlocking(const QString& host, quint16 port, const QByteArray& bytes, QString* error)
{
    QTcpSocket socket;
    socket.connectToHost(host, port);
    bool ok = socket.waitForConnected(5000);
    if (ok) {
        socket.write(bytes);
        while (ok && socket.bytesToWrite() > 0)
            ok = socket.waitForBytesWritten(30000);
        socket.disconnectFromHost();
        // The socket may already be closed here, which leaves nothing to wait for. A slow close
        // does not change the result, since the bytes have been written.
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.waitForDisconnected(5000);
    }
    if (!ok && error)
        *error = socket.errorString();
    return ok;
}

} // namespace norv::sim
