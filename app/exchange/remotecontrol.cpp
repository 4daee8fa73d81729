/*
 * Turns the byte stream of a serial port into window messages. Switch opens the port and every
 * read lands in buffer_, from which TakeFrames cuts whole frames. The last command number waits in
 * RemoteText until TimerCOM fires, and TimerCOMTimer then posts it to the target window if it is
 * in the accepted range. Close stops the timer and empties the buffer, so nothing received before
 * a switch-off runs after it.
 */
#include "app/exchange/remotecontrol.h"

#include "app/core/applog.h"
#include "app/core/define.h"
#include "platform/ini/inifile.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>

namespace norv::app {

namespace {
constexpr int kFirstRemoteCommand = 32560;
// Both ends are included. A number outside the range is never posted, so the port cannot send the
// window an arbitrary message.
constexpr int kLastRemoteCommand = 32566;

// The caller must make sure that n bytes can be read at p.
bool digits(const char* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9')
            return false;
    return true;
}

void warn(const QString& text)
{
    ui::messageBox(text, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Error);
}
} // namespace

QString RemotePortName(int n) { return n <= 9 ? QString("COM%1").arg(n) : QString("\\\\.\\COM%1").arg(n); }

QString RemoteDevicePath(int n)
{
    const QString device = IniFile(SettingsPath()).readString("Ports", QString("COM%1").arg(n));
    // COM ports count from 1 and rfcomm devices from 0, so COM1 falls back to /dev/rfcomm0.
    return device.isEmpty() ? QString("/dev/rfcomm%1").arg(n - 1) : device;
}

TRemoteControl::TRemoteControl(winmsg::Handle target, QObject* parent) : QObject(parent), target_(target)
{
    TimerCOM.setSingleShot(true);
    TimerCOM.setInterval(1000);
    connect(&TimerCOM, &QTimer::timeout, this, &TRemoteControl::TimerCOMTimer);
    connect(&ComPort1, &QSerialPort::readyRead, this, &TRemoteControl::ComPort1ReceiveCallBack);
}

TRemoteControl::~TRemoteControl() { ComPort1.close(); }

bool TRemoteControl::Switch(bool down, const QString& portText)
{
    bool ok = false;
    const int n = portText.trimmed().toInt(&ok);
    if (!ok) {
        warn(QString("'%1' n'est pas une valeur entière correcte").arg(portText));
        return false;
    }
    if (!down || n <= 0) {
        Close();
        return true;
    }
    // An open port is kept whatever number is given, so changing ports takes a Close first.
    if (ComPort1.isOpen())
        return true;
    portName_ = RemotePortName(n);
    ComPort1.setPortName(RemoteDevicePath(n));
    if (!ComPort1.open(QIODevice::ReadWrite)) {
        warn("TCOMPORT : cannot open " + portName_ + "\r" + ComPort1.errorString());
        return false;
    }
    ComPort1.setBaudRate(QSerialPort::Baud115200);
    ComPort1.setDataBits(QSerialPort::Data8);
    ComPort1.setParity(QSerialPort::NoParity);
    ComPort1.setStopBits(QSerialPort::OneStop);
    ComPort1.setFlowControl(QSerialPort::NoFlowControl);
    ComPort1.setReadBufferSize(8192);
    // These two lines and the clear need an open port, and RTS can be set by hand only because
    // flow control is off.
    ComPort1.setDataTerminalReady(false);
    ComPort1.setRequestToSend(false);
    ComPort1.clear();
    buffer_.clear();
    emit portStateChanged(true);
    return true;
}

void TRemoteControl::Close()
{
    // A command still waiting goes with the port: the user switched the remote off.
    TimerCOM.stop();
    buffer_.clear();
    if (!ComPort1.isOpen())
        return;
    ComPort1.close();
    emit portStateChanged(false);
}

// Given "x32561abcdefg325", it puts x in the garbage, returns 32561 and leaves "325" in the buffer
// for the next read.
QList<int> TRemoteControl::TakeFrames(QByteArray& buffer, QByteArray* garbage)
{
    QList<int> frames;
    qsizetype at = 0;
    while (buffer.size() - at >= 5) {
        const char* p = buffer.constData() + at;
        if (!digits(p, 5)) {
            if (garbage)
                *garbage += p[0];
            // Moving on by one byte finds the next frame start after noise or a truncated frame.
            ++at;
            continue;
        }
        // The number is there but its tail is not, so the frame stays in the buffer until the rest
        // arrives.
        if (buffer.size() - at < kRemoteFrameSize)
            break;
        frames << QByteArray(p, 5).toInt();
        at += kRemoteFrameSize;
    }
    // Bytes that cannot begin a frame are garbage even before five have come.
    while (at < buffer.size() && !digits(buffer.constData() + at, int(std::min<qsizetype>(5, buffer.size() - at)))) {
        if (garbage)
            *garbage += buffer[at];
        ++at;
    }
    buffer.remove(0, at);
    return frames;
}

void TRemoteControl::ComPort1ReceiveCallBack()
{
    buffer_ += ComPort1.readAll();
    QByteArray garbage;
    const QList<int> frames = TakeFrames(buffer_, &garbage);
    if (!garbage.isEmpty())
        WriteLog("Télécommande : octets ignorés : " + QString::fromLatin1(garbage.toHex(' ')));
    if (frames.isEmpty())
        return;
    // A burst of frames runs its last command, once.
    RemoteText = frames.last();
    // A running timer is not restarted, so the delay counts from the first frame. With 1000 ms,
    // 32560 at 0 ms and 32562 at 400 ms give one message, 32562, at 1000 ms.
    if (!TimerCOM.isActive())
        TimerCOM.start();
}

void TRemoteControl::TimerCOMTimer()
{
    const int code = RemoteText;
    if (code < kFirstRemoteCommand || code > kLastRemoteCommand) {
        WriteLog(QString("Télécommande : commande inconnue %1").arg(code));
        return;
    }
    winmsg::postMessage(target_, std::uint32_t(code), 0, 0);
}

} // namespace norv::app
