/*
 * Turns a choice of a measurement's images into one Base64 text. BuildQRPayload picks the images
 * with QrImages, reads each through the source's callback, reduces it with ResampleGrid and
 * appends its ImageRecord. MakeQRCode is a separate step that draws such a text.
 */
#include "app/reports/qrpayload.h"

#include "app/reports/qrcode.h"

#include <algorithm>
#include <cmath>

namespace norv::app {

namespace {

// Rounding of the reduction: halves go to the even neighbour.
int roundEven(double v) { return int(std::nearbyint(v)); }

} // namespace

void ResampleGrid(const std::uint8_t* source, int width, int height, int pw, int ph, QrGrid& destination)
{
    if (!source || width < 1 || height < 1)
        return;
    // 48 columns at 67 percent give 32.16, so 32; 64 columns give 43, held to 32.
    const int nw = std::min(kQrGridSide, roundEven(double(width) * pw / 100.0));
    const int nh = std::min(kQrGridSide, roundEven(double(height) * ph / 100.0));
    if (nw < 2 || nh < 2)
        return;
    // The step follows the held size, so 64 columns on 32 cells advance by 63.5 / 32 = 1.984 and
    // still span the source.
    const float sx = float((width - 0.5) / nw);
    const float sy = float((height - 0.5) / nh);
    for (int yi = 0; yi <= nh - 2; ++yi) {
        const double y = yi * double(sy);
        const int y0 = std::min(int(y), height - 1);
        const double fy = std::max(0.0, y - y0);
        const int y1 = std::min(y0 + 1, height - 1);
        for (int xi = 0; xi <= nw - 2; ++xi) {
            const double x = xi * double(sx);
            const int x0 = std::min(int(x), width - 1);
            const double fx = std::max(0.0, x - x0);
            const int x1 = std::min(x0 + 1, width - 1);
            const double a = source[y0 * width + x0], b = source[y0 * width + x1];
            const double c = source[y1 * width + x0], d = source[y1 * width + x1];
            // The four weights add up to 1, so the result stays within the range of the four
            // neighbours.
            const double v = (1 - fx) * (1 - fy) * a + fx * (1 - fy) * b + (1 - fx) * fy * c + fx * fy * d;
            destination[std::size_t(yi * kQrGridSide + xi)] = std::uint8_t(std::clamp(roundEven(v), 0, 255));
        }
    }
}

// No lengths are stored: a reader counts the bits of the column mask to know how many row masks
// follow, and theirs to know how many values. An image without a counted cell is four zero bytes.
QByteArray ImageRecord(const QrGrid& g, std::uint8_t threshold)
{
    const auto counts = [&](int r, int c) { return g[std::size_t(r * kQrGridSide + c)] >= threshold; };
    QByteArray columns(4, '\0');
    QByteArray rows, values;
    for (int c = 0; c < kQrGridSide; ++c) {
        QByteArray mask(4, '\0');
        bool any = false;
        for (int r = 0; r < kQrGridSide; ++r) {
            if (!counts(r, c))
                continue;
            any = true;
            // Row 10 sets bit 2 of byte 1.
            mask[r / 8] = char(mask[r / 8] | (1 << (r % 8)));
            values.append(char(g[std::size_t(r * kQrGridSide + c)]));
        }
        if (!any)
            continue;
        columns[c / 8] = char(columns[c / 8] | (1 << (c % 8)));
        rows.append(mask);
    }
    return columns + rows + values;
}

std::vector<int> QrImages(int nbImages)
{
    // 20 images give step 2 and the ten images 1, 3 up to 19; 13 images give step 1 and are all
    // taken.
    const int step = std::max(1, nbImages / 7);
    std::vector<int> images;
    for (int i = 1; i <= nbImages; i += step)
        images.push_back(i);
    return images;
}

QByteArray BuildQRPayload(const QrSource& s, std::uint8_t threshold)
{
    if (s.rows < 1 || s.columns < 1 || !s.matrix)
        return {};
    std::vector<std::uint8_t> buffer(std::size_t(s.rows) * std::size_t(s.columns));
    QByteArray payload;
    for (const int image : QrImages(s.nbImages)) {
        // One unreadable image drops the whole summary rather than leaving a gap in it.
        if (s.matrix(image, buffer.data()) < 0)
            return {};
        QrGrid grid{};
        ResampleGrid(buffer.data(), s.columns, s.rows, 67, 67, grid);
        payload += ImageRecord(grid, threshold);
    }
    return payload.toBase64();
}

bool MakeQRCode(const QByteArray& text, QImage& bitmap)
{
    bitmap = QrCodeImage(text, 1);
    return !bitmap.isNull();
}

} // namespace norv::app
