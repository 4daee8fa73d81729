#pragma once
// The sheets of the measurement spreadsheet export, written into a workbook from the loaded slots,
// the library's results, the patient file and what the windows above this floor lend
// (`TXLSources`): the patient sheet, the acquisition block, the calculation sheets (walkway tables
// included) and the series sheets (spectrum tables, centres of pressure, sensor logs, graphs).
#include "app/exchange/workbook.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace norv::app {

class LibraryApi;
class TMesures;

// A grid as it is shown: rows of cell texts.
using TXLGrid = QList<QStringList>;

struct TXLChart {
    QString title, bottomTitle, leftTitle;
    QList<QPointF> points;
};

// One graph of the graphs page: its upper chart, and the lower one when both are used.
struct TXLGraph {
    TXLChart upper, lower;
    bool twoCharts = true;
};

struct TXLFftGrids {
    TXLGrid x, y, peaksX, peaksY;
};

// What the export reads of the windows that own it, each given by the page that shows it; a
// missing function gives nothing.
struct TXLSources {
    // The coupling view shows the slot (its colour is set).
    std::function<bool(int slot)> SlotShown;
    // The captions of the graphs page's choice list for a kind.
    std::function<QStringList(char kind)> GraphChoices;
    // Switches the graphs page to graph `index` of the kind's list; then `Graph` gives each slot's
    // curves (the series of the slot for coupled captures, else the first) and `Restore` puts
    // back what the export changed.
    std::function<void(char kind, int index)> SelectGraph;
    std::function<TXLGraph(int series)> Graph;
    std::function<void()> Restore;
    // The coupling view's referential choice, and the pressed filter button's caption (empty: none).
    std::function<QString()> BaseChoiceText;
    std::function<QString()> FilterCaption;
    // The spectrum band and peak grids of a slot.
    std::function<TXLFftGrids(int slot)> Fft;
    // The walkway view's result grid and the spatio-temporal table of the current walk.
    std::function<TXLGrid()> WalkResults;
    std::function<TXLGrid()> SpatioTemporal;
};

// The sheet names, fixed when the dialog is made.
struct TXLSheetNames {
    QString patient = QStringLiteral("Patient");
    QString calculations = QStringLiteral("Calculs");
    QString fft = QStringLiteral("Calculs FFT");
    QString cop = QStringLiteral("Centres de pression");
    QString sensor;
};

class TXLExport {
public:
    TXLExport(TMesures& mesures, LibraryApi& library, TXLSources sources);

    bool Acquisition = false; // the acquisition block at the top of each sheet
    bool Existing = false;    // appending into a workbook the user chose
    QString Database;         // the patient file's alias or folder
    QString DataPath;         // the data folder, ending with '/', where the sensor logs lie
    TXLSheetNames Names;
    // Called as the work goes on; false cancels the export.
    std::function<bool()> KeepGoing;

    // The slots a sheet writes, in order: the shown coupled slots, else the current slot.
    std::vector<int> ExportedSlots() const;
    char CurrentKind() const;

    void WritePatientSheet(TSheet& sheet);
    void WriteAcquisitionBlock(TSheet& sheet, int stride, int firstColumn);
    void WriteCalculationSheet(TSheet& sheet);
    void WriteFftSheet(TSheet& sheet);
    // False when cancelled.
    bool WriteCopSheet(TSheet& sheet);
    void WriteSensorSheet(TSheet& sheet);
    void WriteGraphSheet(TSheet& sheet, int index);
    // The captions of rows 1 to 13 in column A and the current slot's values in `column`: patient,
    // examination, measurement, kind, foot shown and note (the sequence export's block).
    void WriteSequenceHeader(TSheet& sheet, int column);
    // The medio-lateral export's block of one slot: the captions of rows 1 to 12 in column A and
    // the slot's patient, examination and measurement in `column`.
    void WriteMeasureBlock(TSheet& sheet, int slot, int column);

    // The shoe size as a cell: a whole number loses its decimals ("42,0" gives 42).
    static TCell ShoeSize(const QString& text);

private:
    struct PatientRow;
    PatientRow patient(int pkPat) const;
    struct ExamRow {
        QString taille, pointure, poids;
        bool found = false;
    };
    ExamRow exam(int pkExa) const;
    // Rows 1 to 6 of a measurement's column: the patient, with its examination's measures.
    void writePatientRows(TSheet& sheet, int pkPat, int pkExa, int column) const;
    int rowOffset(const TSheet& sheet, int testColumn, const std::function<bool(const TCell&)>& isHeading) const;
    void writeWalkwaySheet(TSheet& sheet, int r);
    bool keepGoing() const { return !KeepGoing || KeepGoing(); }

    TMesures& mesures_;
    LibraryApi& lib_;
    TXLSources sources_;
};

// Scans row `row` from column A: the 1-based column where the first run of `run` empty cells
// begins. Columns before the run count the cells that are filled.
int FirstEmptyRun(const TSheet& sheet, int row, int run);
// Consecutive filled cells of a row from column A.
int FilledFromA(const TSheet& sheet, int row);

// A number written with a C format of the library ("%.2f"): its value at that many decimals.
double Formatted(double value, const QString& format);

} // namespace norv::app
