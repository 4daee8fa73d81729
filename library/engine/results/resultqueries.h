#pragma once
// The per-image results that the host asks of a stored recording: they read the results list of
// the loaded recording, or compute a temporary results object for a half, a rectangle or zones of
// one image, and give the values in the host's units. Image numbers are 1-based; a part is 0 the
// whole plate, 1 the left half, 2 the right half (a foot for dynamic recordings).
#include "library/engine/recording/results.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace norv::engine {

// Results of the queries besides 1 (done): -1 nothing loaded, -5 a refused image number, and
constexpr int kOutsidePlate = -2; // the rows or the rectangle asked for are not on the plate
constexpr int kNoZones = -3;      // the recording's kind has no such zones

// Surface, maximum and mean pressure of the zones of a dynamic foot, and the load as a pressure.
struct MedialRecord {
    float Surface = 0;
    float MaxPressure = 0;
    float MeanPressure = 0;
    float LoadPressure = 0;
};

// A sensor column and row.
struct GridPoint {
    int x = 0;
    int y = 0;
};

// Surface, maximum and mean pressure of an image or a half; -2 when it has no results.
int ImageResult(std::int32_t id, int image, int part, ResultRecord* result);
// The loads in front of and behind a row (the plate's middle without `linePosition`, else that
// fraction of its rows).
int Repartition(std::int32_t id, int image, int part, const double* linePosition, RepartitionRecord* a,
                RepartitionRecord* b);
// One item per image of a foot of the loaded recording, then its maximum image, over a 1-based
// rectangle.
int RegionResults(int foot, int firstRow, int firstColumn, int rows, int columns, std::vector<ResultRecord>& items);
int MedialResults(std::int32_t id, int image, int foot, int firstRow, int rows, MedialRecord* zone1,
                  MedialRecord* zone2);
// The same for images 1..count of the foot in one pass: one record per image in each list.
int MedialSeries(std::int32_t id, int foot, int firstRow, int rows, int count, std::vector<MedialRecord>& zone1,
                 std::vector<MedialRecord>& zone2);
// Zone 1..12 of the maximum image of the loaded recording between two axis lines and five rows;
// -4 for another zone.
int ZoneExtResults(float a3, float b3, float a4, float b4, const std::array<int, 5>& rows, int zone,
                   std::vector<ResultRecord>& items);
// The centre of pressure in the host's length unit (x 10) from the plate's centre; -2 when the
// image has none.
int CoPCoordinates(std::int32_t id, int image, int part, double* x, double* y);
// The two points of an axis of the loaded recording's maximum image (static: its image); points
// the kind does not give stay empty. False when there are no results.
bool AxisPoints(int kind, std::optional<GridPoint>& p1, std::optional<GridPoint>& p2);

} // namespace norv::engine
