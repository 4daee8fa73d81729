#pragma once
// The ten-zone window's workbook: the patient sheet, the centres of pressure image by image, the
// ten zone values image by image for forces, surfaces and duration x pressure, and the raw
// pressure matrices of both feet, on seven sheets (the last one left empty).
#include <QPointF>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace norv {
class IniFile;
}

namespace norv::app {

class TSheet;

// A foot's rectangle on the plate as the library gives it: cells, 0-based.
struct TMax9Rect {
    int top = 0, left = 0, height = 0, width = 0;
};

// What the sheets are made of, taken once before the export.
struct TMax9BookFacts {
    QString examDate, mesTime;
    int frequency = 0;
    // None when the library could not give it: the cells stay empty.
    std::optional<TMax9Rect> leftRect, rightRect;
    // Images per foot, and the time of one image in ms (none without images).
    int perFoot = 0;
    std::optional<double> timeStep;
    // Centre of pressure of each image of each foot.
    std::vector<QPointF> copLeft, copRight;
    // The lines of each foot's matrix file; none when the file was not written.
    std::optional<QStringList> matrixLeft, matrixRight;
    // The plate's columns, for the matrix sheet's widths.
    int columns = 1;
    QStringList zoneNames;
};

// The common header of the COP, zone and matrix sheets (13 lines) and the right block's (8 lines).
QStringList Max9Header(const TMax9BookFacts& facts, const QString& title);
QStringList Max9RightHeader(const TMax9BookFacts& facts);

void WriteMax9CopSheet(TSheet& sheet, const TMax9BookFacts& facts);
// `results`: the library's results file of both feet.
void WriteMax9ZoneSheet(TSheet& sheet, int kind, const TMax9BookFacts& facts, const IniFile& results);
void WriteMax9MatrixSheet(TSheet& sheet, const TMax9BookFacts& facts);

// The sheet names in order; the seventh stays empty.
QStringList Max9SheetNames();
// The progress lines of the six sheets written.
QStringList Max9StepTitles();

} // namespace norv::app
