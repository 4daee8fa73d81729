#include "app/reports/print.h"

#include "app/core/dates.h"
#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/terminate.h"
#include "app/data/datamodule.h"
#include "app/shell/norvmain.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>

namespace norv::app {

int DatabaseCheckMessage(int result)
{
    switch (result) {
    case -5:
    case -2: return 64957;
    case -4: return 64956;
    default: return 65042;
    }
}

TF_Print::TF_Print(QObject* parent) : QObject(parent)
{
    setObjectName("F_Print");
    if (fmNorvMain)
        return;
    const int result = Library().CheckDBVersion(AliasName, CreateAlias, 33);
    if (result < 0) {
        const int id = DatabaseCheckMessage(result);
        const QString text = id == 65042 ? Format(Msg(id), {AliasName}) : Msg(id);
        ui::messageBox(text, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Error);
        DbVersionOk = false;
        RequestTerminate();
    } else {
        DbVersionOk = true;
    }
}

QString TF_Print::AgeText(const QDate& birth, const QDate& today)
{
    if (!birth.isValid())
        return {};
    return QString::number(AgeFromBirthDate(birth, today)) + ' ' + Msg(64896);
}

QString TF_Print::ppStaticAgeGetText() const
{
    return F_Data ? AgeText(F_Data->tPat.value("BIRTHDT").toDate()) : QString();
}

} // namespace norv::app
