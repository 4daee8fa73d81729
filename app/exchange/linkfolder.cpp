#include "app/exchange/linkfolder.h"

namespace norv::app {

bool ReadLinkFolder(const QString&) { return false; }

} // namespace norv::app
