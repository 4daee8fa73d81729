#pragma once
// The toolkit's own dialogs (file choosers, standard buttons) in the interface's language, as the
// system's common dialogs of a French workstation would be.
#include <QString>

namespace norv::ui {

// Installs the toolkit's translations for `language` ("fr") on the application; false when they
// are not installed on this machine (the dialogs then stay in English).
bool installDialogLanguage(const QString& language);

} // namespace norv::ui
