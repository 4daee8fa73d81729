#pragma once
// The measuring tools "Mesures": lengths, angles, comments and marks drawn over a host surface (the
// video page's film or picture, the scanner's overlay). A transparent layer laid over the host
// draws the finished tools and the rubber band; the host's clicks and moves reach AddPoint and
// TrackPoint in the host's own pixels. Created once at start-up.
#include "app/core/theme.h"

#include <QIcon>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPushButton;
class QRadioButton;

namespace norv::app {

enum ToolKindCode : std::uint8_t { kToolLength = 0, kToolAngle = 1, kToolComment = 3, kToolMark = 5 };

// One finished tool; the points are numbered in reverse order of clicking (the last click is P1).
struct TOutilItem {
    std::uint8_t ItemKind = kToolLength;
    double X[3] = {0, 0, 0};
    double Y[3] = {0, 0, 0};
    QString Text;
    int Align = 0; // 0 text right of its point, 2 left of it; a mark's icon
};

// The angle at `vertex` between the legs to `a` and `b`, 0 to 180 degrees; none when a leg is void.
std::optional<double> ToolAngle(QPointF a, QPointF vertex, QPointF b);
QString AngleText(const std::optional<double>& angle);
// The real length between two points at `scale` per pixel, as "123 mm".
QString LengthText(QPoint a, QPoint b, float scale, const QString& unit);
// The scale a calibration sets: the real length typed over the pixels measured; none over no pixels.
std::optional<float> CalibratedScale(float realLength, float pixels);

class TToolLayer;

class TfmToolMesure : public QWidget {
    Q_OBJECT
public:
    explicit TfmToolMesure(QWidget* parent = nullptr);
    ~TfmToolMesure() override;

    // The host surface: the layer goes over it and its clicks and moves come here. Attaching
    // another host leaves the first; null detaches (clicks are ignored).
    void Attach(QWidget* host, bool scanContext);
    void Detach() { Attach(nullptr, ScanContext); }
    QWidget* DrawWindow() const { return host_; }

    // A click on the host; returns the clicks still expected.
    int AddPoint(int x, int y);
    void TrackPoint(int x, int y);
    // Paints the finished tools (and the rubber band) as the layer does.
    void DrawTools(QPainter& painter) const;
    void ClearTools();

    void btnLengthClick();
    void BtnAngleClick();
    void btnCommentClick();
    void StartMark(int item);
    void btnCancelClick();
    void btnClearClick();
    void btnClearAllClick();
    void btnMarkClick();

    bool ScanContext = false;
    float VideoScale = 0; // [Video] Etalon
    float ScanScale = 0;  // plate size / 400, set by the scanner
    std::vector<TOutilItem> Tools;
    std::uint8_t ToolKind = kToolLength;
    std::uint16_t PointsLeft = 0;

    QPushButton* btnLength = nullptr;
    QPushButton* BtnAngle = nullptr;
    QPushButton* btnComment = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnMark = nullptr;
    QCheckBox* cbEtalon = nullptr;
    QRadioButton* rbLeft = nullptr;
    QRadioButton* rbRight = nullptr;
    QComboBox* cbComment = nullptr;
    QLineEdit* edCoor = nullptr;
    QLineEdit* mRes = nullptr;
    QComboBox* cbResults = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnClearAll = nullptr;
    QListWidget* lvMark = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start(std::uint8_t kind, int clicks);
    void picking(bool on);
    void finish();
    QString resultText() const;
    void repaintHost();

    QPoint points_[3];
    QPoint click_{-1, -1};
    std::optional<QPoint> band_; // the rubber band's last point
    QPointer<QWidget> host_;
    QPointer<TToolLayer> layer_;
    std::vector<QIcon> icons_;
    int markIcon_ = 0;
};

inline TfmToolMesure* fmToolMesure = nullptr;

} // namespace norv::app
