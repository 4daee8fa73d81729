#pragma once
// Plain text matrices of every image of a recording, and the set of matrix and picture files of
// the "link" folder for coupled programs. The exports work on the loaded recording; results are
// 1, -1 no recording, -2 a kind without matrices, kExportFileError.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace norv::engine {

class TAcqui;

enum MatrixFormat : int { kMatrixComma = 1, kMatrixRaw = 2, kMatrixTab = 3 };

// Appends one cell: a value below gNoiseThreshold is 0; comma and tab formats write the decimal
// value and their separator, any other format the byte itself.
void FormatMatrixCell(QByteArray& out, std::uint8_t value, int format);

// The 64-column window of a walkway image that starts at `startColumn`, `rows` rows high; the
// start is kept on the plate and cells past its edges are 0.
QByteArray WalkwayWindow(const TAcqui& acqui, int image, int startColumn, int rows, int* clampedStart = nullptr);

int ExportMatrix(TAcqui& acqui, const QString& fileName, int foot, int format);
int ExportMatrixDyn(TAcqui& acqui, int format);

} // namespace norv::engine
