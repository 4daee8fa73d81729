/*
 * Runs the dialog that edits one appointment against TRdvStore. Prepare records what the caller
 * wants, ShowModal has prepareShow load the lists and the stored row into the widgets, and
 * btOkClick checks the entries, writes the patient and the appointment, and ends the dialog with
 * one of the Answer values. Store must be set before ShowModal, or it answers kCancel at once.
 * key_ tells a new appointment (-1) from a stored one, patientKey_ and newPatient_ say whose it
 * is, and opened_ lets Ok act only between a successful prepareShow and the close.
 */
#include "app/pages/agenda/rdv.h"

#include "app/core/theme.h"
#include "app/pages/agenda/agendagrid.h"
#include "app/pages/agenda/rech.h"
#include "app/widgets/radiogroup.h"
#include "platform/ui/msgbox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace norv::app {

namespace {
QLineEdit* edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

void setItems(TRadioGroup* group, const std::array<QString, 5>& names)
{
    // Names go to the buttons in the order findChildren returns them, and the loop stops at the
    // shorter of the two lists.
    const auto buttons = group->findChildren<QRadioButton*>();
    for (int i = 0; i < int(buttons.size()) && i < 5; ++i)
        buttons[i]->setText(names[size_t(i)]);
}
} // namespace

TfmRdv::TfmRdv(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmRdv");
    setWindowTitle("Rendez-vous");
    auto* layout = new QVBoxLayout(this);

    auto* patient = new QGroupBox("Patient", this);
    auto* pf = new QFormLayout(patient);
    eNom = edit(patient, "eNom");
    ePrenom = edit(patient, "ePrenom");
    eAdresse = edit(patient, "eAdresse");
    eCP = edit(patient, "eCP");
    eVille = edit(patient, "eVille");
    eTelFixe = edit(patient, "eTelFixe");
    eTelMobile = edit(patient, "eTelMobile");
    pf->addRow("Nom", eNom);
    pf->addRow("Prénom", ePrenom);
    pf->addRow("Adresse", eAdresse);
    pf->addRow("Code postal", eCP);
    pf->addRow("Ville", eVille);
    pf->addRow("Téléphone fixe", eTelFixe);
    pf->addRow("Téléphone mobile", eTelMobile);
    auto* pb = new QHBoxLayout;
    btFind = new QPushButton("&Rechercher", patient);
    btNew = new QPushButton("&Nouveau", patient);
    pb->addWidget(btFind);
    pb->addWidget(btNew);
    pf->addRow(pb);
    layout->addWidget(patient);

    auto* rdv = new QGroupBox("Rendez-vous", this);
    auto* rf = new QGridLayout(rdv);
    eDate = edit(rdv, "eDate");
    eDate->setEnabled(false);
    eTime = edit(rdv, "eTime");
    eTime->setEnabled(false);
    DBLuser = new QComboBox(rdv);
    DBLuser->setObjectName("DBLuser");
    cbDuree = new QComboBox(rdv);
    cbDuree->setObjectName("cbDuree");
    // Item 0 is the short length and item 1 the long one, which SetLength and cbDureeChange rely
    // on; prepareShow rewrites both texts with the lengths from the settings.
    cbDuree->addItems({"Exam court (30 mn)", "Exam long (60 mn)"});
    eDuree = edit(rdv, "eDuree");
    eDuree->setReadOnly(true);
    udDuree = new QSpinBox(rdv);
    udDuree->setObjectName("udDuree");
    udDuree->setRange(kMinRdvLength, kMaxRdvLength);
    udDuree->setSingleStep(5);
    rf->addWidget(new QLabel("Date", rdv), 0, 0);
    rf->addWidget(eDate, 0, 1);
    rf->addWidget(new QLabel("Heure", rdv), 0, 2);
    rf->addWidget(eTime, 0, 3);
    rf->addWidget(new QLabel("Praticien", rdv), 1, 0);
    rf->addWidget(DBLuser, 1, 1, 1, 3);
    rf->addWidget(new QLabel("Durée", rdv), 2, 0);
    rf->addWidget(cbDuree, 2, 1);
    rf->addWidget(eDuree, 2, 2);
    rf->addWidget(udDuree, 2, 3);
    layout->addWidget(rdv);

    auto* groups = new QHBoxLayout;
    rgLieu = new TRadioGroup("Lieu", {"Cabinet", "Extérieur"}, this);
    rgObjet = new TRadioGroup("Objet", {TAgendaSettings::BuiltInPurposes().begin(), TAgendaSettings::BuiltInPurposes().end()}, this);
    rgStatut = new TRadioGroup("Statut", {TAgendaSettings::BuiltInStates().begin(), TAgendaSettings::BuiltInStates().end()}, this);
    groups->addWidget(rgLieu);
    groups->addWidget(rgObjet);
    groups->addWidget(rgStatut);
    layout->addLayout(groups);

    lDate = new QLabel(this);
    lInfo = new QLabel(this);
    lDate->hide();
    lInfo->hide();
    layout->addWidget(lDate);
    layout->addWidget(lInfo);

    auto* buttons = new QHBoxLayout;
    btOk = new QPushButton("&Ok", this);
    bCancel = new QPushButton("&Annuler", this);
    btExam = new QPushButton("&Examen", this);
    buttons->addWidget(btExam);
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(bCancel);
    layout->addLayout(buttons);

    connect(btOk, &QPushButton::clicked, this, [this] { btOkClick(0); });
    connect(bCancel, &QPushButton::clicked, this, [this] { btOkClick(1); });
    connect(btExam, &QPushButton::clicked, this, [this] { btOkClick(3); });
    connect(btFind, &QPushButton::clicked, this, &TfmRdv::btFindClick);
    connect(btNew, &QPushButton::clicked, this, &TfmRdv::btNewClick);
    // activated fires on a user's choice only, so the setCurrentIndex calls in SetLength do not
    // come back through cbDureeChange.
    connect(cbDuree, &QComboBox::activated, this, &TfmRdv::cbDureeChange);
    connect(udDuree, &QSpinBox::valueChanged, this, &TfmRdv::SetLength);
    ApplyFormStyle(this);
}

// Only records the call and fills the two hidden labels; the fields are loaded by prepareShow when
// the dialog is shown.
void TfmRdv::Prepare(int key, int practitionerKey, const QTime& time, const QDate& date, int row, int column)
{
    key_ = key;
    practitioner_ = practitionerKey;
    time_ = time;
    date_ = date;
    row_ = row;
    column_ = column;
    lDate->setText(QString("Date %1 - %2 - User %3").arg(date.toString("dd/MM/yyyy"), time.toString("HH:mm")).arg(practitionerKey));
    lInfo->setText(key < 0 ? QString("Nouveau rdv") : QString("Modif rdv %1").arg(key));
}

void TfmRdv::SetPatientReadOnly(bool on)
{
    for (QLineEdit* e : {eNom, ePrenom, eAdresse, eCP, eVille, eTelFixe, eTelMobile})
        e->setReadOnly(on);
}

void TfmRdv::SetPatient(int key)
{
    patientKey_ = key;
    newPatient_ = false;
    fillPatient();
}

void TfmRdv::fillPatient()
{
    // With no store, a key of 0 or a key the store does not know, the fields are filled from an
    // empty patient, which blanks them.
    const std::optional<TRdvPatient> p = Store && patientKey_ > 0 ? Store->Patient(patientKey_) : std::nullopt;
    const TRdvPatient none;
    const TRdvPatient& v = p ? *p : none;
    eNom->setText(v.Nom);
    ePrenom->setText(v.Prenom);
    eAdresse->setText(v.Adresse);
    eCP->setText(v.CP);
    eVille->setText(v.Ville);
    eTelFixe->setText(v.TelFixe);
    eTelMobile->setText(v.TelMobile);
    SetPatientReadOnly(true);
}

void TfmRdv::SetLength(int minutes)
{
    // A different value goes to the spin box first; its valueChanged signal calls this method
    // again with the two equal, and that second pass updates the combo and the text. Setting 45
    // over 30 therefore runs twice.
    if (udDuree->value() != minutes) {
        udDuree->setValue(minutes);
        return;
    }
    const int shortLength = Settings ? Settings->ExamCourt : 30;
    const int longLength = Settings ? Settings->ExamLong : 60;
    // With lengths of 30 and 60, a value of 45 greys the combo and leaves its item as it was;
    // going back to 30 or 60 on the spin box enables it again.
    cbDuree->setEnabled(minutes == shortLength || minutes == longLength);
    if (minutes == shortLength)
        cbDuree->setCurrentIndex(0);
    else if (minutes == longLength)
        cbDuree->setCurrentIndex(1);
    eDuree->setText(MinutesText(minutes));
}

void TfmRdv::cbDureeChange()
{
    const int shortLength = Settings ? Settings->ExamCourt : 30;
    const int longLength = Settings ? Settings->ExamLong : 60;
    SetLength(cbDuree->currentIndex() == 0 ? shortLength : longLength);
}

bool TfmRdv::prepareShow()
{
    // Cleared first, so that a failed load leaves Ok without effect.
    opened_ = false;
    newPatient_ = false;
    if (!Store)
        return false;
    const TAgendaSettings& s = Settings ? *Settings : AgendaSettings();
    cbDuree->setItemText(0, QString("Exam court (%1 mn)").arg(s.ExamCourt));
    cbDuree->setItemText(1, QString("Exam long (%1 mn)").arg(s.ExamLong));
    setItems(rgObjet, s.ObjetNames);
    setItems(rgStatut, s.StatutNames);
    DBLuser->clear();
    // The practitioner's key travels as item data: it is looked up below to select the user and
    // read back by btOkClick.
    for (const TUserInfo& u : Store->Users())
        DBLuser->addItem(u.NOM, u.PK_USE);
    int user = practitioner_;
    if (key_ != -1) {
        const std::optional<TRdvRow> row = Store->Get(key_);
        if (!row) {
            ui::messageBox("Erreur : enregistrement non trouvé !", {}, ui::Buttons::Ok, ui::Icon::Error);
            return false;
        }
        user = row->FkUse;
        eDate->setText(row->Date.toString("dd/MM/yyyy"));
        // Cuts a stored 09:30:00 to 09:30.
        eTime->setText(row->Heure.left(5));
        rgLieu->SetItemIndex(row->Lieu);
        rgObjet->SetItemIndex(row->Purpose());
        rgStatut->SetItemIndex(row->Statut);
        SetLength(std::clamp(row->Duree, kMinRdvLength, kMaxRdvLength));
        const int slot = s.Slot();
        // The old length cut down to whole slots, so 50 minutes on 15-minute slots gives 45;
        // IsSlotFree hands it to the grid with the new length. A slot of 0 would divide by zero,
        // hence the test. A new appointment uses -1.
        oldExtent_ = slot > 0 ? row->Duree / slot * slot : 0;
        SetPatient(row->FkPat);
    } else {
        eDate->setText(date_.toString("dd/MM/yyyy"));
        eTime->setText(time_.toString("HH:mm"));
        rgLieu->SetItemIndex(0);
        rgObjet->SetItemIndex(0);
        rgStatut->SetItemIndex(0);
        cbDuree->setCurrentIndex(0);
        SetLength(std::clamp(s.ExamCourt, kMinRdvLength, kMaxRdvLength));
        oldExtent_ = -1;
        // A new appointment holds nobody until a patient is picked or entered.
        SetPatient(0);
    }
    // findData gives -1 for a practitioner who is not in the list; the first one is then selected.
    DBLuser->setCurrentIndex(std::max(DBLuser->findData(user), 0));
    opened_ = true;
    return true;
}

int TfmRdv::ShowModal()
{
    if (!prepareShow())
        return kCancel;
    if (ui::hasScreen())
        return exec();
    // Set before the Driver runs, so that one that closes nothing answers Annuler; a plain reject
    // leaves 0, which is also turned into kCancel.
    setResult(kCancel);
    if (Driver)
        Driver(*this);
    return result() == 0 ? kCancel : result();
}

bool TfmRdv::IsSlotFree() const
{
    // Opened outside the grid there is no cell to test from, so any length passes.
    if (!Grid || row_ < 0 || column_ < 0)
        return true;
    return Grid->IsSlotFree(column_, row_, udDuree->value(), oldExtent_);
}

void TfmRdv::btFindClick()
{
    if (!Store)
        return;
    TfmRech pick(this);
    pick.SetPatients(Store->Patients(), patientKey_);
    // Annuler keeps the patient the editor had.
    if (pick.ShowModal() == 1 && pick.Chosen() > 0)
        SetPatient(pick.Chosen());
}

void TfmRdv::btNewClick()
{
    // Nothing is stored yet: the patient is added by btOkClick, and until then the key stays 0.
    patientKey_ = 0;
    newPatient_ = true;
    for (QLineEdit* e : {eNom, ePrenom, eAdresse, eCP, eVille, eTelFixe, eTelMobile})
        e->clear();
    SetPatientReadOnly(false);
    eNom->setFocus();
}

void TfmRdv::btOkClick(int tag)
{
    // Annuler and Examen close without any check or write.
    if (tag == 1 || tag == 3) {
        opened_ = false;
        done(tag == 1 ? kCancel : kExamen);
        return;
    }
    if (!opened_ || !Store)
        return;
    const int purpose = std::max(rgObjet->ItemIndex(), 0);
    if (!IsSlotFree()) {
        ui::messageBox("Le créneau n'est pas disponible sur cette durée", {}, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    if (newPatient_ && eNom->text().trimmed().isEmpty()) {
        ui::messageBox("Saisissez le nom du nouveau patient", {}, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    // Purpose 4 is the one that may be saved without a patient.
    if (!newPatient_ && patientKey_ <= 0 && purpose != 4) {
        ui::messageBox("Choisissez un patient (Rechercher) ou créez-en un (Nouveau)", {}, ui::Buttons::Ok,
                       ui::Icon::Warning);
        return;
    }
    int patient = patientKey_;
    if (newPatient_) {
        patient = Store->AddPatient({0, eNom->text().trimmed(), ePrenom->text().trimmed(), eAdresse->text(), eCP->text(),
                                     eVille->text(), eTelFixe->text(), eTelMobile->text()});
        if (patient < 0) {
            ui::messageBox("Erreur : le patient n'a pas pu être enregistré\n" + Store->LastError(), {}, ui::Buttons::Ok,
                           ui::Icon::Error);
            return;
        }
        // Clears newPatient_ as well, so that pressing Ok again after a failed appointment write
        // does not add the same patient twice.
        SetPatient(patient);
    }
    TRdvRow row;
    if (key_ != -1) {
        // Read again rather than rebuilt, so that the stored date, time and any field this dialog
        // does not set are written back unchanged.
        const std::optional<TRdvRow> stored = Store->Get(key_);
        if (!stored) {
            ui::messageBox("Erreur : enregistrement non trouvé !", {}, ui::Buttons::Ok, ui::Icon::Error);
            return;
        }
        row = *stored;
    } else {
        row.Date = date_;
        row.Heure = time_.toString("HH:mm:ss");
    }
    row.FkPat = patient;
    // An empty practitioner list has no item data; the practitioner given to Prepare is then used.
    row.FkUse = DBLuser->currentData().isValid() ? DBLuser->currentData().toInt() : practitioner_;
    row.Duree = udDuree->value();
    // A negative index is stored as 0.
    row.Lieu = std::max(rgLieu->ItemIndex(), 0);
    row.Objet = purpose;
    row.Statut = std::max(rgStatut->ItemIndex(), 0);
    // Insert returns the new key, negative on failure; keeping it in key_ lets the caller read it
    // through Key().
    const bool ok = key_ != -1 ? Store->Update(row) : (key_ = Store->Insert(row)) >= 0;
    if (!ok) {
        ui::messageBox("Erreur : le rendez-vous n'a pas pu être enregistré\n" + Store->LastError(), {},
                       ui::Buttons::Ok, ui::Icon::Error);
        return;
    }
    opened_ = false;
    done(kOk);
}

} // namespace norv::app
