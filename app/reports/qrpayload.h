#pragma once
// The summary of a measurement's pressure images that the static report carries as a QR code: a few
// images, each reduced to a 32 x 32 grid of which only the cells at or above the noise threshold
// are kept, packed behind bit masks and written as Base64.
#include <QByteArray>
#include <QImage>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace norv::app {

constexpr int kQrGridSide = 32;
using QrGrid = std::array<std::uint8_t, kQrGridSide * kQrGridSide>; // row after row

// Bilinear reduction of a width x height byte matrix to pw and ph percent, written row after row
// into the grid (which the caller zero-fills). The output never exceeds the grid: a reduction wider
// or taller than 32 is held to 32 and spread over the whole source. The last reduced row and column
// are left as they were.
void ResampleGrid(const std::uint8_t* source, int width, int height, int pw, int ph, QrGrid& destination);

// One image's record: the column mask, the row mask of each marked column, then the counted values.
QByteArray ImageRecord(const QrGrid& grid, std::uint8_t threshold);

// The images a summary takes: about seven, evenly spaced from the first (1-based).
std::vector<int> QrImages(int nbImages);

// What the summary reads of a loaded measurement.
struct QrSource {
    int nbImages = 0;
    int rows = 0;    // the plate's sensor rows
    int columns = 0; // bytes per image divided by the rows
    // Copies image `image` (1-based) into `buffer` (rows x columns bytes); negative on failure.
    std::function<int(int image, std::uint8_t* buffer)> matrix;
};

// The summary text; empty when an image cannot be read or there is no image.
QByteArray BuildQRPayload(const QrSource& source, std::uint8_t threshold);

// The text as a QR code, one pixel per module, black on white with a four-module quiet zone; false
// (and a null picture) when the text is empty or too long for a QR code.
bool MakeQRCode(const QByteArray& text, QImage& bitmap);

} // namespace norv::app
