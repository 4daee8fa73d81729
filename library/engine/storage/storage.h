#pragma once
// Recording storage on the library's tables: loading the current recording by identifier, deleting
// a recording, and the drift compensation that loads and saves apply to the images in memory. The
// row and blob work itself is in the TAcqui methods of storagedata.cpp, storageposturo.cpp and
// storagesteps.cpp.
#include <QByteArray>
#include <cstdint>

namespace norv::db {
class Table;
}

namespace norv::engine {

class TAcqui;

// TAcqui::LoadFromTable on the data module's tables; -1 when they are not open.
std::int32_t LoadRecording(TAcqui& acqui, std::int32_t id);
// Before a transform changes the images of the recording loaded last: keeps them for a reload
// that needs no read, when they are still as the load gave them.
void KeepLoadedImages(TAcqui& acqui);
// Gives the images a copy of their own before they are changed in place, when they share it (with
// the kept row after a reload), in the room the last load left rather than fresh memory.
void OwnImages(TAcqui& acqui);

// LoadRecording into gAcqui; its images (maximum images excluded) are copied to `destination`
// when it is not null and the load succeeded.
std::int32_t LoadCurrentRecording(std::int32_t id, std::uint8_t* destination);
// TAcqui::SaveModif of gAcqui on Data.DB; -1 without a loaded recording or an open table.
std::int32_t SaveCurrentModif();

// TAcqui::EditStep on the data module's scratch and Data.DB tables; -1 when they are not open.
std::int32_t EditLibraryStep(TAcqui& acqui, int operation, std::int32_t id1, std::int32_t id2);

// Deletes the Data.DB row of `id` and, for a coupled recording outside posturology mode, the
// Posturo.db row its VP names; both or neither. 1, or -1 when the row is missing or the database
// refused the delete.
std::int32_t DeleteRecording(std::int32_t id, db::Table& data, db::Table* posturo, bool posturoMode);
std::int32_t DeleteRecording(std::int32_t id);

// Square-root compensation of the images in memory: every byte above gNoiseThreshold becomes
// round(sqrt(v)); then the rescaling to 255, the maximum images and the results. The caller keeps
// the uncompensated stream.
void CompensateImages(TAcqui& acqui);

// Replaces the rows of the scratch table with the two feet of a loaded dynamic recording, each
// its images then its maximum image; all or nothing.
bool WriteLoadedFeet(const TAcqui& acqui, db::Table& steps);

// The platform pairs of a posturology series: a coordinate outside -200..200, or not a number,
// becomes 0. `pairs` pairs of floats per sample, the platform's at float `header`.
void RepairPlatformPairs(QByteArray& series, int pairs, int header);

} // namespace norv::engine
