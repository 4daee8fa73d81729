// Every hook a lower floor declares, and who answers it. A floor declares a hook where it needs
// something from a floor above it (or from a room above it in the engine); the face, which sees all
// floors, points the hooks here when the library loads, so that no order of static initialisers
// and no linker choice decides what is installed.
#include "hooks.h"

#include "library/base/settings.h"
#include "library/engine/draw/drawlater.h"
#include "library/engine/draw/drawlinks.h"
#include "library/engine/draw/drawview.h"
#include "library/engine/draw/overlays.h"
#include "library/engine/draw/viewstate.h"
#include "library/engine/drift/drift.h"
#include "library/engine/export/walkwaysteps.h"
#include "library/engine/mesure/mesuretool.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/results/calcresults.h"
#include "library/engine/results/resultlinks.h"
#include "library/engine/run/acqrun.h"
#include "library/engine/run/recorders.h"
#include "library/engine/storage/storage.h"
#include "library/engine/storage/storagehooks.h"
#include "library/face/plateselection.h"
#include "library/face/posturoplatform.h"
#include "library/forms/paramrules.h"
#include "library/posturo/cgtrace.h"
#include "library/posturo/livetrace.h"
#include "library/posturo/posturoslots.h"
#include "library/walkway/walklinks.h"
#include "sim/subjectcue.h"

namespace norv::lib {

void InstallHooks()
{
    // base: the plate selection of the settings; forms: the plate facts of the parameter dialogs.
    SettingsHooks::SelectPlate = &SelectPlate;
    gPlateFactsSource = &ConfiguredPlateFacts;

    // engine/recording: the results and the view of a recording object.
    engine::TAcqui::ResultsHook = &engine::RebuildResults;
    engine::TAcqui::ForgetView = &engine::ForgetViewOf;

    // engine/storage: what a load or an edit of a stored recording runs above it.
    engine::StorageHooks::CompensationDecision = &engine::CompensationDecision;
    engine::StorageHooks::LogDriftZero = &engine::LogDriftZero;
    engine::StorageHooks::RecordingLoaded = &engine::ResetFramingOf;
    engine::StorageHooks::PrepareGlobalImages = &engine::PrepareGlobalImages;
    engine::StorageHooks::TrimDynamic = &engine::TrimDynamic;
    engine::StorageHooks::WalkwayLoaded = &walkway::WalkwayLoaded;
    engine::StorageHooks::WalkwayValueFactor = &walkway::WalkwayValueFactor;
    engine::StorageHooks::ConvertSeries = &posturo::ConvertSeries;

    // engine/draw: the storage and results it reads, the drawings of the floors above, the
    // measuring tool's area.
    engine::drawlinks::LoadFromTable = &engine::LoadRecording;
    engine::drawlinks::EditStep = &engine::EditLibraryStep;
    engine::drawlinks::ZonesOf = &engine::ZonesOfImage;
    engine::drawlinks::CoPOf = &engine::CoPOfImage;
    engine::drawlinks::ToolMarks = &engine::ToolMarks;
    engine::drawlinks::DrawAreaChanged = &engine::SetMesureArea;
    engine::TraceHooks::Trace = &posturo::DrawCGTrace;
    engine::TraceHooks::Norm = &posturo::DrawCGNorm;
    engine::TraceHooks::Place = &posturo::LivePlacement;
    engine::TraceHooks::Live = &posturo::DrawLiveTrace;
    engine::gWalkwayOverlayHook = &walkway::WalkwayDetails;

    // engine/mesure, drift, export and run: the walkway and the posturology platform.
    engine::gWalkwayZoneHook = &walkway::WalkwayZone;
    engine::DriftHooks::Platform = &PlatformDriftFigures;
    engine::exportlinks::WalkwaySteps = &walkway::WalkwaySteps;
    engine::exportlinks::WalkwayFootPicture = &walkway::WalkwayFootPicture;
    engine::WalkwayRun = &walkway::WalkwayRun;
    engine::CoupledHooks::LoadCellPairs = &PlatformLoadCellPairs;
    // The simulated boards' subject; real electronics never read it.
    engine::SubjectHooks::Tell = &sim::tellSubject;
}

} // namespace norv::lib
