#pragma once
// The library's own windows and sampling threads, created by NBInit and freed by NBExit.
#include "msgboxform.h"
#include "paramdyn.h"
#include "parampos.h"
#include "progressform.h"
#include "samplingthreads.h"

#include <memory>

namespace norv::lib {

extern std::unique_ptr<TfmMsgBox> gMsgBox;
extern std::unique_ptr<TfmParamDyn> gParamDyn;
extern std::unique_ptr<TfmParamPos> gParamPos;
extern std::unique_ptr<TfmProgress> gProgress;
extern std::unique_ptr<TAcqPosturoBase> gAcqPosturo;
extern std::unique_ptr<TAcqCouplageBase> gAcqCouplage;

} // namespace norv::lib
