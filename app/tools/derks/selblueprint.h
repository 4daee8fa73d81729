#pragma once
// "Import Blue Print": a scanned or photographed foot chosen on the disk, zoomed, framed with a crop
// rectangle and saved as the measurement's left or right blueprint (600 x 600, among its documents
// as type 98), for the morphology window's overlay.
#include "app/tools/derks/blueprintrules.h"
#include "app/tools/derks/derksdocs.h"

#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <functional>

class QFileSystemModel;
class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTreeView;

namespace norv::app {

class TPaintBox;

class TfmSelBluePrint : public QDialog {
    Q_OBJECT
public:
    TfmSelBluePrint(const TMesureKeys& keys, const QString& database, QWidget* parent = nullptr);

    int ShowModal();
    inline static std::function<void(TfmSelBluePrint&)> Driver;

    // The folder the file list shows.
    void SetFolder(const QString& folder);
    // Loads a picture; false (and the previous picture kept) when it cannot be read.
    bool LoadPicture(const QString& file);
    void SetZoomPosition(int position);
    // Saves the framed region as the left (1) or right (2) blueprint; false when refused or failed.
    bool SaveCrop(int side);
    // The file a side is saved to.
    QString SideFile(int side) const;

    QImage Picture;
    TBlueprintZoom ZoomRange;
    double Zoom = 1;
    QRect Crop{100, 100, 200, 200};

    QTreeView* dlBox = nullptr;
    QListView* flbox = nullptr;
    QFileSystemModel* folders = nullptr;
    QFileSystemModel* files = nullptr;
    TPaintBox* pbImage = nullptr;
    QSlider* TrackBar1 = nullptr;
    QLabel* Label3 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton *btSaveL = nullptr, *btSaveR = nullptr, *btCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintImage(QPainter& p);
    void mouseMoved(QPoint at, Qt::MouseButtons buttons);
    TMesureKeys keys_;
    QString database_;
    QPixmap scaled_; // the picture at the current zoom, so drags redraw cheaply
    bool dragging_ = false;
    int handle_ = -2; // under the mouse: a handle, -1 inside the rectangle, -2 elsewhere
    QPoint last_;
};

} // namespace norv::app
