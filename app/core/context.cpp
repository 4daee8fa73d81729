/*
 * Gives the pages the one library and settings object through the context, and holds the check
 * that makes a command wait, with a message, while the plate is being detected.
 */
#include "app/core/context.h"

#include "app/core/library.h"
#include "app/core/settings.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>

namespace norv::app {

LibraryApi& TContext::Lib() const { return Library(); }

Settings& TContext::Prefs() const { return AppSettings(); }

bool RefusedWhileDetecting(const TContext& context)
{
    if (!context.Plate.Detecting)
        return false;
    ui::messageBox("Recherche de la plate-forme en cours ... Patientez S.V.P.", QCoreApplication::applicationName(),
                   ui::Buttons::Ok, ui::Icon::Information);
    return true;
}

} // namespace norv::app
