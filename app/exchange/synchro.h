#pragma once
// The mobile synchronisation window: the pairing code the phone reads, the port it sends its batch
// to while the window is open, the mobile patients beside the local ones they go to, and the import.
#include "app/exchange/mobileimport.h"

#include <QDialog>
#include <QHostAddress>
#include <QImage>
#include <QSet>
#include <QThread>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace norv::app {

class TMobileReceiver;

class TfmSynchro : public QDialog {
public:
    explicit TfmSynchro(QString alias, QWidget* parent = nullptr);
    ~TfmSynchro() override;

    QLabel* Label4;
    QWidget* PaintBox1;
    QLineEdit *eSSID, *eIP;
    QTableWidget *sgMobile, *sgOrdi;
    QPushButton *B_LoadJson, *B_OK, *B_Cancel;
    QLabel* lStatus; // where the window listens, and what it last received or refused

    // The key of this session, random, in the pairing code only.
    QString SecretKey() const { return secret_; }
    QString QrText() const { return qrText_; }
    const QImage& QRBitmap() const { return qr_; }
    quint16 ListeningPort() const;

    // A batch the operator chose: the grids show its patients and their pairing. The phone's
    // batches, and the files opened, are read in a worker and come the same way; the phone's are
    // refused without the session's key.
    bool LoadSynchText(const QByteArray& text);
    // A batch from the phone being read, or waiting to be.
    bool Reading() const { return parser_ != nullptr || parsed_ != nullptr || !waiting_.isEmpty(); }
    void LoadSynchFile(const QString& file);
    void MatchPatients();
    void sgMobileDblClick(int row);
    void B_OKClick();
    void BuildQRCode();

    const TMobileBatch& Batch() const { return batch_; }
    const QList<TMobilePairing>& Pairings() const { return pairings_; }
    int NewCount = 0;
    float SoftVer = 0;
    QString MobileOS;

    // Runs after each static or posturology recording imported (recentring, by the settings).
    std::function<void(int recording, int kind)> Recorded;

protected:
    void done(int r) override;

private:
    struct Parsed {
        bool ok = false;
        TMobileBatch batch;
        QString error;
        bool fromFile = false;
    };
    struct Waiting {
        QByteArray bytes;
        bool fromFile = false;
    };
    void listen();
    void enqueue(QByteArray bytes, bool fromFile);
    void parseNext();
    void finishParse();
    bool take(Parsed parsed);
    void fillPatientGrids();
    void showPairing(int row);
    QString alias_;
    QString secret_;
    QString qrText_;
    QImage qr_;
    QString port_;
    QHostAddress listenedOn_;
    bool iniExists_ = false;
    TMobileReceiver* receiver_;
    TMobileBatch batch_;
    QSet<QByteArray> taken_; // digests of the batches shown: each is read once
    QList<Waiting> waiting_; // at most one batch of the phone and one file
    std::unique_ptr<QThread> parser_;
    std::shared_ptr<Parsed> parsed_;
    bool choosing_ = false;
    QList<TMobilePairing> pairings_;
};

// The first IPv4 address of an interface that is up and not the loopback; empty when there is none.
QString FirstLocalIPv4();

} // namespace norv::app
