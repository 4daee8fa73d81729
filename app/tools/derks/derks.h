#pragma once
// "Derks Calculation": seventeen morphology points placed in order on the footprint of each foot
// of a dynamic measurement, guided by a model picture; the construction and the twelve lengths
// that follow from them; the points kept per measurement, the footprints among the documents, an
// optional blueprint overlay, and the print.
#include "app/tools/derks/derksdocs.h"
#include "app/tools/derks/derksrules.h"

#include <QDialog>
#include <QImage>
#include <array>
#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QSlider;
class QTimer;
class QToolButton;

namespace norv::app {

class TMesures;
class TPaintBox;

class TfmDerks : public QDialog {
    Q_OBJECT
public:
    // The current slot of `mesures` holds the dynamic measurement; `database` is the practice's.
    TfmDerks(TMesures& mesures, const QString& database, QWidget* parent = nullptr);

    // Starts (footprints, blueprints, the left foot's points) and shows the window modally; without
    // a screen `Driver` acts in the user's place.
    int ShowModal();
    inline static std::function<void(TfmDerks&)> Driver;

    void Start();
    // The toolbar by Tag: 1 print, 2 left foot, 3 right foot, 4 skip, 5 save and exit, 6 blueprint,
    // 7 start again.
    void globalClickManage(int tag);
    // A click on the footprint box at `at`: the next point.
    void PlacePoint(QPoint at);
    void ResetFoot(int foot);
    void ShowComplete();
    bool SavePoints();
    void LoadPoints();
    // The footprint box as it shows, construction included.
    QImage BoxPicture() const;
    // The results memo, line by line.
    QStringList Results() const;

    TMesureKeys Keys;
    int Foot = 1; // 1 left, 2 right
    TDerksSet Set;
    TDerksConstruction Construction;
    std::array<QImage, 3> Footprints; // [1] left, [2] right
    std::array<QImage, 3> Blueprints;
    std::array<QImage, 3> Models;
    std::array<int, 3> Angles{}; // overlay angle per foot, degrees
    double Opacity = 0.29;
    bool BlinkTag = false;

    QToolButton *btPrint = nullptr, *btLeftfoot = nullptr, *btRightfoot = nullptr, *btSkip = nullptr,
                *btSave = nullptr, *btLoad = nullptr, *btStart = nullptr;
    TPaintBox* pBox = nullptr;
    TPaintBox* pbModel = nullptr;
    QLabel* lPoint = nullptr;
    QPlainTextEdit* resMemo = nullptr;
    QWidget* pOverlay = nullptr;
    QSlider *tbOpacity = nullptr, *tbAngle = nullptr;
    QLabel *lOpacity = nullptr, *lAngle = nullptr;
    QTimer* tmBlink = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool makeFootprints();
    void loadBlueprints();
    void selectFoot(int foot);
    void afterPoint();
    void refresh();
    void showResults();
    void paintBox(QPainter& p) const;
    void paintModel(QPainter& p) const;
    QImage shownFootprint() const;
    QString pointsFile() const;
    TMesures& mesures_;
    QString database_;
};

} // namespace norv::app
