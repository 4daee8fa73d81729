#pragma once
// What the runs and the stored series see of the posturology sampling threads, which live above
// the engine: a run and a loaded series set their frequency (Hz) and duration (ms), a run starts
// and stops them, and imports their buffers after Stop. Between Start and Stop the buffers belong
// to the worker; only the counters and the live copy may be read then.
#include <QByteArray>

#include <atomic>

namespace norv::lib {

// The platform alone (posturology mode).
class TAcqPosturoBase {
public:
    virtual ~TAcqPosturoBase() = default;

    int Frequency = 10;
    std::atomic<int> Duration{30000}; // an early end shortens it to what was received
    QByteArray SampleStream;          // (x, y) float pairs, filled by Stop
    std::atomic<int> Available{0};    // pairs received
    std::atomic<float> LastLoad{0};
    std::atomic<float> SwayLat{0};
    std::atomic<float> SwayAP{0};

    // 1 started; -5 bad parameters; -3 port failed; -2 platform not present.
    virtual int Start() = 0;
    // 1 done; -4 halt failed; -6 samples not decoded; a cancelled run: its code, or -7.
    virtual int Stop() = 0;
    // The pairs decoded during the run so far (live display), as one consistent copy.
    virtual QByteArray LiveSamples() const { return {}; }
};

// Pressure images with platform samples (coupled mode).
class TAcqCouplageBase {
public:
    virtual ~TAcqCouplageBase() = default;

    int Frequency = 10;
    int Duration = 30000;
    bool UsePlate = true; // images are taken from the plate, else stored empty
    bool TestMode = false;
    QByteArray ImageStream;          // ImageCount images, filled during the run
    QByteArray SampleStream;         // (x, y) float pairs, filled by Stop
    std::atomic<int> ImageCount{0};

    // 1 started; -5 bad parameters; -3 plate or port failed; -2 platform not present.
    virtual int Start() = 0;
    // 1 done; -3 plate stop failed; -4 halt failed; -6 samples not decoded; cancelled: its code or -7.
    virtual int Stop() = 0;
    virtual QByteArray LiveSamples() const { return {}; }
};

} // namespace norv::lib
