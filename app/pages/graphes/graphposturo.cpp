// Time curves of the centre of pressure: stabilograms of coupled captures, deviation, instability
// and spectrum of posturology measurements, the value panel and the limits of analysis.
#include "app/pages/graphes/graph.h"

#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/core/textfloat.h"
#include "app/core/units.h"
#include "app/tools/fft/utilfft.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <cmath>
#include <vector>

namespace norv::app {

namespace {

// Turns the recordings of the centre of pressure into chart series, fills the value panel and
// applies the limits of analysis. Each Build method empties the charts, sets axes and titles, then
// adds points to X and Y, leaving empty charts when there is no Mesures. Deviation and stabilogram
// graphs share one axis set-up, in which the setting "sens" can turn the X chart so that time runs
// vertically. LimitClick and cbBaseGraphChange recompute the stored results in the library before
// the page is redrawn from them.
bool verticalSense() { return AppSettings().integer("sens") == 1; }

// A deviation axis: the settings' bounds unless automatic.
void deviationAxis(TAxisData& axis, const char* automatic, const char* low, const char* high)
{
    const Settings& s = AppSettings();
    axis.title = UnitLength;
    axis.automatic = s.flag(automatic);
    axis.increment = 0;
    // Fixed bounds and step come from the settings as text; an automatic axis keeps the increment
    // at 0.
    if (!axis.automatic) {
        axis.Fix(TextToFloat(s.text(low)), TextToFloat(s.text(high)));
        axis.increment = TextToFloat(s.text("Histo_Pas"));
    }
}

} // namespace

void TfmGraph::axisSetUp(bool /*deviation*/)
{
    const bool vertical = verticalSense();
    const QString time = rbImg->isChecked() ? Msg(64867) : Msg(65051);
    // The references let the same code fill the X chart in either orientation. The Y chart always
    // keeps time along the bottom.
    TAxisData& devX = vertical ? X.bottom : X.left;
    TAxisData& timeX = vertical ? X.left : X.bottom;
    deviationAxis(devX, "Histo_XAuto", "Histo_XMin", "Histo_XMax");
    // A fresh axis drops any bounds that an earlier graph fixed on it.
    timeX = TAxisData{};
    timeX.title = time;
    deviationAxis(Y.left, "Histo_YAuto", "Histo_YMin", "Histo_YMax");
    Y.bottom = TAxisData{};
    Y.bottom.title = time;
}

void TfmGraph::BuildStabilogramGraph(int slot)
{
    ResetCharts();
    axisSetUp(true);
    X.title = Msg(65045) + " - " + Msg(65049);
    Y.title = Msg(65045) + " - " + Msg(65050);
    // Stabilogram values are plotted unshifted. Clearing the origins matters because
    // drawOptionLines subtracts them, and an earlier deviation graph may have left others.
    DevOriginX = DevOriginY = 0;
    if (!Mesures)
        return;
    const TMesures& m = *Mesures;
    const bool vertical = verticalSense();
    for (int i = 1; i <= 4; ++i) {
        const QColor colour = colourOf(i);
        const double frequency = m.Slots[std::size_t(i)].Frequency;
        // 255 stands for all four slots. A zero frequency is refused here, so the division below
        // is sound.
        if ((slot != 255 && slot != i) || !colour.isValid() || frequency == 0)
            continue;
        const int n = m.Slots[std::size_t(i)].NbImages;
        std::vector<float> x(std::size_t(std::max(n, 0))), y(x.size());
        // An empty recording is rejected before the library is called. The buffer sizes are in
        // bytes, four per float, and a negative return skips the slot.
        if (n <= 0 || Library().GraphPost(m.Slots[std::size_t(i)].PostHandle, 0, cbBaseGraph->currentIndex(), x.data(),
                                          n * 4, y.data(), n * 4) < 0)
            continue;
        TSeriesData &sx = X.Line(i), &sy = Y.Line(i);
        sx.active = sy.active = true;
        sx.colour = sy.colour = colour;
        for (int k = 0; k < n; ++k) {
            const double t = rbImg->isChecked() ? k : k / frequency;
            // On a turned chart the point is swapped: the deviation goes along the bottom and the
            // time up the side.
            vertical ? sx.Add(x[std::size_t(k)], t) : sx.Add(t, x[std::size_t(k)]);
            sy.Add(t, y[std::size_t(k)]);
        }
    }
}

void TfmGraph::BuildDeviationGraph()
{
    ResetCharts();
    axisSetUp(true);
    X.title = Msg(64868) + " " + Msg(65049);
    Y.title = Msg(64868) + " " + Msg(65050);
    if (!Mesures)
        return;
    const TMesures& m = *Mesures;
    const int slot = curSlot();
    const QColor colour = colourOf(slot);
    TSeriesData &sx = X.Line(1), &sy = Y.Line(1);
    sx.active = sy.active = true;
    sx.colour = sy.colour = colour;
    const int handle = m.Slots[std::size_t(slot)].Handle;
    const double frequency = m.Slots[std::size_t(slot)].Frequency;
    // An image without a centre of pressure (nobody on the plate yet, or past the recording) has
    // no point; the origin is the first image that has one.
    LibraryApi& lib = Library();
    DevOriginX = DevOriginY = 0;
    bool origin = false;
    const bool vertical = verticalSense();
    for (int i = 0; i < m.Slots[std::size_t(slot)].NbImages; ++i) {
        float x = 0, y = 0;
        // The library counts images from 1. A skipped image still advances i, so the points after
        // a gap keep their true time.
        if (lib.GetCgCoord(handle, i + 1, 0, x, y) != 1)
            continue;
        if (!origin) {
            DevOriginX = x;
            DevOriginY = y;
            origin = true;
        }
        // With no frequency the image number serves as time, even on a time axis.
        const double t = rbImg->isChecked() || frequency == 0 ? i : i / frequency;
        vertical ? sx.Add(x - DevOriginX, t) : sx.Add(t, x - DevOriginX);
        sy.Add(t, y - DevOriginY);
    }
}

void TfmGraph::BuildInstabilityGraph()
{
    ResetCharts();
    X.title = Msg(64869);
    X.left.title = UnitSpeed;
    X.bottom.title = rbImg->isChecked() ? Msg(64867) : Msg(65051);
    if (!Mesures)
        return;
    const TMesures& m = *Mesures;
    const int slot = curSlot();
    TSeriesData& s = X.Line(1);
    s.active = true;
    s.colour = colourOf(slot);
    const int n = m.Slots[std::size_t(slot)].NbImages;
    std::vector<float> values(std::size_t(std::max(n, 0)));
    const double frequency = m.Slots[std::size_t(slot)].Frequency;
    // Values are numbered from image 1, so at 50 images per second the first lies at 0.02 s,
    // whereas the deviation curve starts at 0. If the call fails the curve stays empty.
    if (n > 0 && Library().InstabilitePost(m.Slots[std::size_t(slot)].Handle, values.data(), n) >= 0)
        for (int i = 0; i < n; ++i)
            s.Add(rbImg->isChecked() || frequency == 0 ? i + 1 : (i + 1) / frequency, values[std::size_t(i)]);
    X.trend.active = true;
    X.trend.colour = Qt::black;
    // The trend is computed from the finished series, so it must follow the loop that fills it.
    X.trend.points = MovingTrend(s.points, 2);
}

void TfmGraph::BuildPosturoSpectrumGraph()
{
    ResetCharts();
    if (!Mesures)
        return;
    const TMesures& m = *Mesures;
    const int slot = curSlot();
    const QColor colour = colourOf(slot);
    const int handle = m.Slots[std::size_t(slot)].Handle;
    const double frequency = m.Slots[std::size_t(slot)].Frequency;
    // The time between two samples of the curve, which the frequency axis is built on.
    const float period = frequency > 0 ? float(1.0 / frequency) : 0.0f;
    for (int axis = 1; axis <= 2; ++axis) {
        TSeriesData& s = (axis == 1 ? X : Y).Line(1);
        s.active = true;
        s.colour = colour;
        // Axis 1 feeds the X chart and axis 2 the Y chart. The logarithmic choice goes into the
        // computation here and onto the bottom axes below.
        const TSpectrum spectrum =
            PosturoSpectrum(Library().GetPosturoCurve(handle, axis), period, cbLogPost->isChecked());
        for (int k = 0; k < TSpectrum::kPoints; ++k)
            s.Add(spectrum.frequency[std::size_t(k)], spectrum.power[std::size_t(k)]);
    }
    X.title = Msg(65048) + " - " + Msg(65049);
    Y.title = Msg(65048) + " - " + Msg(65050);
    for (TChartData* d : {&X, &Y}) {
        d->left.title.clear();
        d->bottom.title.clear();
        d->bottom.logarithmic = cbLogPost->isChecked();
    }
    // Both charts get one common range, so their heights can be compared directly. The range is
    // widened by a twentieth at each end: values from 0 to 40 give an axis from -2 to 42.
    const double high = std::max(X.Line(1).MaxY().value_or(0), Y.Line(1).MaxY().value_or(0));
    const double low = std::min(X.Line(1).MinY().value_or(0), Y.Line(1).MinY().value_or(0));
    const float span = float(high - low);
    for (TChartData* d : {&X, &Y})
        d->left.Fix(low - span / 20.0, high + span / 20.0);
}

void TfmGraph::ShowPosturoValues()
{
    if (!Mesures)
        return;
    const int slot = curSlot();
    if (slot < 1 || slot > 4)
        return;
    const std::array<float, 48>& r = Mesures->Slots[std::size_t(slot)].PostResults;
    const QString format = Library().PathFieldFormat();
    // A format without a percent sign could not print the value, so two decimals are used instead.
    const QByteArray pattern = format.contains('%') ? format.toLatin1() : QByteArray("%.2f");
    auto fmt = [&](float v) { return QString::asprintf(pattern.constData(), double(v)); };
    // The pairs map a field to its index in the results. Some results appear in two fields: index
    // 3, for example, fills both eVitMoyX and edLatVitMoy.
    const std::pair<QLineEdit*, int> cells[] = {
        {eEtdX, 6},   {eEcartX, 5},     {eVitMoyX, 3},    {eEtdY, 10},     {eEcartY, 9},     {eVitMoyY, 7},
        {edLong, 0},  {EdSurf, 1},      {edVitMoy, 2},    {edLatVitMoy, 3}, {edAntVitMoy, 7}, {edLatType, 5},
        {edAntType, 9}, {edMoyX, 11},   {edMoyY, 12}};
    for (auto [edit, index] : cells)
        edit->setText(fmt(r[std::size_t(index)]));
    // A zero divisor shows "#"; otherwise 300 over 150 gives 2.
    edLS->setText(r[1] == 0 ? QString("#") : fmt(r[0] / r[1]));
}

// The two boxes exclude each other, so a click in ChartPressed sets one limit at most. Each
// handler acts only when its own box is checked; unchecking the other therefore does not bounce
// back, and both may be off.
void TfmGraph::cbDebClick()
{
    if (cbDeb->isChecked())
        cbFin->setChecked(false);
}

void TfmGraph::cbFinClick()
{
    if (cbFin->isChecked())
        cbDeb->setChecked(false);
}

// Tag 1 clears the limits and makes them editable again; any other tag applies them and locks the
// boxes. With no limit set, neither does anything.
void TfmGraph::LimitClick(int tag)
{
    if (CutStart == 0 && CutEnd == 0)
        return;
    if (tag == 1) {
        CutStart = CutEnd = 0;
        B_Limit_OK->setEnabled(true);
    } else {
        B_Limit_OK->setEnabled(false);
    }
    cbDeb->setEnabled(B_Limit_OK->isEnabled());
    cbFin->setEnabled(B_Limit_OK->isEnabled());
    if (!Mesures)
        return;
    TMesures& m = *Mesures;
    const int slot = curSlot();
    // A start alone runs to the end of the current slot's recording. Duration is in milliseconds,
    // so 51200 becomes 51.2 s.
    if (CutStart != 0 && CutEnd == 0)
        CutEnd = m.Slots[std::size_t(slot)].Duration / 1000.0f;
    // Limits clicked in reverse are put in order: 30 and 10 become 10 and 30. An end alone keeps 0
    // as its start.
    if (CutEnd != 0 && CutEnd < CutStart)
        std::swap(CutStart, CutEnd);
    // The cut goes to the library before CalculPost recomputes the results. After a reset it is
    // sent as 0 and 0.
    Library().CutPosturo(CutStart, CutEnd);
    for (int i = 1; i <= 4; ++i) {
        Library().CalculPost(m.Slots[std::size_t(i)].PostHandle, cbBaseGraph->currentIndex(),
                             m.Slots[std::size_t(i)].PostResults.data(), m.Slots[std::size_t(i)].CalcResults.data());
        if (!m.IsLoaded(i))
            continue;
        // The count is read from the library again, not from the value shortened last time, so
        // repeated cuts do not add up.
        m.Slots[std::size_t(i)].NbImages = Library().NbImg(m.Slots[std::size_t(i)].Handle);
        if (CutStart != 0 || CutEnd != 0) {
            // A cut from 10 to 30 s at 40 images per second keeps 800 images. A recording that is
            // already shorter keeps its own count.
            const int kept = int(std::nearbyint((CutEnd - CutStart) * m.Slots[std::size_t(i)].Frequency));
            if (kept < m.Slots[std::size_t(i)].NbImages)
                m.Slots[std::size_t(i)].NbImages = kept;
        }
    }
    if (ShowCurrentMesure)
        ShowCurrentMesure();
    else
        Rebuild();
}

void TfmGraph::cbBaseGraphChange()
{
    Library().ManageGlobalFoot(0);
    // Results depend on the chosen referential, so all four slots are recomputed before
    // rgGraphClick redraws.
    if (Mesures)
        for (int i = 1; i <= 4; ++i)
            Library().CalculPost(Mesures->Slots[std::size_t(i)].PostHandle, cbBaseGraph->currentIndex(),
                                 Mesures->Slots[std::size_t(i)].PostResults.data(),
                                 Mesures->Slots[std::size_t(i)].CalcResults.data());
    if (SetBaseAna)
        SetBaseAna(cbBaseGraph->currentIndex());
    rgGraphClick(false);
}

} // namespace norv::app
