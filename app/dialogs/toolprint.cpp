/*
 * Hands a window's report to the printing module, or tells the user why that failed.
 * PrintToolReport makes the report by name, fills it and passes it to F_Print; PrintFromButton
 * wraps that call with the button and error handling. PrintBuiltReport takes a finished report
 * from its caller instead and can divert it to a callback.
 */
#include "app/dialogs/toolprint.h"

#include "app/reports/print.h"
#include "app/reports/reportset.h"
#include "app/widgets/waitcursor.h"
#include "platform/ui/msgbox.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPointer>
#include <exception>

namespace norv::app {

void PrintToolReport(const QString& name, const std::function<void(Report&)>& fill, QWidget* owner)
{
    // Both the report and F_Print must exist before fill runs; if either is missing, nothing is
    // filled and the message below appears.
    if (std::optional<Report> report = MakeReport(name); report && F_Print) {
        if (fill)
            fill(*report);
        F_Print->Deliver(std::move(*report), owner);
        return;
    }
    ui::messageBox(ReportMissingText(name), QCoreApplication::applicationName(), ui::Buttons::Ok,
                   ui::Icon::Information);
}

void PrintFromButton(QAbstractButton* button, const QString& name, const std::function<void(Report&)>& fill,
                     QWidget* owner)
{
    const WaitCursor wait;
    // If the button is destroyed while the report is filled or delivered, this pointer turns null
    // and Reenable leaves it alone.
    const QPointer<QAbstractButton> guarded = button;
    struct Reenable {
        const QPointer<QAbstractButton>& button;
        ~Reenable()
        {
            if (button)
                button->setEnabled(true);
        }
    } reenable{guarded};
    if (button)
        button->setEnabled(false);
    try {
        PrintToolReport(name, fill, owner);
    } catch (const std::exception& e) {
        // A slot must not let an exception into the event loop: the print stops and says why.
        ui::messageBox(QStringLiteral("L'impression n'a pas pu se faire : %1").arg(QString::fromUtf8(e.what())),
                       QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
    }
}

void PrintBuiltReport(QAbstractButton* button, const std::function<std::optional<Report>()>& build,
                      const std::function<void(Report&)>& show, QWidget* owner)
{
    // Unlike in PrintFromButton, the button must not be null here.
    button->setEnabled(false);
    std::optional<Report> report;
    {
        // The inner block ends the hourglass before the report is shown or delivered.
        WaitCursor wait;
        report = build();
    }
    if (report) {
        if (show)
            show(*report);
        else if (F_Print)
            F_Print->Deliver(std::move(*report), owner);
    }
    button->setEnabled(true);
}

} // namespace norv::app
