#pragma once
// The composer report (ppPizza): the practice heading, a strip about the measurement(s) that the
// report mode prints, and the six cells of the composed page, each printing the section of the
// element placed there (pictures, footprints with their values, notes, result tables, posturology
// parameters, spectrum bands and peaks). Filled from facts the report module gathers.
#include "app/reports/printslots.h"
#include "app/reports/report.h"
#include "app/reports/reportheader.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

namespace norv::app {

class ReportLibrary;

// One loaded measurement as the composer report tells of it.
struct PizzaMeasure {
    PrintSlot slot;
    QString patName, examDate, mesTime, condText, protocol;
    int durationMs = 0;
    int frequency = 0;
    QColor colour; // the coupling view's colour of the slot; invalid when it shows nothing
    QString patNote, examNote, mesNote;
    QString poids; // the examination's weight as stored
    std::array<float, 48> post{};  // posturology results
    std::array<float, 8> calc{};   // calculation results
    // The centre of pressure of the current image; `cgOk` false when it could not be read.
    bool cgOk = false;
    float cgX = 0, cgY = 0;
};

// The energy bands (5 x 7) and peaks (6 x 3) of one measurement's spectra, X and Y.
struct PizzaFft {
    QList<QStringList> bandsX, bandsY, peaksX, peaksY;
};

struct PizzaFacts {
    HeaderFacts header;
    int mode = 0;      // 0..3
    int current = 1;   // the current slot
    int v = 1;         // the measurement slot printed, 255 in modes 2 and 3
    int first = 1, second = 0; // the two measurements of mode 2
    std::array<PizzaMeasure, 5> measures{}; // 1 to 4
    float linePos = 0.5f;

    // The composed page.
    std::array<std::int32_t, 8> kind{-1, -1, -1, -1, -1, -1, -1, -1};
    std::array<QImage, 8> bitmap;
    std::array<bool, 19> fullWidth{}; // 7..18
    bool stretchPhotos = false;       // "Ajuster les photos"
    QString note;                     // the personal note

    QString unitArea, unitPressure, unitWeight, unitLength, unitSmallArea, unitSpeed, unitPerLength;
    QString pathFormat = QStringLiteral("%3.2f");

    // Norms of a slot's posturology parameter; none: every value in its norm, no texts.
    std::function<bool(int slot, int parameter, double value)> inNorm;
    std::function<QString(int slot, int parameter)> normText;
    std::function<QString(int slot)> normTitle; // empty when the slot's norm is not found
    // The spectrum grids of a measurement, and the spectrum choice of the graph page.
    std::function<PizzaFft(int v)> fft;
    QString fftType, fftWindow;
    QString reference; // "Référentiel : ..." of a coupled capture
};

// The slot the results section reads: `v`, or the current slot when no single one is printed.
int PizzaResultSlot(const PizzaFacts& facts);

// The posturology row titles, in the calculation form's words.
QString PizzaPosturoCaption(const QString& row);

void PizzaReportLayout(Report& report);
// Hides every section, then fills the strip and one section per composed cell.
void FillPizza(Report& report, const PizzaFacts& facts, ReportLibrary& library);

} // namespace norv::app
