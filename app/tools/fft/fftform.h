#pragma once
// What the spectrum band and peak windows share: the title panel (print, the coupled slots'
// buttons with their colour patches, spectrum type and window, the two filter buttons) and four
// columns, one per slot, each with its colour square, identification label and an X and a Y grid.
#include "app/reports/fftreport.h"
#include "app/widgets/stringgrid.h"

#include <QColor>
#include <QDialog>
#include <QImage>
#include <array>
#include <functional>

class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QToolButton;

namespace norv::app {

class TMesures;

// What the windows ask of the graphs page and the coupling view.
struct FftHost {
    std::function<int()> referential;            // the graphs page's `cbBaseGraph` index
    std::function<QColor(int slot)> slotColour;   // the slot panel's colour
    std::function<int()> filterKind;              // 0, or the tag of the filter that is down
    std::function<void(int kind)> filter;         // filters the coupled slots (0 unfilters)
    std::function<void(int type, int window)> typeChange; // the graphs page takes type and window
    std::function<int()> type, window;            // the graphs page's choices
    std::function<QString()> referentialText;     // the coupling view's referential
    // The X and Y spectrum charts of columns 1 to 4 drawn in print colours, for the peak report.
    std::function<std::array<QImage, 8>()> spectrumCharts;
};

class TFftForm : public QDialog {
    Q_OBJECT
public:
    // `gridColumns` x `gridRows` grids named `gridPrefix` + "X_" / "Y_" + column.
    TFftForm(const QString& name, const QString& caption, const QString& gridPrefix, int gridColumns, int gridRows,
             QWidget* parent = nullptr);

    void Attach(TMesures* mesures) { Mesures = mesures; }
    FftHost Host;
    TMesures* Mesures = nullptr;

    // Fills column `column` from slot `slot`.
    virtual void AfficheInfos(int slot, int column) = 0;
    void ClearColumn(int column);
    // Refills every column as the window shows.
    void Refresh();
    // The grids' contents as plain text for the clipboard (Ctrl+C).
    QString ClipboardText() const;
    // The identification line of a slot: patient, date, time, duration, frequency, condition.
    QString StimuText(int slot) const;
    // The reports' reference line: the referential and the filter that is down, for a coupled
    // capture only.
    QString ReferenceText() const;

    TStringGrid* GridX(int column) const { return gridX_[std::size_t(column)]; }
    TStringGrid* GridY(int column) const { return gridY_[std::size_t(column)]; }
    QLabel* Stimu(int column) const { return lStimu_[std::size_t(column)]; }
    QFrame* Shape(int column) const { return shape_[std::size_t(column)]; }

    QWidget* P_Titre = nullptr;
    QToolButton* B_Print = nullptr;
    std::array<QToolButton*, 5> B_Calcul{}; // 1 to 4
    std::array<QFrame*, 5> P_Calcul{};
    QComboBox *cbType = nullptr, *cbFenetre = nullptr;
    QToolButton *B_Filtre1 = nullptr, *B_Filtre2 = nullptr;

signals:
    void printAsked();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Clears the result cells of both grids of a column.
    virtual void clearGrids(int column) = 0;
    // Shows the identification and colour of a filled column.
    void markColumn(int slot, int column);
    bool coupledLoaded(int slot) const;
    QGridLayout* columns_ = nullptr;

private:
    void FormShow();
    void B_FiltreClick(QToolButton* button);
    void cbTypeChange();

    int gridRows_;
    std::array<TStringGrid*, 5> gridX_{}, gridY_{};
    std::array<QLabel*, 5> lStimu_{};
    std::array<QFrame*, 5> shape_{};
    std::array<QWidget*, 5> panel_{};
};

// The window's columns refilled and read, with its spectrum type and window and the reference text,
// for the spectrum reports.
FftFacts FftFactsOf(TFftForm& form, const HeaderFacts& header);

} // namespace norv::app
