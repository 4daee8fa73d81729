#pragma once
// The floating window of the measuring tool ("Mesures") and the rubber band it shows over the
// host's drawing window. The rules are TMesureTool's; the window shows its state and forwards its
// buttons. The rubber band is a transparent widget laid over the host's view: a mouse move
// repaints it alone, never the host's picture.
#include "mesuretool.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace norv::engine {

class TRubberBand : public QWidget {
public:
    TRubberBand(QWidget* host, const TMesureTool& tool);
    // Follows the host's size and shows the tool's figure.
    void Refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const TMesureTool& tool_;
};

class TfmToolMes : public QWidget {
public:
    TfmToolMes();
    ~TfmToolMes() override;

    TMesureTool Tool;

    // The exports.
    void MesureInit(std::int32_t wnd, std::int32_t colour);
    void MesureShow(bool clear);
    void MesureHide();
    // Colour 115: the background of the text fields.
    void SetFieldColour(QRgb colour);

    // Controls, named as the window's own, for the tests that press them.
    QPushButton *btnLength, *BtnAngle, *BtnArea, *btnComment, *btnPressure, *btnZone, *btnCancel, *btnMark;
    QPushButton *btnClear, *btnClearAll;
    QRadioButton *rbLeft, *rbRight;
    QLabel *Image1, *Image2;
    QLabel* edCoor;
    QComboBox* cbComment;
    QPlainTextEdit* mRes;
    QComboBox* cbResults;
    QListWidget* lvMark;
    TRubberBand* RubberBand() const { return band_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadIcons();
    void ShowState();
    void ShowBand();

    QPointer<TRubberBand> band_;
    bool updating_ = false;
};

// The tool of the library outside posturology mode; null otherwise.
extern std::unique_ptr<TfmToolMes> gToolMes;

} // namespace norv::engine
