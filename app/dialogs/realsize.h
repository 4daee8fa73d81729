#pragma once
// The real-size framing dialog "Cadrage de l'impression taille réelle": the plate's picture scaled
// into a preview with a dashed frame the size of the chosen paper's printable area, which the user
// drags over the part to print; printing places that part on the page at its physical size, one
// millimetre of plate on one millimetre of paper, whatever the printer's resolution.
#include "app/dialogs/realsizeframe.h"

#include <QDialog>
#include <QImage>
#include <functional>

class QLabel;
class QPrinter;
class QPushButton;
class QSpinBox;

namespace norv::app {

class TMesures;
class TRadioGroup;

// The scanner view's feet and overlay, for printing them rather than a measurement.
struct RealSizeScan {
    QImage left, right, overlay;
    bool mirror = false; // "Image miroir": the halves exchanged
};

class TfmRealSize : public QDialog {
    Q_OBJECT
public:
    explicit TfmRealSize(QWidget* parent = nullptr);

    // Sets the dialog up for the loaded plate and shows it modally.
    int ShowFraming(bool scanMode);
    // The set-up of ShowFraming, without showing.
    void Prepare(bool scanMode);

    // Renders the framed part at real size on a printer; false when there is no picture.
    bool PrintTo(QPrinter& printer);
    void btPrintClick();
    // The picture at a size: the current measurement's, drawn by the library with the print colours.
    QImage Picture(const QSize& size) const;

    // What is printed: the current measurement (normal mode) or the scanner's images.
    struct Source {
        int handle = 0, image = 0, foot = 0, view = 0;
    } Mesure;
    RealSizeScan Scan;
    bool ScanMode = false;
    TRealSizeFrame Frame;

    TRadioGroup* rgFormats = nullptr;
    QLabel* Label1 = nullptr;
    QSpinBox* DimX = nullptr;
    QSpinBox* DimY = nullptr;
    QPushButton* btPrint = nullptr;
    QWidget* pbDessin = nullptr;

private:
    void formatChanged(int item);
    void pageChanged();

    QImage preview_;
};

// The analysis page's entry: frames and prints the current measurement at real size, or the
// scanner's feet when given.
int ShowRealSizeFraming(QWidget* parent, const TMesures* mesures, const RealSizeScan* scan = nullptr);

} // namespace norv::app
