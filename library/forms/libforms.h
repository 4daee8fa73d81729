#pragma once
// The library's own windows and sampling threads, created by NBInit and freed by NBExit.
#include "msgboxform.h"
#include "paramdyn.h"
#include "parampos.h"
#include "progressform.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace norv::lib {

// The sampling threads; a run and a loaded posturology series set their frequency (Hz) and duration (ms).
// Until they sample, Start and Stop answer 1 and the buffers hold what was put there; the runs
// import them after Stop.
struct TAcqPosturo {
    int Frequency = 10;
    int Duration = 30000;
    QByteArray SampleStream;  // (x, y) float pairs
    int Available = 0;        // pairs received
    float LastLoad = 0;
    float SwayLat = 0;
    float SwayAP = 0;
    int Start() { return 1; }
    int Stop() { return 1; }
};
struct TAcqCouplage {
    int Frequency = 10;
    int Duration = 30000;
    bool UsePlate = true;     // images are taken from the plate
    bool TestMode = false;
    QByteArray ImageStream;   // ImageCount images
    QByteArray SampleStream;  // (x, y) float pairs
    int ImageCount = 0;
    int Start() { return 1; }
    int Stop() { return 1; }
};

extern std::unique_ptr<TfmMsgBox> gMsgBox;
extern std::unique_ptr<TfmParamDyn> gParamDyn;
extern std::unique_ptr<TfmParamPos> gParamPos;
extern std::unique_ptr<TfmProgress> gProgress;
extern std::unique_ptr<TAcqPosturo> gAcqPosturo;
extern std::unique_ptr<TAcqCouplage> gAcqCouplage;

} // namespace norv::lib
