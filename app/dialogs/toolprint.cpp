#include "app/dialogs/toolprint.h"

#include "app/reports/print.h"
#include "app/reports/reportset.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>

namespace norv::app {

void PrintToolReport(const QString& name)
{
    if (std::optional<Report> report = MakeReport(name); report && F_Print) {
        F_Print->Deliver(std::move(*report));
        return;
    }
    ui::messageBox(ReportMissingText(name), QCoreApplication::applicationName(), ui::Buttons::Ok,
                   ui::Icon::Information);
}

} // namespace norv::app
