#pragma once
// The APD file of a foot: patient, technical and matrix sections for orthotic design software.
#include <QDateTime>
#include <QString>

namespace norv::engine {

class TAcqui;

// 1; -1 no recording; -2 a kind other than static, dynamic and walkway; -3 a walkway with fewer
// than two steps; kExportFileError. `now` dates the file.
int ExportAsAPD(TAcqui& acqui, const QString& fileName, int foot, const QDateTime& now);

} // namespace norv::engine
