// Step-by-step dynamic acquisition. The run flags, the display switches and the positioner are put
// back however a step ends, so that the next step or run starts as the first did.
#include "acqstep.h"

#include "acqrun.h"
#include "recorders.h"
#include "runguards.h"
#include "library/base/config.h"
#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/base/liblog.h"
#include "library/base/platetypes.h"
#include "library/base/settings.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/results/calcresults.h"
#include "library/engine/storage/storage.h"
#include "library/forms/libforms.h"
#include "library/link/plate.h"
#include "platform/db/table.h"

#include <QCheckBox>
#include <cmath>

namespace norv::engine {

namespace {

struct StepParams {
    int perFoot = 0;
    int frequency = 0;
    double seconds = 0;
};

StepParams DialogParams()
{
    StepParams p{int(std::nearbyint(lib::gSettings.dynDuration * lib::gSettings.dynFreq)), lib::gSettings.dynFreq,
                 lib::gSettings.dynDuration};
    if (lib::TfmParamDyn* dialog = lib::gParamDyn.get()) {
        p.perFoot = dialog->rules().imageCount;
        p.frequency = dialog->rules().frequency;
        p.seconds = dialog->rules().duration;
    }
    return p;
}

bool AskParams()
{
    lib::TfmParamDyn* dialog = lib::gParamDyn.get();
    if (!dialog)
        return true;
    dialog->chkVideo->setVisible(false);
    return dialog->ShowModal() == 1;
}

// Starts the plate as the step needs it; false when it is not running or would not start.
bool StartPlate(link::TPlate& plate, bool first, const StepParams& p)
{
    // The acquisition started by the first step runs through the later ones.
    if (plate.RunsThroughSteps())
        return first ? plate.StartAcquisition(p.frequency, 0, false, 0) >= 0 : plate.Running;
    // The foot recorder starts the board's own recording of the foot; starting it here too would
    // begin a second one.
    if (plate.RecordsOnBoard())
        return true;
    return plate.Running || plate.StartAcquisition(p.frequency, 0, false, 0) >= 0;
}

void AddRecords(const TAcqui& a, std::vector<ResultRecord>& records)
{
    const double pressure = lib::gUnitFactorPressure;
    for (int k = 0; k < a.NbImages / 2 && k < int(a.Results.size()); ++k) {
        const TResults& r = a.Results[std::size_t(k)];
        ResultRecord item;
        item.Surface = float(r.Surface);
        item.MaxPressure = float(r.MaxPressure);
        item.MeanPressure = r.Surface != 0 ? float(r.LoadSum * double(a.DynFactor) / r.Surface * 1000 * pressure) : 0.0f;
        records.push_back(item);
    }
}

} // namespace

int NormalizeStep(TAcqui& a)
{
    if (a.Results.size() < std::size_t(a.NbImages) + 2 || a.NbImages < 2)
        return 1;
    // The step is measured from its first contact: a plate that records from the operator's start
    // holds empty images before the foot lands, whose centre would decide the foot.
    const auto loaded = [&a](int k) { return a.Results[std::size_t(k)].Valid && a.Results[std::size_t(k)].LoadSum > 0; };
    const int half = a.NbImages / 2;
    int first = 0;
    while (first + 1 < half && !loaded(first))
        ++first;
    const TResultPoint& early = a.Results[std::size_t(first)].CoP;
    int k = first + std::max(1, a.NbImages / 6);
    while (k > first + 1 && (k >= half || !a.Results[std::size_t(k)].Valid))
        --k;
    const TResultPoint& later = a.Results[std::size_t(k)].CoP;
    const bool below = early.Row > later.Row;
    int foot = 0;
    if (early.Column > later.Column) {
        foot = below ? 2 : 1;
        a.RotateFoot(1, 2);
    } else {
        foot = below ? 1 : 2;
        a.RotateFoot(1, 0);
    }
    a.CenterRows(1);
    a.CenterColumns(1);
    return foot;
}

int CreateStepDyn(bool first, float weight, std::uint8_t* foot, std::vector<ResultRecord>& records, bool noDialog)
{
    if (!lib::gCancel || gRunActive)
        return kRunBusy;
    if (!gAcqui || !link::gPlate || !lib::gMain)
        return kStepFailed;
    ActiveRun active;
    TAcqui& a = *gAcqui;
    link::TPlate& plate = *link::gPlate;
    lib::gCancel = 0;
    lib::gPause = 0;
    lib::gValidate = 1;
    lib::gNoiseThreshold = plate.GetFilter();

    db::Table& steps = lib::gMain->tTmpStep;
    if (first) {
        if (!steps.isOpen() || !steps.emptyTable()) {
            lib::LogLine("NBCreateStepDyn : TmpStep");
            return kStepFailed;
        }
        if (!noDialog && !AskParams())
            return kStepRefused;
    }
    const StepParams p = DialogParams();
    if (p.perFoot <= 0 || !StartPlate(plate, first, p))
        return kStepNoPlate;

    RunSwitches switches(true, false);
    a.Valid = 0;
    a.ID_Acq = -1;
    a.TypeAcq = kAcqDynamic;
    a.NbImages = std::uint16_t(2 * p.perFoot);
    a.Plate.Assign(plate);
    a.DimImage = plate.CellCount;
    a.Frequence = p.frequency;
    a.Poids = weight;
    a.Foot = 1;
    a.Compensated = 0;
    a.StoredImages.clear();
    a.StoredImagesId = -1;
    QByteArray scratch(qsizetype(a.NbImages + 2) * a.DimImage, '\0');
    // The subject walks across the plate step after step: the foot is his, not the operator's.
    TellSubject(SubjectHooks::kWalksOn);
    plate.TriggerScan();
    plate.DrainImages();
    plate.ReadTimeout = lib::gSettings.readTimeout;

    auto* destination = reinterpret_cast<std::uint8_t*>(scratch.data());
    const int r = plate.RecordsOnBoard()
                      ? AcqMonoDynBxen(a, plate, p.perFoot, destination, false, false)
                      : AcqMonoDyn(a, plate, int(std::nearbyint(p.seconds * 1000)), destination, false, false);
    if (!plate.RunsThroughSteps())
        plate.StopAcquisition();
    int result = kStepFailed;
    if (r == kFootDone && !lib::gCancel) {
        a.Images = std::move(scratch);
        a.ScaleToMax(255);
        a.BuildMaxImages();
        CalcResults(a);
        a.Foot = std::uint8_t(NormalizeStep(a));
        const std::int32_t id = a.SaveStepToTable(steps);
        // A step that is not in the table is not kept either: the host could not reach it.
        if (id >= 0) {
            if (foot)
                *foot = a.Foot;
            AddRecords(a, records);
            a.ID_Acq = id;
            a.StepRow = 1;
            a.Valid = 1;
            result = id;
        }
    }
    lib::gCellFullSize = 1;
    return result;
}

int ModifyStepDyn(int operation, std::int32_t id1, std::int32_t id2)
{
    if (!gAcqui)
        return -1;
    const int result = EditLibraryStep(*gAcqui, operation, id1, id2);
    CalcResults(*gAcqui);
    return result;
}

} // namespace norv::engine
