/*
 * Edits the agenda settings on a working copy. Showing the window copies the live settings into
 * edited_ and fills the widgets from it; OK gathers the widgets back into the copy, puts it in
 * place of the live settings and saves them to the ini path. Cancelling drops the copy, but custom
 * hour ranges are stored as soon as their own window closes. Purposes, states and colours share
 * one index from 0 to 4 across the widgets and the settings.
 */
#include "app/pages/agenda/param.h"

#include "app/core/agendarules.h"
#include "app/core/define.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/data/rdvstore.h"
#include "app/pages/agenda/plagehoraire.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace norv::app {

TfmParam::TfmParam(QWidget* parent) : QDialog(parent), settings_(&AgendaSettings())
{
    setObjectName("fmParam");
    setWindowTitle("Paramètres Agenda");
    auto* layout = new QVBoxLayout(this);
    PC_Page = new QTabWidget(this);
    layout->addWidget(PC_Page);

    auto* tsPlage = new QWidget;
    auto* plage = new QHBoxLayout(tsPlage);
    auto* days = new QVBoxLayout;
    days->addWidget(new QLabel("Jours Travaillés", tsPlage));
    const char* names[] = {"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi"};
    // Index 0 is Monday and 5 is Saturday, the order in which showValues and keepValues pair the
    // boxes with Jours. The object names count from 1.
    for (int d = 0; d < 6; ++d) {
        CheckBox[size_t(d)] = new QCheckBox(names[d], tsPlage);
        CheckBox[size_t(d)]->setObjectName(QString("CheckBox%1").arg(d + 1));
        days->addWidget(CheckBox[size_t(d)]);
    }
    days->addStretch();
    plage->addLayout(days);
    auto* hours = new QFormLayout;
    eStartT = new QLineEdit(tsPlage);
    eStartT->setInputMask("90:00;_");
    eEndT = new QLineEdit(tsPlage);
    eEndT->setInputMask("90:00;_");
    shortD = new QSpinBox(tsPlage);
    shortD->setRange(10, 120);
    longD = new QSpinBox(tsPlage);
    longD->setRange(30, 240);
    Button1 = new QToolButton(tsPlage);
    Button1->setText("Plages horaires personnalisées");
    Label6 = new QLabel(tsPlage);
    Label7 = new QLabel(tsPlage);
    hours->addRow("Début de journée à ", eStartT);
    hours->addRow("Fin de journée à ", eEndT);
    hours->addRow(Button1);
    hours->addRow("Durée Examen Court", shortD);
    hours->addRow("Durée Examen Normal", longD);
    hours->addRow(Label6);
    hours->addRow(Label7);
    plage->addLayout(hours);
    PC_Page->addTab(tsPlage, "Plages Horaires");

    auto* tsPraticien = new QWidget;
    auto* prat = new QHBoxLayout(tsPraticien);
    tvPraticien = new QTreeWidget(tsPraticien);
    tvPraticien->setHeaderHidden(true);
    lNom = new QLabel(tsPraticien);
    CheckBox7 = new QCheckBox("Utilise l'agenda", tsPraticien);
    auto* pv = new QVBoxLayout;
    pv->addWidget(lNom);
    pv->addWidget(CheckBox7);
    pv->addStretch();
    prat->addWidget(tvPraticien);
    prat->addLayout(pv);
    PC_Page->addTab(tsPraticien, "Praticien");

    auto* tsObjet = new QWidget;
    auto* obj = new QGridLayout(tsObjet);
    obj->addWidget(new QLabel("Objets", tsObjet), 0, 0);
    obj->addWidget(new QLabel("Statuts", tsObjet), 0, 2);
    for (int n = 0; n < 5; ++n) {
        eObjet[size_t(n)] = new QLineEdit(tsObjet);
        // The same limit of 32 is applied again in keepValues.
        eObjet[size_t(n)]->setMaxLength(32);
        Shape[size_t(n)] = new QToolButton(tsObjet);
        Shape[size_t(n)]->setFixedSize(24, 24);
        eStatut[size_t(n)] = new QLineEdit(tsObjet);
        obj->addWidget(eObjet[size_t(n)], n + 1, 0);
        obj->addWidget(Shape[size_t(n)], n + 1, 1);
        obj->addWidget(eStatut[size_t(n)], n + 1, 2);
        connect(Shape[size_t(n)], &QToolButton::clicked, this, [this, n] {
            // Cancelling the colour dialog returns an invalid colour, and the old one stays. A new
            // colour waits in colours_ until OK.
            const QColor c = QColorDialog::getColor(BgrToColor(colours_[size_t(n)]), this);
            if (c.isValid())
                setShape(n, ColorToBgr(c));
        });
    }
    chkAffActe = new QCheckBox("Afficher l'objet du rendez-vous dans l'agenda", tsObjet);
    cbRdv = new QCheckBox("Afficher les rendez-vous du jour sur la page d'accueil", tsObjet);
    obj->addWidget(chkAffActe, 6, 0, 1, 3);
    obj->addWidget(cbRdv, 7, 0, 1, 3);
    PC_Page->addTab(tsObjet, "Objets et statuts");

    auto* buttons = new QHBoxLayout;
    auto* nOk = new QPushButton("&Ok", this);
    auto* nCancel = new QPushButton("&Annuler", this);
    buttons->addStretch();
    buttons->addWidget(nOk);
    buttons->addWidget(nCancel);
    layout->addLayout(buttons);
    connect(nOk, &QPushButton::clicked, this, &TfmParam::nOkClick);
    connect(nCancel, &QPushButton::clicked, this, [this] { done(2); });
    for (QLineEdit* e : {eStartT, eEndT})
        connect(e, &QLineEdit::textChanged, this, &TfmParam::UpdateDayCounts);
    for (QSpinBox* s : {shortD, longD})
        connect(s, &QSpinBox::valueChanged, this, &TfmParam::UpdateDayCounts);
    connect(Button1, &QToolButton::clicked, this, &TfmParam::Button1Click);
    connect(tvPraticien, &QTreeWidget::currentItemChanged, this, &TfmParam::tvPraticienClick);
    // Listens to clicked rather than toggled because tvPraticienClick calls setChecked whenever
    // the selection moves, and that must not count as an edit.
    connect(CheckBox7, &QCheckBox::clicked, this, [this](bool on) {
        const int i = tvPraticien->indexOfTopLevelItem(tvPraticien->currentItem());
        if (i < 0 || i >= int(edited_.Praticiens.size()))
            return;
        edited_.Praticiens[size_t(i)].UsesAgenda = on;
        practitionersChanged_ = true;
    });
    resize(594, 478);
    ApplyFormStyle(this);
}

// Call it before ShowModal, which fills the widgets from these settings. Null goes back to the
// shared settings, and an empty path means SettingsPath() when saving. The object is not owned and
// must outlive its use here.
void TfmParam::SetSettings(TAgendaSettings* settings, const QString& iniPath)
{
    settings_ = settings ? settings : &AgendaSettings();
    iniPath_ = iniPath;
}

// Refreshes the practitioners in the live settings, not in edited_. Run it before the window is
// shown: a list loaded later would not appear, and OK would replace it with the older copy.
void TfmParam::LoadPraticiens()
{
    if (!F_Data)
        return;
    TRdvStore store(F_Data->DB);
    TUserInfo admin;
    // The key -1 marks an administrator not found: if it is still negative after the query,
    // SetPractitioners gets null instead.
    admin.PK_USE = -1;
    std::vector<TUserInfo> users = store.Users(&admin);
    settings_->SetPractitioners(std::move(users), admin.PK_USE >= 0 ? &admin : nullptr);
}

// Keeps the stored colour and the button in step. keepValues reads colours_, so a colour set on
// the button alone would be lost.
void TfmParam::setShape(int n, unsigned colour)
{
    colours_[size_t(n)] = colour;
    Shape[size_t(n)]->setStyleSheet(QString("background-color: %1").arg(BgrToColor(colour).name()));
}

void TfmParam::showValues()
{
    // The copy comes first, as everything below reads it, including the handlers that run while
    // the widgets are being filled.
    edited_ = *settings_;
    for (int d = 0; d < 6; ++d)
        CheckBox[size_t(d)]->setChecked(edited_.Jours[size_t(d)]);
    eStartT->setText(edited_.DebutJ);
    eEndT->setText(edited_.FinJ);
    // The spin boxes clamp what they are given: a stored short length of 5 shows as 10, and OK
    // then keeps 10.
    shortD->setValue(edited_.ExamCourt);
    longD->setValue(edited_.ExamLong);
    chkAffActe->setChecked(edited_.AffActe);
    cbRdv->setChecked(edited_.CbRdv);
    for (int n = 0; n < 5; ++n) {
        eObjet[size_t(n)]->setText(edited_.ObjetNames[size_t(n)]);
        eStatut[size_t(n)]->setText(edited_.StatutNames[size_t(n)]);
        setShape(n, edited_.ObjetColors[size_t(n)]);
    }
    tvPraticien->clear();
    // Tree rows follow Praticiens one for one, so a row's position serves as the index into that
    // vector.
    for (const TUserInfo& u : edited_.Praticiens)
        tvPraticien->addTopLevelItem(new QTreeWidgetItem(QStringList{u.NOM}));
    if (tvPraticien->topLevelItemCount() > 0)
        tvPraticien->setCurrentItem(tvPraticien->topLevelItem(0));
    // With no practitioners no row is made current, so this direct call makes sure the name is
    // emptied and the box disabled.
    tvPraticienClick();
    practitionersChanged_ = false;
    PC_Page->setCurrentIndex(0);
    UpdateDayCounts();
}

void TfmParam::tvPraticienClick()
{
    const int i = tvPraticien->indexOfTopLevelItem(tvPraticien->currentItem());
    // Guards each access to Praticiens below: without a current row the position is -1.
    const bool any = i >= 0 && i < int(edited_.Praticiens.size());
    lNom->setText(any ? edited_.Praticiens[size_t(i)].NOM : QString());
    CheckBox7->setChecked(any && edited_.Praticiens[size_t(i)].UsesAgenda);
    CheckBox7->setEnabled(any);
}

// Gathers the widgets into edited_. The practitioners' boxes and the custom ranges are not read
// here, because their handlers have already written them to the copy.
void TfmParam::keepValues()
{
    for (int d = 0; d < 6; ++d)
        edited_.Jours[size_t(d)] = CheckBox[size_t(d)]->isChecked();
    edited_.DebutJ = eStartT->text();
    edited_.FinJ = eEndT->text();
    edited_.ExamCourt = shortD->value();
    edited_.ExamLong = longD->value();
    edited_.AffActe = chkAffActe->isChecked();
    edited_.CbRdv = cbRdv->isChecked();
    for (int n = 0; n < 5; ++n) {
        // An emptied name keeps the built-in one, as a missing key does.
        const QString name = eObjet[size_t(n)]->text().trimmed();
        // A name made only of spaces is trimmed to nothing and falls back too. The cut to 32 also
        // covers the built-in name; the states have no such limit.
        edited_.ObjetNames[size_t(n)] = (name.isEmpty() ? TAgendaSettings::BuiltInPurposes()[size_t(n)] : name).left(32);
        const QString state = eStatut[size_t(n)]->text().trimmed();
        edited_.StatutNames[size_t(n)] = state.isEmpty() ? TAgendaSettings::BuiltInStates()[size_t(n)] : state;
        edited_.ObjetColors[size_t(n)] = colours_[size_t(n)];
    }
}

void TfmParam::UpdateDayCounts()
{
    // The mask's blanks are dropped from text(), so a half-typed "08:3" has 4 characters and the
    // counts stay as they were until both times are complete. The size tests come first because
    // [4] needs five characters.
    if (eStartT->text().size() < 5 || eEndT->text().size() < 5 || eStartT->text()[4] == ' ' || eEndT->text()[4] == ' ')
        return;
    Label6->setText(TAgendaSettings::ShortCount(eStartT->text(), eEndT->text(), shortD->value()));
    Label7->setText(TAgendaSettings::LongCount(eStartT->text(), eEndT->text(), longD->value()));
}

void TfmParam::Button1Click()
{
    // The ranges window writes the ranges when it closes, whatever closed it.
    TfmPlageHoraire ranges(*settings_, [this] {
        // The ranges are already in the live settings here, so they are saved and then copied into
        // edited_. Without that copy, OK would put the old ranges back over the new ones.
        settings_->SaveRanges(iniPath_.isEmpty() ? SettingsPath() : iniPath_);
        edited_.PlageActive = settings_->PlageActive;
        edited_.Ranges = settings_->Ranges;
    }, this);
    ranges.ShowModal();
}

void TfmParam::nOkClick()
{
    // The order matters: the widgets go into the copy, the copy into the live settings, and Save
    // then writes those.
    keepValues();
    *settings_ = edited_;
    const QString path = iniPath_.isEmpty() ? SettingsPath() : iniPath_;
    // A failed save is reported, but the new settings stay in force in memory and the window still
    // closes with 1.
    if (!settings_->Save(path))
        ui::messageBox(QString("Les paramètres de l'agenda n'ont pas pu être enregistrés dans %1").arg(path), {},
                       ui::Buttons::Ok, ui::Icon::Error);
    done(1);
}

int TfmParam::ShowModal()
{
    // Filled again at each showing, so that edits from a cancelled one do not come back.
    showValues();
    if (ui::hasScreen())
        return exec();
    setResult(2);
    if (Driver)
        Driver(*this);
    // A result of 0, as reject() leaves it, is reported as 2, the same value the cancel button
    // gives.
    return result() == 0 ? 2 : result();
}

} // namespace norv::app
