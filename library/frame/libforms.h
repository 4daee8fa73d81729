#pragma once
// The library's own windows and sampling threads, created by NBInit and freed by NBExit.
#include "msgboxform.h"
#include "paramdyn.h"
#include "parampos.h"

#include <memory>

namespace norv::lib {

struct TfmToolMes {};
struct TfmProgress {};
// The sampling threads; a run and a loaded posturology series set their frequency (Hz) and duration (ms).
struct TAcqPosturo {
    int Frequency = 10;
    int Duration = 30000;
};
struct TAcqCouplage {
    int Frequency = 10;
    int Duration = 30000;
};

extern std::unique_ptr<TfmMsgBox> gMsgBox;
extern std::unique_ptr<TfmParamDyn> gParamDyn;
extern std::unique_ptr<TfmParamPos> gParamPos;
extern std::unique_ptr<TfmToolMes> gToolMes;
extern std::unique_ptr<TfmProgress> gProgress;
extern std::unique_ptr<TAcqPosturo> gAcqPosturo;
extern std::unique_ptr<TAcqCouplage> gAcqCouplage;

} // namespace norv::lib
