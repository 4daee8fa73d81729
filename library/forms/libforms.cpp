#include "libforms.h"

namespace norv::lib {

std::unique_ptr<TfmMsgBox> gMsgBox;
std::unique_ptr<TfmParamDyn> gParamDyn;
std::unique_ptr<TfmParamPos> gParamPos;
std::unique_ptr<TfmProgress> gProgress;
std::unique_ptr<TAcqPosturo> gAcqPosturo;
std::unique_ptr<TAcqCouplage> gAcqCouplage;

} // namespace norv::lib
