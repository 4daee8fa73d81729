#pragma once
// The hand-held remote seen as a serial port: its frames carry a remote command number, handed to
// the main window as the window message of that number, where the same guards apply as to a
// message posted by any outside program.
#include "platform/winmsg/winmsg.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

namespace norv::app {

// The port name of remote port `n` ("COM9", "\\.\COM12").
QString RemotePortName(int n);
// The device behind port `n`: the program settings' [Ports] COMn, else the Bluetooth serial device.
QString RemoteDevicePath(int n);

// One frame of the remote: five decimal digits, the command number, then seven characters that
// carry nothing for the program.
inline constexpr int kRemoteFrameSize = 12;

class TRemoteControl : public QObject {
    Q_OBJECT
public:
    explicit TRemoteControl(winmsg::Handle target, QObject* parent = nullptr);
    ~TRemoteControl() override;

    // The remote button's click: opens the port of the `Port` text when `down` and it names a port
    // above 0, closes it otherwise. False (after the message) when the text is not a whole number
    // or the port does not open.
    bool Switch(bool down, const QString& portText);
    void Close();
    bool IsOpen() const { return ComPort1.isOpen(); }
    QString PortName() const { return portName_; }

    // The wait between the first frame and its command, so that a burst of frames runs once.
    void SetDelay(int ms) { TimerCOM.setInterval(ms); }
    bool CommandPending() const { return TimerCOM.isActive(); }

    // What a read gave: the complete frames in order; garbage is dropped, a partial frame kept.
    static QList<int> TakeFrames(QByteArray& buffer, QByteArray* garbage = nullptr);

signals:
    void portStateChanged(bool open);

private:
    void ComPort1ReceiveCallBack();
    void TimerCOMTimer();

    winmsg::Handle target_;
    QSerialPort ComPort1;
    QTimer TimerCOM;
    QByteArray buffer_;
    int RemoteText = 0; // the command of the last frame
    QString portName_;
};

} // namespace norv::app
