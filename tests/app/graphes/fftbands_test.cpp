// The energy bands of a spectrum and the two spectrum windows: band bounds as the user types them,
// the grid texts, and what a column shows for each kind of slot.
#include "appenv.h"

#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/tools/fft/fftbands.h"
#include "app/tools/fft/infosfft.h"
#include "app/tools/fft/picsfft.h"

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <gtest/gtest.h>
#include <vector>

using namespace norv::app;

namespace {

// A number as the grids write it, with the user's decimal separator.
QString dec(const char* text) { return QString(text).replace('.', QLocale().decimalPoint()); }

QStringList row(const TBandGridTexts& g, int r)
{
    QStringList cells;
    for (int c = 1; c <= 6; ++c)
        cells << g[std::size_t(c)][std::size_t(r)].value_or("<kept>");
    return cells;
}

} // namespace

TEST(FftBands, UpperLimitFollowsTheCaptureFrequency)
{
    for (auto [frequency, limit] : {std::pair{5, 2}, {40, 16}, {20, 10}, {100, 50}})
        EXPECT_EQ(FftUpperLimit(frequency), limit) << frequency;
}

TEST(FftBands, BoundsSplitTheLinesUpToTheUpperLimit)
{
    // 128 lines of 1 up to 16 Hz (8 s at 40 Hz, 0.5 Hz a line).
    const std::vector<float> flat(128, 1.f);
    struct Case {
        const char* name;
        TBandBounds bounds;
        QStringList headers, energies, percents, rms, fpm;
    };
    const Case cases[] = {
        {"bounds 1, 2, 0 and empty",
         {"1", "2", "0", ""},
         {"0 -> 1", "1 -> 2", "2 -> ", "", "", "<kept>"},
         {dec("2.00"), dec("2.00"), dec("123.00"), "", "", dec("127.00")},
         {dec("1.57"), dec("1.57"), dec("96.85"), "", "", "100"},
         {dec("1.00"), dec("1.00"), dec("1.00"), "", "", dec("1.00")},
         {dec("0.75"), dec("1.75"), dec("33.00"), "", "", dec("32.00")}},
        {"a bound above the limit",
         {"1", "20", "", ""},
         {"0 -> 1", "1 -> 16", "", "", "", "<kept>"},
         {dec("2.00"), dec("125.00"), "", "", "", dec("127.00")},
         {dec("1.57"), dec("98.43"), "", "", "", "100"},
         {dec("1.00"), dec("1.00"), "", "", "", dec("1.00")},
         {dec("0.75"), dec("32.50"), "", "", "", dec("32.00")}},
        {"no bound",
         {"", "", "", ""},
         {"0 -> ", "", "", "", "", "<kept>"},
         {dec("127.00"), "", "", "", "", dec("127.00")},
         {dec("100.00"), "", "", "", "", "100"},
         {dec("1.00"), "", "", "", "", dec("1.00")},
         {dec("32.00"), "", "", "", "", dec("32.00")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TFftBands b = ComputeBands(flat, c.bounds, 0.5, 8000, 40);
        const TBandGridTexts g = BandGridTexts(b, c.bounds, 16);
        EXPECT_EQ(row(g, 0), c.headers);
        EXPECT_EQ(row(g, 1), c.energies);
        EXPECT_EQ(row(g, 2), c.percents);
        EXPECT_EQ(row(g, 3), c.rms);
        EXPECT_EQ(row(g, 4), c.fpm);
    }
}

TEST(FftBands, LinesPastTheSpectrumReadZeroAndANullSpectrumGivesZeros)
{
    // 5 Hz for 4 s: lines up to 2 Hz at 0.25 Hz are 8, of which the spectrum holds three.
    const std::vector<float> shortSpectrum = {2.f, 2.f, 2.f};
    const TFftBands b = ComputeBands(shortSpectrum, {"", "", "", ""}, 0.25, 4000, 5);
    EXPECT_FLOAT_EQ(b.Energy[1], 2 + 2 + 1); // (2+2)/2, (2+2)/2, (2+0)/2, then zeros
    EXPECT_FLOAT_EQ(b.Rms[1], std::sqrt(8.f / 7));
    const TFftBands none = ComputeBands({}, {"1", "", "", ""}, 0.5, 8000, 40);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(none.Rms[std::size_t(k)], 0.f);
        EXPECT_EQ(none.Fpm[std::size_t(k)], 0.f);
    }
}

TEST(FftPeaks, StoredPeaksComeLargestFirstPerAxis)
{
    std::array<float, 46> results{};
    for (std::size_t i = 1; i <= 10; ++i) {
        results[4 + 2 * i] = float(i);          // X frequency
        results[5 + 2 * i] = float(100 + i);    // Y frequency
        results[24 + 2 * i] = float((i * 7) % 11); // X amplitude: 7 3 10 6 2 9 5 1 8 4
        results[25 + 2 * i] = float(i);         // Y amplitude rises
    }
    const auto x = SortedPeaks(results, 0);
    EXPECT_EQ(x[0].frequency, 3.f);
    EXPECT_EQ(x[0].amplitude, 10.f);
    EXPECT_EQ(x[1].frequency, 6.f);
    EXPECT_EQ(x[9].amplitude, 1.f);
    const auto y = SortedPeaks(results, 1);
    EXPECT_EQ(y[0].frequency, 110.f);
    EXPECT_EQ(y[0].amplitude, 10.f);
    EXPECT_EQ(ComparePeaks({1, 5}, {2, 5}), 0);
    EXPECT_EQ(ComparePeaks({1, 6}, {2, 5}), -1);
}

namespace {

// Spectra of one line per image: X all 1, Y all 2.
struct SpectrumLibrary : norv::test::FakeLibrary {
    int GraphPost(int, int graph, int, void* x, int bytesX, void* y, int bytesY) override
    {
        std::fill_n(static_cast<float*>(x), bytesX / 4, 1.f);
        std::fill_n(static_cast<float*>(y), bytesY / 4, 2.f);
        return graph == 3 ? 1 : -1;
    }
};

class FftWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int k = 1; k <= 4; ++k)
            AppSettings().set(QString("borne%1").arg(k), k == 1 ? "1" : "");
        coupled(1);
    }
    // The bounds go back to the defaults for the tests that follow.
    void TearDown() override { AppSettings().load(); }
    void coupled(int slot, char kind = 'C')
    {
        const auto s = std::size_t(slot);
        m.Slots[s].Handle = 10 + slot;
        m.Slots[s].PostHandle = 20 + slot;
        m.Slots[s].TypeMes = kind;
        m.Slots[s].NbImages = 160;
        m.Slots[s].Frequency = 20;
        m.Slots[s].Duration = 8000;
        m.Slots[s].PatName = "DUPONT";
        for (std::size_t i = 1; i <= 10; ++i)
            m.Slots[s].CalcResults[24 + 2 * i] = float(i);
    }
    norv::test::AppEnv env;
    SpectrumLibrary library;
    ScopedLibrary scoped{library};
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

} // namespace

TEST_F(FftWindows, EachSlotKindFillsOrEmptiesItsColumn)
{
    TfmInfosFFT bands;
    TfmPicsFFT peaks;
    for (TFftForm* f : {static_cast<TFftForm*>(&bands), static_cast<TFftForm*>(&peaks)}) {
        f->Attach(&m);
        f->Refresh();
        EXPECT_FALSE(f->GridX(1)->Cell(1, 1).isEmpty()) << f->objectName().toStdString();
        EXPECT_TRUE(f->Stimu(1)->text().startsWith("DUPONT - "));
        EXPECT_FALSE(f->Shape(1)->isHidden());
    }
    // 20 Hz for 8 s: 80 lines of 0.125 Hz up to 10 Hz; band 1 holds lines 1 to 8 (the next band
    // starts at line 9, past 1 Hz), the Y spectrum twice the X one; the second bound is empty.
    EXPECT_EQ(bands.GridX(1)->Cell(0, 0), QString());
    EXPECT_EQ(bands.GridX(1)->Cell(1, 0), "0 -> 1");
    EXPECT_EQ(bands.GridX(1)->Cell(1, 1), dec("8.00"));
    EXPECT_EQ(bands.GridY(1)->Cell(1, 1), dec("16.00"));
    EXPECT_EQ(bands.GridX(1)->Cell(2, 0), "1 -> ");
    EXPECT_EQ(peaks.GridX(1)->Cell(2, 1), dec("10.00"));
    EXPECT_EQ(peaks.GridX(1)->Cell(2, 5), dec("6.00"));
    const QString out = QDir(QCoreApplication::applicationDirPath()).filePath("analyses");
    QDir().mkpath(out);
    bands.grab().save(QDir(out).filePath("bands.png"));
    peaks.grab().save(QDir(out).filePath("peaks.png"));

    // A dynamic slot's results are no peaks: its column is emptied like an unloaded one's.
    coupled(1, 'D');
    for (TFftForm* f : {static_cast<TFftForm*>(&bands), static_cast<TFftForm*>(&peaks)}) {
        f->Refresh();
        EXPECT_TRUE(f->GridX(1)->Cell(1, 1).isEmpty()) << f->objectName().toStdString();
        EXPECT_TRUE(f->GridY(1)->Cell(2, 1).isEmpty());
        EXPECT_TRUE(f->Stimu(1)->text().isEmpty());
        EXPECT_TRUE(f->Shape(1)->isHidden());
        EXPECT_TRUE(f->B_Calcul[1]->isHidden());
    }
    // A loaded coupled slot without images leaves the band column as it was.
    coupled(1);
    bands.Refresh();
    m.Slots[1].NbImages = 0;
    bands.AfficheInfos(1, 1);
    EXPECT_EQ(bands.GridX(1)->Cell(1, 1), dec("8.00"));
    // Captions stay when a column empties.
    m.Slots[1].Handle = 0;
    bands.AfficheInfos(1, 1);
    EXPECT_TRUE(bands.GridX(1)->Cell(1, 1).isEmpty());
    EXPECT_EQ(bands.GridX(1)->Cell(0, 3), "RMS");
}

TEST_F(FftWindows, CopyPutsEveryColumnsGridsOnTheClipboardText)
{
    TfmPicsFFT peaks;
    peaks.Attach(&m);
    peaks.Refresh();
    const QStringList lines = peaks.ClipboardText().split('\n');
    EXPECT_EQ(lines[0], "\t Type : Puissance Fenêtre : Hamming");
    EXPECT_EQ(lines[2], "1\tDUPONT -  -  - 8s - 20Hz");
    EXPECT_EQ(lines[4], "\t\tFFT X\t\t\tFFT Y");
    // Row 1: X grid from column 0, a blank, the Y grid from column 1.
    EXPECT_EQ(lines[6], "Pic 1\t" + dec("0.00") + "\t" + dec("10.00") + "\t\t" + dec("0.00") + "\t" + dec("0.00") + "\t");
}
