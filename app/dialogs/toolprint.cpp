#include "app/dialogs/toolprint.h"

#include "app/reports/print.h"
#include "app/reports/reportset.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>

namespace norv::app {

void PrintToolReport(const QString& name, const std::function<void(Report&)>& fill)
{
    if (std::optional<Report> report = MakeReport(name); report && F_Print) {
        if (fill)
            fill(*report);
        F_Print->Deliver(std::move(*report));
        return;
    }
    ui::messageBox(ReportMissingText(name), QCoreApplication::applicationName(), ui::Buttons::Ok,
                   ui::Icon::Information);
}

} // namespace norv::app
