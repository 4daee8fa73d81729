#pragma once
// Reading a recording: which one is loaded, its image numbers and time base, its stored rows
// without loading them, its images and sensor values, and the step-phase percentages. The
// exports of the recording access family are thin wrappers over these.
#include <QString>
#include <cstdint>

namespace norv::db {
class Table;
}

namespace norv::engine {

class TAcqui;

// Makes gAcqui hold recording `id`, loading it when its identifier differs: 1, or the load's
// negative code (-1 when there is no recording object or nothing can load).
int EnsureLoaded(std::int32_t id);

// Whether a 1-based image number names an image of the loaded recording's kind: static exactly 1;
// dynamic 1..NbImages + 2; posturology, coupled and walkway 1..NbImages + 1; force platform
// 1..NbImages; single frame none. The stream must hold the image too.
bool ImageNumberAccepted(const TAcqui& acqui, int n);
// A dynamic recording's 1-based image number through a foot (or part) argument: numbers past the
// first half name the foot's maximum image (foot 1 -> NbImages + 1, else NbImages + 2); others keep
// their value, plus NbImages / 2 for foot 2.
int MapFootImage(const TAcqui& acqui, int n, int foot);

// --- time base ---
// Milliseconds of image n: 0 for a static recording; n at most NbImages / 2 (dynamic) or NbImages.
int ImageTime(const TAcqui& acqui, int n);
// Stores marker `index` (1..4) of a foot (1, else foot 2); false for another index.
bool SetTimeMarker(TAcqui& acqui, int foot, int index, std::int32_t value);
void GetTimeMarkers(const TAcqui& acqui, int foot, std::int32_t out[4]);
// gStepPhases := (a, b, c), c taking what a and b leave of 100 when they do not add up: 1; -1 and
// nothing changes when a share would be negative.
int SetStepPhases(int a, int b, int c);

// --- images and values ---
// The 0-based stream index of NBGetMatrix's image n for a foot, or -1 when the stream lacks it.
int MatrixImage(const TAcqui& acqui, int n, int foot);
// Whether a 1-based image number is valid for the recording; shows the box of the failure and
// then sets the number to 1 (a loaded recording) or leaves it (a recording not loaded).
bool CheckImageNumber(const TAcqui& acqui, int& number, const QString& caller);

// --- stored rows, read without loading ---
// DimImage of the Data.DB row; 0 for identifier 0, -1 without the row.
int RowImageSize(db::Table& data, std::int32_t id);
// TypeAcq of the row; -1 without it.
int RowKind(db::Table& table, std::int32_t id);
// Posturology rows: Duree x Frequence / 1000; Data.DB rows: NbImages, halved for dynamic rows;
// -1 without the row.
int RowImageCount(db::Table& table, bool posturo, std::int32_t id);
// Frequence of the row; 0 without it.
int RowFrequency(db::Table& table, std::int32_t id);
// Seconds: posturology rows Duree / 1000; static rows 0; others NbImages / Frequence (0 at 0 Hz);
// -1 without the row.
double RowDuration(db::Table& table, bool posturo, std::int32_t id);

} // namespace norv::engine
