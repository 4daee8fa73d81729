#pragma once
// The measurement-kind dialog "Type de mesure": what to record, with the positioner option, the
// scan-afterwards option, a connection check for Wi-Fi plates when it shows and, for a coupled
// recording, a check that the platform is empty when it closes. Created once at start-up; the
// remote commands set its kind and remote flag before starting an acquisition without it.
#include <QDialog>
#include <cstdint>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace norv::app {

class TfmType : public QDialog {
    Q_OBJECT
public:
    explicit TfmType(QWidget* parent = nullptr);

    // Kind codes (the buttons' tags).
    enum : int { KindStatic = 0, KindDynamic = 1, KindPosturo = 2, KindCoupled = 4, KindMulti = 10 };

    QPushButton* B_Stat = nullptr;
    QPushButton* B_Dyn = nullptr;
    QPushButton* B_DynMulti = nullptr;
    QPushButton* B_Posturo = nullptr;
    QWidget* pScan = nullptr;
    QLabel* lScan = nullptr;
    QCheckBox* cbScan = nullptr;
    QCheckBox* cbPos = nullptr;
    QPushButton* btnCancel = nullptr;
    QTimer* tmConnect = nullptr;

    std::int32_t Positioner = 0;
    std::uint8_t PlateLoaded = 0;
    std::int16_t Kind = 0;
    std::uint8_t RemoteStart = 0;
    std::uint8_t ScanAfter = 0;

    void B_StatClick(QPushButton* sender);
    void pScanClick();
    void cbPosClick();
    void tmConnectTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FormCreate();
    // False when the close is refused (a coupled choice with someone on the platform).
    bool FormCloseQuery();
    void FormClose();

    struct Shown {
        std::int16_t kind = 0;
        std::int32_t positioner = 0;
        bool scan = false;
    } shown_;
};

inline TfmType* fmType = nullptr;

} // namespace norv::app
