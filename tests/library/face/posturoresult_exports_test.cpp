// The posturology results through the exports, on series stored in Posturo.db (coupled layout: the
// platform pair after three plate pairs): slots, the parameter blocks, graphs and their buffers.
#include "engine/storage/storagetestutil.h"

#include "library/base/globals.h"
#include "library/face/norvbox.h"
#include "library/forms/libforms.h"
#include "library/posturo/posturosway.h"
#include "library/posturo/resultposturo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace norv;
using namespace norv::engine;
using norv::posturo::SampleLayout;

constexpr double kPi = std::numbers::pi;
// A sample is four float pairs, 32 bytes, and the platform pair begins at float 6, behind three
// pairs of two.
const SampleLayout kCoupled{4, 6};

class PosturoResultExports : public norv::test::StorageFixture {
protected:
    void SetUp() override
    {
        StorageFixture::SetUp();
        TAcqui& a = acqui();
        a.Situation = "0000000";
        a.Taille = 170;
        a.Pointure = 40;
        // The rate and length match the 200-sample series: 200 samples at 10 Hz last 20 s, or
        // 20000 ms. The cut is a global, cleared here so that one test's window cannot shorten
        // another's series.
        lib::gAcqCouplage->Frequency = 10;
        lib::gAcqCouplage->Duration = 20000;
        lib::gCutStart = lib::gCutEnd = 0;
    }
    // A stored series of n samples whose platform pair is given by `at`.
    template <typename F>
    std::int32_t Store(int n, F at)
    {
        QByteArray s(n * kCoupled.SampleBytes(), '\0');
        for (int i = 0; i < n; ++i) {
            const auto [x, y] = at(i);
            posturo::WritePair(s, kCoupled, i, float(x), float(y));
        }
        acqui().PostSamples = s;
        return acqui().SavePosturoToTable(posturo());
    }
    std::int32_t StoreCircle(int n, double radius)
    {
        return Store(n, [&](int i) {
            return std::pair{radius * std::cos(2 * kPi * i / n), radius * std::sin(2 * kPi * i / n)};
        });
    }
};

TEST_F(PosturoResultExports, SlotsLoadWithTheirCentreOfGravityAndGiveTheirParameters)
{
    const int n = 200;
    const std::int32_t id = StoreCircle(n, 10);
    ASSERT_GT(id, 0);
    const std::int32_t ids[4] = {id, 0, 0, 0};
    ASSERT_EQ(NBLoadMultiPost(ids), 1);
    ASSERT_EQ(acqui().PostIds[0], id);
    float cx, cy;
    // Halfway round, the circle's own x is -10, so a centre of gravity that merely copied the
    // pressure series would fail the second check.
    posturo::ReadPair(*acqui().PostCurves[0], kCoupled, n / 2, &cx, &cy);
    EXPECT_NE(cx, 0.0f) << "the centre of gravity is filled at load";
    EXPECT_LT(std::fabs(cx), 10.0f) << "and smoother than the centre of pressure";

    float b1[47] = {}, b2[46] = {};
    ASSERT_EQ(NBCalculPost(id, 0, b1, b2), 1);
    // The path is n - 1 straight chords of 2 x 10 x sin(pi / n), since the circle is not closed:
    // 199 x 0.31415 is about 62.5, and over 20 s the mean speed is about 3.13.
    EXPECT_NEAR(b1[0], (n - 1) * 20 * std::sin(kPi / n), 1e-3);
    EXPECT_NEAR(b1[2], b1[0] / 20.0, 1e-4); // 200 samples at 10 Hz
    EXPECT_GT(posturo::GetDouble(b1, 41), 0) << "the centre-of-gravity block is there";
    EXPECT_LT(posturo::GetDouble(b1, 41), b1[0]);

    // Cut to seconds 5..15: half the circle, half the length.
    EXPECT_EQ(NBCutPosturo(15, 5), 15);
    ASSERT_EQ(NBCalculPost(id, 0, b1, b2), 1);
    // Ten seconds at 10 Hz keep 100 samples, hence 99 chords and a length near 31.1.
    EXPECT_NEAR(b1[0], (n / 2 - 1) * 20 * std::sin(kPi / n), 1e-3);
    NBCutPosturo(0, 0);

    EXPECT_EQ(NBCalculPost(0, 0, b1, b2), -1);
    b1[0] = 123;
    EXPECT_EQ(NBCalculPost(id + 100, 0, b1, b2), -2) << "an identifier in no slot";
    EXPECT_EQ(b1[0], 123.0f) << "and nothing written";

    // The identifier that cannot be loaded fails the call, yet the one before it stays loaded and
    // the failed slot reads 0.
    const std::int32_t missing[4] = {id, id + 100, 0, 0};
    EXPECT_EQ(NBLoadMultiPost(missing), -1);
    EXPECT_EQ(acqui().PostIds[0], id);
    EXPECT_EQ(acqui().PostIds[1], 0);
}

TEST_F(PosturoResultExports, GraphsFillTheCallersBuffersWhenTheyHoldThem)
{
    const int n = 128;
    // x runs 0, 1, 2, 3 and y stays at -3, which makes curve, histogram and spectrum values
    // computable by hand. The series goes to the third slot to show that lookup is by identifier
    // and not by position.
    const std::int32_t id = Store(n, [](int i) { return std::pair{double(i % 4), -3.0}; });
    const std::int32_t ids[4] = {0, 0, id, 0};
    ASSERT_EQ(NBLoadMultiPost(ids), 1);

    std::vector<float> x(n, -1), y(n, -1);
    NBBuffer s1{x.data(), int32_t(n * 4)}, s2{y.data(), int32_t(n * 4)};
    ASSERT_EQ(NBGraphPost(id, 0, 0, &s1, &s2), 1);
    EXPECT_EQ(x[7], 3.0f);
    EXPECT_EQ(y[7], -3.0f);

    // A coupled capture counts its samples from its foot images, which can fall short of its
    // platform series: its curves are what fits, not nothing.
    std::vector<float> small(n), smallY(n);
    NBBuffer shortX{small.data(), int32_t((n - 2) * 4)}, shortY{smallY.data(), int32_t((n - 2) * 4)};
    // The buffers own n floats but declare n - 2, so the marker at index 126 catches a write past
    // the declared size without leaving the vector.
    small[n - 2] = smallY[n - 2] = -1;
    ASSERT_EQ(NBGraphPost(id, 0, 0, &shortX, &shortY), 1);
    EXPECT_EQ(small[n - 3], float((n - 3) % 4));
    EXPECT_EQ(smallY[n - 3], -3.0f);
    EXPECT_EQ(small[n - 2], -1.0f) << "nothing past the room given";
    EXPECT_EQ(smallY[n - 2], -1.0f);
    std::vector<std::uint16_t> shortHistogram(960);
    NBBuffer h{shortHistogram.data(), 960 * 2};
    EXPECT_EQ(NBGraphPost(id, 1, 0, &h, &h), -3) << "a histogram has its 961 bins or none";
    EXPECT_EQ(NBGraphPost(id, 9, 0, nullptr, nullptr), 1) << "an unknown graph fills nothing";

    std::vector<std::uint16_t> hx(961), hy(961);
    NBBuffer h1{hx.data(), 961 * 2}, h2{hy.data(), 961 * 2};
    ASSERT_EQ(NBGraphPost(id, 1, 0, &h1, &h2), 1);
    // Bin 480 is the zero of the 961 bins, one unit wide: x is 3 in a quarter of the 128 samples,
    // giving 32 in bin 483, and y puts the full 128 in bin 477.
    EXPECT_EQ(hx[480 + 3], n / 4);
    EXPECT_EQ(hy[480 - 3], n);

    // Prefilled with 7, so the 0 at the middle has to be written. This graph has one curve and the
    // second buffer may be null.
    std::vector<float> cross(n, 7);
    NBBuffer c{cross.data(), int32_t(n * 4)};
    ASSERT_EQ(NBGraphPost(id, 5, 0, &c, nullptr), 1);
    EXPECT_EQ(cross[n / 2], 0.0f) << "y has no spread";

    std::vector<float> spectrum(n / 2), spectrumY(n / 2);
    NBBuffer f1{spectrum.data(), int32_t(n / 2 * 4)}, f2{spectrumY.data(), int32_t(n / 2 * 4)};
    NBSetParamFFT(0, 0);
    ASSERT_EQ(NBGraphPost(id, 3, 0, &f1, &f2), 1);
    // Bin 32 of 128 samples is a period of 4. One period 0, 1, 2, 3 transforms to -2 + 2i, of
    // magnitude 2.828; times 2 / 4 this gives the amplitude 1.414.
    EXPECT_NEAR(spectrum[n / 4], std::sqrt(2.0f), 1e-4) << "period 4: the fundamental of 0, 1, 2, 3";
}

TEST_F(PosturoResultExports, FiltersWorkOnTheSlotAndAReloadUndoesThem)
{
    const int n = 100;
    const std::int32_t id = Store(n, [](int i) { return std::pair{5.0, 5.0 + (i % 2)}; });
    const std::int32_t ids[4] = {id, 0, 0, 0};
    ASSERT_EQ(NBLoadMultiPost(ids), 1);
    float x, y;
    // Filter 2 changes the series held in the slot. The constant 5 must be exactly 0 at sample 20
    // and within 0.075 of 0 at sample 50; filter 0 then brings the stored 5 back exactly.
    NBSetFilterPost(ids, 2);
    posturo::ReadPair(*acqui().PostRaw[0], kCoupled, 20, &x, &y);
    EXPECT_EQ(x, 0.0f);
    posturo::ReadPair(*acqui().PostRaw[0], kCoupled, 50, &x, &y);
    EXPECT_NEAR(x, 0.0f, 5 * 0.015f) << "a high-pass removes the constant";
    NBSetFilterPost(ids, 0);
    posturo::ReadPair(*acqui().PostRaw[0], kCoupled, 20, &x, &y);
    EXPECT_EQ(x, 5.0f);
}

TEST_F(PosturoResultExports, LoadDataRefusesValuesBeyondAThousandAndShortBuffers)
{
    const int n = 30;
    const std::int32_t good = Store(n, [](int i) { return std::pair{1.0, 2.0}; });
    const std::int32_t bad = Store(n, [](int i) { return std::pair{i == 7 ? 1500.0 : 1.0, 2.0}; });
    const std::int32_t ids[4] = {good, bad, 0, 0};
    ASSERT_EQ(NBLoadMultiPost(ids), 1);
    QByteArray out(n * 32, '\0');
    EXPECT_EQ(NBLoadDataPost(bad, out.data(), int32_t(out.size())), -2);
    EXPECT_TRUE(log().contains("Erreur NBLoadDataPost : 7 1500 2"));
    // 30 samples need 960 bytes, and one byte less is refused rather than cut, unlike the curves
    // of NBGraphPost.
    EXPECT_EQ(NBLoadDataPost(good, out.data(), int32_t(out.size()) - 1), -3);
    ASSERT_EQ(NBLoadDataPost(good, out.data(), int32_t(out.size())), 0);
    EXPECT_EQ(out, *acqui().PostRaw[0]);
    EXPECT_EQ(NBLoadDataPost(good + bad, nullptr, 0), -2);
}

} // namespace

namespace {

using PosturoTraceExports = PosturoResultExports;

TEST_F(PosturoTraceExports, TheTraceOfAPlateRecordingAndItsInstability)
{
    // A plate posturology recording of 8 x 8 images, one loaded sensor walking along the row.
    auto rec = Recording(kAcqPosturo, norv::test::kPlate8, 8, 5);
    rec->Images.fill('\0');
    // An image takes 64 bytes; in image i the loaded sensor is at row 3, column i, so the trace
    // moves one cell per image without changing rows.
    for (int i = 0; i < 5; ++i)
        rec->Images[i * 64 + 3 * 8 + i] = char(100);
    const std::int32_t id = rec->SaveToTable(data());
    ASSERT_GT(id, 0);

    float out[24] = {};
    ASSERT_EQ(NBResultPost(id, out), 1);
    EXPECT_NEAR(out[0], 4 * 8.0f, 1e-3f) << "four steps of one 8 mm cell";
    EXPECT_NEAR(out[6], 32.0f, 1e-3f);
    EXPECT_EQ(out[10], 0.0f);

    std::vector<float> values(5, -1);
    NBBuffer stream{values.data(), 5 * 4};
    ASSERT_EQ(NBInstabilitePost(id, &stream), 1);
    EXPECT_EQ(values[0], 0.0f);
    // The step is divided by the whole recording time, 5 images of 10 ms, not by one interval: 8 /
    // 50 x 1000 = 160. The first image has no predecessor and gives 0.
    EXPECT_NEAR(values[1], 8.0f / (5 * 10.0f) * 1000, 1e-2f); // 100 Hz: 10 ms an image
    NBBuffer shortStream{values.data(), 4 * 4};
    EXPECT_EQ(NBInstabilitePost(id, &shortStream), -3);

    NBList list{};
    ASSERT_EQ(NBGetPosturoCurve(id, 1, &list), 1);
    ASSERT_EQ(list.count, 5);
    EXPECT_EQ(*static_cast<float*>(list.items[0]), 0.0f);
    EXPECT_NEAR(*static_cast<float*>(list.items[4]), 40.0f, 1e-4f); // 10 x 4 columns
    // The list belongs to the caller: the items are freed first, because their addresses are held
    // in the array freed last.
    for (int i = 0; i < list.count; ++i)
        std::free(list.items[i]);
    std::free(list.items);

    auto still = Recording(kAcqStatic, norv::test::kPlate8, 8, 1);
    const std::int32_t staticId = still->SaveToTable(data());
    EXPECT_EQ(NBInstabilitePost(staticId, &stream), -5);
    EXPECT_EQ(NBResultPost(staticId + 1000, out), -1);
}

} // namespace

#include "library/base/config.h"
#include "library/engine/draw/palette.h"
#include "library/engine/draw/viewstate.h"
#include "library/posturo/cgtrace.h"
#include "platform/paint/paintbox.h"

namespace {

using PosturoDrawExports = PosturoResultExports;

TEST_F(PosturoDrawExports, MultiTraceDrawsTheColouredSlotsAndLeavesTheRecordingAsItWas)
{
    paint::PaintBox box;
    box.resize(200, 200);
    NBInitDraw(box.handle(), 0, 0, 200, 200);
    const std::int32_t a1 = StoreCircle(200, 30);
    const std::int32_t a2 = StoreCircle(200, 60);
    const std::int32_t a3 = StoreCircle(200, 90);
    const std::int32_t ids[4] = {a1, a2, a3, 0};
    ASSERT_EQ(NBLoadMultiPost(ids), 1);
    TAcqui& a = acqui();
    // With this identifier and Valid set the recording counts as loaded, so the call below need
    // not find 555 in the store.
    a.ID_Acq = 555; // the coupled recording on screen
    a.Valid = 1;
    a.PostSamples = "kept";
    ViewOf(a).ToolFlags.fill(0);
    lib::gPlatformTrace = 1;

    std::uint16_t images[4] = {200, 200, 200, 200};
    // Colours are ordered blue, green, red, so 0x0000FF appears as red in the image. A colour of 0
    // leaves its slot undrawn, here the circle of a2.
    std::int32_t colours[4] = {0x0000FF, 0, 0x00FF00, 0};
    std::int32_t second[4] = {0, 0, 0, 0};
    ASSERT_EQ(NBDrawMultiCG(images, colours, second, nullptr, 555, 0, 0, 1.0f, 0, 0), 1);
    colours[1] = 0x123456;
    EXPECT_EQ(posturo::gSlotArrays.colours[1], 0) << "the host's arrays are copied";
    EXPECT_EQ(a.PostSamples, QByteArray("kept")) << "the slots are drawn from copies";

    int red = 0, green = 0, other = 0;
    const QImage& image = box.image();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y) & 0xFFFFFF;
            red += p == 0xFF0000;
            green += p == 0x00FF00;
            other += p == 0x563412;
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(green, 20);
    EXPECT_EQ(other, 0);

    EXPECT_EQ(NBDrawMultiCG(images, colours, second, nullptr, 99999, 0, 0, 1.0f, 0, 0), -1) << "not loadable";
    // Recording 555 is still in memory, so only the lost window can make both calls answer -2.
    lib::gDrawWnd = -1;
    EXPECT_EQ(NBDrawMultiCG(images, colours, second, nullptr, 555, 0, 0, 1.0f, 0, 0), -2);
    EXPECT_EQ(NBDrawCG(555, 1, 0, 0, 1.0f, 0, 0), -2);
}

} // namespace
