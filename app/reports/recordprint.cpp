// The records' prints of the report module: what the patient and examination pages show, and the
// patients of the patient table, into their reports.
#include "app/core/define.h"
#include "app/core/settings.h"
#include "app/core/units.h"
#include "app/data/datamodule.h"
#include "app/reports/printfacts.h"
#include "app/pages/examen/examen.h"
#include "app/pages/examen/examenpage.h"
#include "app/pages/patient/patientpage.h"
#include "app/reports/cab.h"
#include "app/reports/print.h"
#include "app/reports/recordreports.h"
#include "app/reports/reportset.h"
#include "app/shell/norvmain.h"
#include "platform/db/table.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>

namespace norv::app {

namespace {

RecordHeaderFacts recordHeader()
{
    RecordHeaderFacts h;
    if (fmCab)
        h.logo = fmCab->Logo();
    h.practice = CurrentPractice().name;
    h.printDate = AppSettings().flag("PrintDate");
    h.today = QDate::currentDate();
    h.dateFormat = ShortDateFormat;
    return h;
}

// A masked edit keeps its separators when empty ("//", ","): that prints as nothing, and a shoe
// size typed without its decimal ("38,") prints as typed.
QString shown(const QLineEdit* edit)
{
    QString text = edit->text().trimmed();
    if (!text.contains(QRegularExpression("[0-9A-Za-z]")))
        return {};
    while (text.endsWith(',') || text.endsWith('.'))
        text.chop(1);
    return text;
}

// The caption of a radio group's item, empty for no choice or an index outside it.
QString itemOf(const TRadioGroup* group, int index)
{
    const QList<QRadioButton*> items = group->findChildren<QRadioButton*>();
    return index >= 0 && index < items.size() ? items[index]->text() : QString();
}

} // namespace

void TF_Print::FillFichePatient(Report& report)
{
    const TPatientPage* page = fmNorvMain->TS_Patient;
    FichePatientFacts f;
    f.header = recordHeader();
    f.nom = page->T_Nom->text();
    f.prenom = page->T_Prenom->text();
    f.adresse = page->T_Adresse->text();
    f.cp = page->T_CP->text();
    f.ville = page->T_Ville->currentText();
    f.telPerso = page->T_TelPrv->text();
    f.telProf = page->T_TelOff->text();
    f.mobile = page->T_Mobile->text();
    f.mail = page->T_Mail->text();
    f.dateNais = shown(page->T_BirthDT);
    f.lieuNais = page->T_LieuNais->text();
    f.sexe = page->T_Sex->currentText();
    f.taille = shown(page->T_Taille);
    f.poids = page->T_Poids->text();
    f.pointure = shown(page->T_Pointure);
    f.profession = page->T_Prof->currentText();
    f.pied = page->T_Pied->currentText();
    f.unitHeight = UnitHeight;
    f.unitWeight = UnitWeight;
    app::FillFichePatient(report, f);
}

void TF_Print::FillExamen(Report& report)
{
    const TfmExamen* form = fmNorvMain->TS_Examen->fmExamen;
    ExamenFacts f;
    f.header = recordHeader();
    if (F_Data) {
        f.nom = F_Data->tPat.asString("NOM");
        f.prenom = F_Data->tPat.asString("PRENOM");
    }
    f.age = form->lExaAge->text();
    f.date = form->T_Date2->text();
    f.intitule = form->T_Intitule2->text();
    f.poids = form->T_Poids2->text();
    f.taille = shown(form->T_Taille2);
    f.pointure = shown(form->T_Pointure2);
    f.unitWeight = UnitWeight;
    f.unitHeight = UnitHeight;
    f.classe = itemOf(form->TRG_Adulte, F_Data && !F_Data->tExa.isEmpty() ? F_Data->tExa.asInteger("Classe") : -1);
    f.prescriber = form->T_Pres->currentText();
    if (F_Data && !F_Data->tExa.isEmpty() && !F_Data->tExa.isNull("PRESCDT"))
        f.prescDate = F_Data->tExa.value("PRESCDT").toDate().toString(ShortDateFormat);
    f.pathology = form->T_Path->currentText();
    f.interrogatoire = form->TM_Interro->toPlainText();
    f.note = form->TM_Note2->toPlainText();
    for (int n = 1; n <= 11; ++n) {
        f.paramCaption[n] = form->labParam[n] ? form->labParam[n]->text() : QStringLiteral("Orthèses");
        f.paramLeft[n] = form->dbCB[n][1] ? form->dbCB[n][1]->currentText() : QString();
        f.paramRight[n] = form->dbCB[n][2] ? form->dbCB[n][2]->currentText() : QString();
    }
    f.paramLeft[11] = (f.paramLeft[11] + ' ' + form->DBEdit12->text()).trimmed();
    const bool sheet = F_Data && F_Data->tBilan.isOpen() && !F_Data->tBilan.isEmpty();
    if (form->T_RGFormule->ItemIndex() >= 0 && sheet)
        f.formule = itemOf(form->T_RGFormule, F_Data->tBilan.asInteger("FORMULES_META"));
    f.autre = form->DB_Autre->text();
    f.detail = form->DB_Detail->toPlainText();
    for (const ExamCheck& c : kExamChecks)
        f.checks.append({c.box, sheet && F_Data->tBilan.asBoolean(c.field)});
    app::FillExamen(report, f);
}

void TF_Print::FillListPatient(Report& report)
{
    ListPatientFacts f;
    f.header = recordHeader();
    f.unitHeight = UnitHeight;
    f.unitWeight = UnitWeight;
    if (F_Data) {
        // The module's own table, with the filter of the one the user sees.
        db::Table patients(F_Data->DB, "Patient.DB");
        patients.setIndexName("Patient_Existant");
        patients.setFilter(F_Data->tPat.filter());
        patients.setFiltered(F_Data->tPat.filtered());
        if (patients.open())
            for (bool more = patients.first(); more; more = patients.next())
                f.patients.append({patients.asString("NOM"), patients.asString("PRENOM"),
                                   patients.value("BIRTHDT").toDate(), patients.asString("SEXE"),
                                   patients.asString("CP"), patients.asString("VILLE"), patients.asString("TELPRV"),
                                   patients.asString("MOBILE"), patients.asString("TAILLE"), patients.asString("POIDS")});
    }
    app::FillListPatient(report, f);
}

void TF_Print::PrintRecord(const QString& name, void (TF_Print::*fill)(Report&))
{
    std::optional<Report> report = MakeReport(name);
    if (!report || !fmNorvMain)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    (this->*fill)(*report);
    QApplication::restoreOverrideCursor();
    Deliver(std::move(*report));
}

} // namespace norv::app
