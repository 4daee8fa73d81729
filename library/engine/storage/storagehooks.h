#pragma once
// What a load or an edit of a stored recording asks of the modules built on storage: the drift
// monitor, the walkway, the drawings, the posturology results and the recording access. The face
// sets them when the library loads (face/hooks.cpp); an empty entry is skipped.
#include <QByteArray>
#include <cstdint>

namespace norv::engine {

class TAcqui;

struct StorageHooks {
    // Whether a loaded static, plate-posturology or coupled recording is to be compensated for
    // sensor drift; `rowI1` is the I1 of its row (1 once a recording was compensated).
    using CompensationDecisionFn = bool (*)(TAcqui& acqui, std::int32_t rowI1);
    static inline constinit CompensationDecisionFn CompensationDecision = nullptr;

    // A walkway recording was loaded: the walkway object takes a copy and rebuilds its results.
    using RecordingFn = void (*)(TAcqui& acqui);
    static inline constinit RecordingFn WalkwayLoaded = nullptr;
    // Pressure unit of one sensor unit of a loaded walkway recording (its results' weight per cell
    // over their reference load); 0 when unknown.
    using WalkwayFactorFn = double (*)(const TAcqui& acqui);
    static inline constinit WalkwayFactorFn WalkwayValueFactor = nullptr;
    // A recording was loaded into a recording object: its view starts whole again.
    static inline constinit RecordingFn RecordingLoaded = nullptr;
    // Drawing preparation of the maximum images of a loaded dynamic recording.
    static inline constinit RecordingFn PrepareGlobalImages = nullptr;
    // Cuts a dynamic recording to the longer of its two non-empty feet.
    static inline constinit RecordingFn TrimDynamic = nullptr;
    // One drift-log line with zero coordinates (two steps joined while the platform is in use).
    static inline constinit RecordingFn LogDriftZero = nullptr;

    // Converts a posturology series into its curves (sized like the series), for a patient
    // `height` metres tall sampled at `frequency` Hz.
    using ConvertSeriesFn = void (*)(const TAcqui& acqui, const QByteArray& series, QByteArray& curves,
                                     double height, int frequency);
    static inline constinit ConvertSeriesFn ConvertSeries = nullptr;
};

} // namespace norv::engine
