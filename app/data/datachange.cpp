// What the data module tells the windows when the current patient or examination changes, and the
// town list of the patient's postal code.
#include "app/data/datamodule.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/textfloat.h"
#include "app/core/fieldtexts.h"

#include <QDate>

namespace norv::app {

namespace {
// The weight warning of the variant that computes pressures from the weight.
QString weightWarning(const QString& weight)
{
    float value = 1;
    try {
        value = TextToFloat(weight);
    } catch (const ConvertError&) {
    }
    return value == 0 && EditionState == kVariantCompact ? Msg(64799) : QString();
}
} // namespace

QString TF_Data::lookupName(const QString& table, const QString& keyField, const QVariant& key, const QString& nameField)
{
    db::Query q(DB);
    // Names come from this code only; the key is bound.
    q.setSql(QString("select %1 from %2 where %3 = ?").arg(nameField, table, keyField));
    q.setParams({key});
    return q.open() && !q.isEmpty() ? q.value(0).toString() : QString();
}

QStringList TF_Data::recupListeVilles()
{
    QStringList towns;
    Query.close();
    Query.setSql("select NOM_Ville from VILLE where CP=?");
    Query.setParams({tPat.asString("CP")});
    if (Query.open())
        for (bool more = Query.first(); more; more = Query.next())
            towns << Query.asString("NOM_Ville");
    emit townsChanged(towns);
    return towns;
}

void TF_Data::sPatDataChange()
{
    if (!PatientIdle || !PatientIdle())
        return;
    PatientDisplay d;
    d.profession = lookupName("Prof", "PK_PRO", tPat.value("FK_PRO"), "Nom");
    recupListeVilles();
    d.ageText = AgeLabel(tPat.value("BIRTHDT").toDate(), QDate::currentDate());
    d.weightWarning = weightWarning(tPat.asString("POIDS"));
    d.author = lookupName("Users", "PK_USE", tPat.value("FK_USE"), "Nom");
    emit patientDisplayChanged(d);
}

void TF_Data::sExaDataChange()
{
    if (!ExamIdle || !ExamIdle())
        return;
    ExamDisplay d;
    d.prescriber = lookupName("Pres", "PK_PRE", tExa.value("FK_PRE"), "NOM");
    d.pathology = lookupName("Path", "PK_PTH", tExa.value("FK_PTH"), "NOM");
    d.weightWarning = weightWarning(tExa.asString("Poids"));
    d.author = lookupName("Users", "PK_USE", tExa.value("FK_USE"), "Nom");
    const QDate date = tExa.value("DATE_EXA").toDate();
    // Days since 30 December 1899, the library's date.
    Library().SetDateAcqui(date.isValid() ? double(QDate(1899, 12, 30).daysTo(date)) : 0.0);
    d.docsCaption = tExa.asInteger("FLAG1") >= 1 ? "*" : "";
    emit examDisplayChanged(d);
}

bool TF_Data::ExamOfToday() const
{
    return !tExa.isEmpty() && tExa.value("DATE_EXA").toDate() == QDate::currentDate();
}

} // namespace norv::app
