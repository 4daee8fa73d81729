#pragma once
// What the program hands to outside programs through files: the link folder's matrices and
// patient description, the picture of a measurement, the names of saved media, the practice
// program's CSV import, and the start of the outside posturology program.
#include <QString>
#include <QStringList>

namespace norv::app {

class TF_Data;
class TMesures;

// The program's link folder (`AppDir` + "link/").
QString AppLinkFolder();

// The matrix export; `cadcam` switches the format to 2 for the rest of the run. The library's
// result (≤ 0 a failure, said with its message).
int ExportLinkMatrices(bool cadcam, TF_Data& data);

// The picture name for outside programs: `ExtDir` + prefix of the kind + the keys + `ImgExt`.
QString OutsidePictureName(char kind, int pkPat, int pkExa, int pkMes);
// Saves the current slot's picture there, with "INF_<patient>.ini" beside it; false when the
// library wrote no picture.
bool SaveOutsidePicture(const TMesures& mesures, TF_Data& data);

// The interpretation-control export of the current measurement.
void ExportForInterpretation(TF_Data& data);

// The names of a saved picture or video in the outside program's "patient.ini" in `ExtDir`, then
// the coupled programs are told. `kind` is the current slot's kind.
void WriteLinkMediaNames(const QString& fileName, bool isVideo, char kind, TF_Data& data);

// The practice program's import file, and the current patient appended to it; false (after the
// message) when the file does not exist or cannot be written.
QString ImportCsvPath();
bool AppendImportCsv(TF_Data& data);

// The outside posturology program and its import folder, from section Gostavel of the program
// settings; relative paths are taken from the program folder.
struct TKelvaro {
    QString exePath, importPath;
};
TKelvaro ReadKelvaroPaths();
// Makes the import folder when the program is there, and clears what this program put in it.
void PrepareKelvaroImport(const TKelvaro& k);
// Starts the program on the import folder's description `baseName` + ".ini"; false (after the
// message) when it did not start.
bool StartKelvaro(const TKelvaro& k, const QString& baseName);

} // namespace norv::app
