#pragma once
// The acquisition page ("Acquisition"): the drawing of the current measurement with its
// information panel, the examination's measurements, the live views, the plate test and the
// podoscope, and its tool panel.
#include "app/pages/page.h"

#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace norv::paint {
class PaintBox;
}

namespace norv::app {

class TAcquisitionCommands;
class TPaintBox;
class TNoteMemo;
class TTableModel;
struct DrawingAreaInput;

class TAcquisitionPage : public TPage {
    Q_OBJECT
public:
    explicit TAcquisitionPage(double scale, QWidget* parent = nullptr);
    ~TAcquisitionPage() override;

    void Enter(const PageEntry& entry) override;
    TToolPanel* ToolPanel() const override { return TB_Acqui; }
    bool Editing() const override;
    void UpdateRecordButtons() override;
    // New takes an acquisition only for an examination of today, with a plate that can acquire.
    bool NewAllowed() const;
    void MesureShown(int view) override;

    // Drawing area and what sits around it for the window's size; `in` gives the window and the
    // current measurement, the page fills in its own panel's size.
    void Relayout(DrawingAreaInput in, int windowWidth);
    // The drawing area zoomed onto a zone of the plate (nothing for a zone outside 0 to 2).
    void Zoom(DrawingAreaInput in, int zone);
    // The live views, the plate test and the remote control by whether acquisitions are possible.
    void EnableLiveViews(bool on);
    // The library's live picture in place of the measurement's drawing while a run goes; its
    // window handle for the library.
    int ShowLive(bool on);
    // Reads the examination's measurements again and shows the current one.
    void RefreshMesures();
    void ShowPortOpen(bool open);
    // The page's commands, made once the page has its context (none before).
    TAcquisitionCommands* Commands() const { return commands_.get(); }

    TToolPanel* TB_Acqui = nullptr;
    // New acquisition, and the validate and cancel of the one running.
    QToolButton* B_Mes_New = nullptr;
    QToolButton* B_Mes_Ok = nullptr;
    QToolButton* B_Mes_Cancel = nullptr;
    // The tool panel's caption: what went wrong with the last acquisition.
    QLabel* TB_AcquiCaption = nullptr;
    // The note typed while the plate runs, stored with the measurement.
    TNoteMemo* ed_Note = nullptr;
    // The platform's live load (kg) and sway while a run goes; empty otherwise.
    QLineEdit* ePoids = nullptr;
    QLineEdit* eInclinaison = nullptr;
    QLineEdit* eDeport = nullptr;
    QToolButton* B_Mes_Zoom = nullptr;
    QToolButton* B_ZoomDown = nullptr;
    QToolButton* B_Pause = nullptr;
    QToolButton* btLive = nullptr;
    QToolButton* btElectro = nullptr;
    QToolButton* B_BarGraph = nullptr;
    QToolButton* B_Mes_Test = nullptr;
    QToolButton* B_Remote = nullptr;
    QFrame* shPortOpen = nullptr; // the remote's port: green while open, gray while closed
    QToolButton* B_Mes_Load = nullptr;
    QToolButton* B_Mes_Del = nullptr;
    QWidget* AcqArea = nullptr; // the page below its tool panel
    QFrame* pDessin1 = nullptr;
    TPaintBox* pbDessin1 = nullptr;
    paint::PaintBox* pbLive = nullptr;
    QFrame* P_AcqInfos = nullptr;
    QPushButton* B_Podoscope = nullptr;
    QLabel* vwPreview = nullptr; // the camera's live picture while a run is filmed
    QTableView* dbgMesures = nullptr;
    TTableModel* mesures = nullptr;

signals:
    // The plate test or the podoscope was pressed.
    void plateTestAsked();
    // A measurement of the list was double-clicked; the measurement table stands on it.
    void mesureChosen();

protected:
    void ContextAttached() override;

private:
    // How far below the window's top the drawing's parent starts.
    int pageTopInWindow() const;
    std::unique_ptr<TAcquisitionCommands> commands_;
};

} // namespace norv::app
