/*
 * Defines the library's owning pointers to its windows and sampling threads, each null until
 * assigned, so users test them first.
 */
#include "libforms.h"

namespace norv::lib {

std::unique_ptr<TfmMsgBox> gMsgBox;
std::unique_ptr<TfmParamDyn> gParamDyn;
std::unique_ptr<TfmParamPos> gParamPos;
std::unique_ptr<TfmProgress> gProgress;
std::unique_ptr<TAcqPosturoBase> gAcqPosturo;
std::unique_ptr<TAcqCouplageBase> gAcqCouplage;

} // namespace norv::lib
