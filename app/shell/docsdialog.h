#pragma once
// The save dialog of the views' picture and video commands, opened in the documents folder.
#include <QString>

namespace norv::app {

// The file chosen for `extension` under the catalogue's filter `filterMessage`; empty when cancelled.
QString ChooseDocsFile(const QString& extension, int filterMessage);

} // namespace norv::app
