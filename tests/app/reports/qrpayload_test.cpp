// The QR summary of a measurement's images: records byte for byte, the images taken, the reduction
// to 32 x 32, and a code that a reader decodes back to the same text.
#include "app/reports/qrpayload.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

QrGrid gridWith(std::initializer_list<std::tuple<int, int, int>> cells)
{
    QrGrid g{};
    for (auto [r, c, v] : cells)
        g[std::size_t(r * kQrGridSide + c)] = std::uint8_t(v);
    return g;
}

QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return out;
}

} // namespace

TEST(QrPayload, ImageRecordsByteForByte)
{
    const struct {
        const char* what;
        QrGrid grid;
        int threshold;
        QByteArray record;
    } cases[] = {
        {"no counted cell", gridWith({{4, 4, 14}}), 15, bytes({0, 0, 0, 0})},
        {"one cell at row 0, column 0", gridWith({{0, 0, 200}}), 15, bytes({1, 0, 0, 0, 1, 0, 0, 0, 0xC8})},
        {"one cell at row 9, column 17", gridWith({{9, 17, 15}}), 15, bytes({0, 0, 2, 0, 0, 2, 0, 0, 15})},
        // Columns in increasing order, rows increasing within a column.
        {"values column by column", gridWith({{3, 1, 20}, {0, 1, 30}, {0, 0, 40}, {31, 31, 1}}), 1,
         bytes({3, 0, 0, 0x80, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0x80, 40, 30, 20, 1})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageRecord(c.grid, std::uint8_t(c.threshold)).toHex(' '), c.record.toHex(' ')) << c.what;
}

TEST(QrPayload, TakesAboutSevenImagesEvenlySpaced)
{
    const struct {
        int nbImages;
        std::vector<int> images;
    } cases[] = {
        {0, {}},
        {1, {1}},
        {6, {1, 2, 3, 4, 5, 6}},
        {7, {1, 2, 3, 4, 5, 6, 7}},
        {14, {1, 3, 5, 7, 9, 11, 13}},
        {15, {1, 3, 5, 7, 9, 11, 13, 15}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QrImages(c.nbImages), c.images) << c.nbImages;
}

TEST(QrPayload, ReducesA48PlateBilinearlyLeavingTheLastRowAndColumn)
{
    // A ramp along the columns: each reduced cell is its column times (48 - 0.5) / 32, rounded.
    std::vector<std::uint8_t> ramp(48 * 48);
    for (int r = 0; r < 48; ++r)
        for (int c = 0; c < 48; ++c)
            ramp[std::size_t(r * 48 + c)] = std::uint8_t(c * 4);
    QrGrid g{};
    ResampleGrid(ramp.data(), 48, 48, 67, 67, g);
    EXPECT_EQ(g[5 * 32 + 1], 6);   // 1.484375 x 4
    EXPECT_EQ(g[5 * 32 + 2], 12);  // 2.96875 x 4 = 11.875
    EXPECT_EQ(g[5 * 32 + 30], 178); // 44.53125 x 4
    EXPECT_EQ(g[5 * 32 + 31], 0);
    EXPECT_EQ(g[31 * 32 + 10], 0);

    // With a threshold of 1 every non-zero cell counts, and row and column 31 never do.
    std::vector<std::uint8_t> full(48 * 48, 100);
    QrGrid f{};
    ResampleGrid(full.data(), 48, 48, 67, 67, f);
    const QByteArray record = ImageRecord(f, 1);
    EXPECT_EQ(record.left(4).toHex(), "ffffff7f");
    EXPECT_EQ(record.size(), 4 + 31 * 4 + 31 * 31);
}

TEST(QrPayload, OtherPlatesStayInsideTheGridAndAreReducedWhole)
{
    // A 64 x 64 plate would reduce to 43 cells at 67 %: held to 32, spread over the whole plate.
    std::vector<std::uint8_t> big(64 * 64, 0);
    big[60 * 64 + 60] = 250; // read by the last written cell only when the whole plate is reduced
    QrGrid g{};
    ResampleGrid(big.data(), 64, 64, 67, 67, g);
    EXPECT_GT(g[30 * 32 + 30], 0);
    EXPECT_EQ(g[31 * 32 + 31], 0);

    // Not square: 24 columns by 40 rows give 16 columns and 27 rows, each row 32 bytes apart.
    std::vector<std::uint8_t> tall(40 * 24, 50);
    QrGrid t{};
    ResampleGrid(tall.data(), 24, 40, 67, 67, t);
    EXPECT_EQ(t[25 * 32 + 14], 50);
    EXPECT_EQ(t[25 * 32 + 15], 0);
    EXPECT_EQ(t[26 * 32 + 0], 0);
}

TEST(QrPayload, BuildsTheTextOfTheSelectedImagesOrNothing)
{
    std::vector<int> asked;
    QrSource s;
    s.nbImages = 2;
    s.rows = s.columns = 48;
    s.matrix = [&](int image, std::uint8_t* buffer) {
        asked.push_back(image);
        std::fill(buffer, buffer + 48 * 48, std::uint8_t(image == 1 ? 0 : 200));
        return 1;
    };
    const QByteArray text = BuildQRPayload(s, 15);
    EXPECT_EQ(asked, (std::vector<int>{1, 2}));
    const QByteArray payload = QByteArray::fromBase64(text);
    EXPECT_EQ(payload.left(4), bytes({0, 0, 0, 0}));
    EXPECT_EQ(payload.mid(4, 4).toHex(), "ffffff7f");
    EXPECT_EQ(payload.size(), 4 + 4 + 31 * 4 + 31 * 31);
    EXPECT_EQ(text, payload.toBase64());

    // One image the library cannot give abandons the whole text; so does a slot with no image.
    s.nbImages = 7;
    s.matrix = [](int image, std::uint8_t*) { return image == 5 ? -1 : 1; };
    EXPECT_TRUE(BuildQRPayload(s, 15).isEmpty());
    s.nbImages = 0;
    EXPECT_TRUE(BuildQRPayload(s, 15).isEmpty());
    s.nbImages = 1;
    s.rows = 0;
    EXPECT_TRUE(BuildQRPayload(s, 15).isEmpty());
}

TEST(QrPayload, CodeReadsBackToTheSamePayload)
{
    // A foot-like patch over three images.
    QrSource s;
    s.nbImages = 3;
    s.rows = s.columns = 48;
    s.matrix = [](int image, std::uint8_t* buffer) {
        for (int r = 0; r < 48; ++r)
            for (int c = 0; c < 48; ++c) {
                const int d = (r - 20) * (r - 20) / 4 + (c - 14 - image) * (c - 14 - image);
                buffer[r * 48 + c] = std::uint8_t(d < 60 ? 200 - 3 * d : 0);
            }
        return 1;
    };
    const QByteArray text = BuildQRPayload(s, 15);
    ASSERT_FALSE(text.isEmpty());

    QImage code;
    ASSERT_TRUE(MakeQRCode(text, code));
    // One pixel per module with a light quiet zone of four.
    for (int k = 0; k < code.width(); ++k)
        for (int q = 0; q < 4; ++q) {
            ASSERT_EQ(code.pixel(k, q), qRgb(255, 255, 255));
            ASSERT_EQ(code.pixel(q, k), qRgb(255, 255, 255));
        }
    EXPECT_EQ(code.pixel(4, 4), qRgb(0, 0, 0)); // the corner of a finder pattern

    const QString zbar = QStandardPaths::findExecutable("zbarimg");
    ASSERT_FALSE(zbar.isEmpty()) << "zbarimg (zbar-tools) is needed to read the code back";
    QTemporaryDir dir;
    const QString file = dir.filePath("qr.png");
    ASSERT_TRUE(code.scaled(code.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(file));
    QProcess reader;
    reader.start(zbar, {"--raw", "-q", file});
    ASSERT_TRUE(reader.waitForFinished(30000));
    EXPECT_EQ(reader.readAllStandardOutput().trimmed(), text);
}

TEST(QrPayload, NoCodeForAnEmptyOrOverlongText)
{
    QImage code(3, 3, QImage::Format_RGB32);
    EXPECT_FALSE(MakeQRCode({}, code));
    EXPECT_TRUE(code.isNull());
    EXPECT_FALSE(MakeQRCode(QByteArray(8000, 'A'), code));
    EXPECT_TRUE(code.isNull());
}
