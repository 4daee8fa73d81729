/*
 * Builds the patient form, binds its fields to the patient table and switches it between browsing
 * and editing. The enabled state of the OK button is the page's edit flag: EditMode and Editing
 * read it, SetEditMode changes it. Field exits, double clicks and right clicks are caught in
 * eventFilter and leave as signals, most of which TPatientCommands answers once a context is
 * attached. Positions are set at scale in the constructor, and Relayout later fits the widths to
 * the window.
 */
#include "app/pages/patient/patientpage.h"

#include "app/core/context.h"
#include "app/core/define.h"
#include "app/core/uiscale.h"
#include "app/data/combofill.h"
#include "app/data/datamodule.h"
#include "app/editors/refeditor.h"
#include "app/models/fieldbinder.h"
#include "app/pages/masks.h"
#include "app/pages/patient/patientcommands.h"
#include "app/pages/patient/patientlayout.h"
#include "app/reports/recordprint.h"
#include "app/widgets/designpanel.h"
#include "app/widgets/toolpanel.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>
#include <QEvent>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace norv::app {

namespace {
// A row of a record panel: its label and its field, at design positions.
struct Rows {
    QWidget* panel;
    double scale;
    // A label is 92 wide at scale 1: from 8 it ends at 100, just short of the fields at 104.
    int labelWidth = 96;

    // Rows are 30 apart and 24 high: row 8 starts at 248 and ends at 272, inside the 286 of the
    // identity panel.
    int y(int row) const { return Scaled(8 + row * 30, scale); }
    QLabel* label(int row, const char* name, const QString& caption, int left = 8) const
    {
        auto* l = new QLabel(caption, panel);
        l->setObjectName(name);
        l->setGeometry(Scaled(left, scale), y(row), Scaled(labelWidth - 4, scale), Scaled(24, scale));
        return l;
    }
    // Creates the field as a child of the panel, which owns it; the object name is also set here.
    template <class T>
    T* field(int row, const char* name, int left = 104, int width = 200) const
    {
        auto* f = new T(panel);
        f->setObjectName(name);
        f->setGeometry(Scaled(left, scale), y(row), Scaled(width, scale), Scaled(24, scale));
        f->setEnabled(false); // browse mode until a record is edited
        return f;
    }
};

// A very narrow window can give a negative width, which is taken as zero.
void setWidth(QWidget* w, int width) { w->resize(std::max(0, width), w->height()); }
} // namespace

// `patients` may be null: the page is then built complete but no field is bound. Layout comes
// first, then masks, event filters and binding.
TPatientPage::TPatientPage(db::Table* patients, double s, QWidget* parent) : TPage("TS_Patient", "Patient", parent)
{
    TB_Patient = new TToolPanel("TB_Patient", s);
    B_Pat_New = TB_Patient->AddButton("B_Pat_New", "Nouveau", "Nouveau");
    B_Pat_Modif = TB_Patient->AddButton("B_Pat_Modif", "Modifier", "Modifier");
    B_Pat_OK = TB_Patient->AddButton("B_Pat_OK", "Valider", "Valider");
    B_Pat_Cancel = TB_Patient->AddButton("B_Pat_Cancel", "Annuler", "Annuler");
    B_Pat_Del = TB_Patient->AddButton("B_Pat_Del", "Supprimer", "Supprimer");
    B_Pat_Load = TB_Patient->AddButton("B_Pat_Load", "Recherche", "Recherche");
    B_Pat_Print = TB_Patient->AddButton("B_Pat_Print", "Imprimer", "Imprimer la fiche de ce patient");
    B_ListPat_Print = TB_Patient->AddButton("B_ListPat_Print", "Liste", "Imprimer la liste des patients");
    // Starts the page in browse mode, since this button's state is what EditMode reads.
    B_Pat_OK->setEnabled(false);
    B_Pat_Cancel->setEnabled(false);
    auto* area = new QWidget;
    area->setObjectName("PatientArea");
    Layout()->addWidget(TB_Patient);
    // Stretch 1 against the 0 of EndLayout gives the area all the height the tool panel leaves.
    Layout()->addWidget(area, 1);

    // Identity and notes on the left, address and body measures on the right; the window's
    // resizing sets the widths.
    P_Pat1 = DesignPanel(area, "P_Pat1", s, 8, 8, 540, 286);
    P_Pat2 = DesignPanel(area, "P_Pat2", s, 8, 302, 540, 160);
    P_Pat3 = DesignPanel(area, "P_Pat3", s, 564, 8, 540, 164);
    P_Pat4 = DesignPanel(area, "P_Pat4", s, 564, 180, 540, 104);

    const Rows id{P_Pat1, s};
    T_NO = id.field<QLineEdit>(0, "T_NO", 440, 92);
    lPatDossier = id.label(0, "lPatDossier", "N° dossier", 340);
    lPatDossier->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    id.label(1, "lPatUse", "Utilisateur");
    T_Pat_Use = id.field<QComboBox>(1, "T_Pat_Use");
    T_Pat_Use->setEditable(true); // shows the author's name; never changed here
    id.label(2, "lPatNom", "Nom");
    T_Nom = id.field<QLineEdit>(2, "T_Nom");
    id.label(3, "lPatPrenom", "Prénom");
    T_Prenom = id.field<QLineEdit>(3, "T_Prenom");
    id.label(4, "lPatDateNais", "Né(e) le");
    T_BirthDT = id.field<QLineEdit>(4, "T_BirthDT", 104, 110);
    lPatAge = id.label(4, "lPatAge", QString(), 230);
    id.label(5, "lPatLieuNais", "Lieu de nais.");
    T_LieuNais = id.field<QLineEdit>(5, "T_LieuNais");
    id.label(6, "lPatProf", "Profession");
    T_Prof = id.field<QComboBox>(6, "T_Prof");
    T_Prof->setEditable(true);
    id.label(7, "lPatPied", "Pied");
    T_Pied = id.field<QComboBox>(7, "T_Pied");
    T_Pied->addItems({"Droit", "Gauche"});
    id.label(8, "lPatSexe", "Sexe");
    T_Sex = id.field<QComboBox>(8, "T_Sex", 104, 60);
    T_Sex->addItems({"M", "F"});

    TM_Note = new QPlainTextEdit(P_Pat2);
    TM_Note->setObjectName("TM_Note");
    // Read-only rather than disabled, so long notes can still be scrolled and selected while
    // browsing.
    TM_Note->setReadOnly(true);
    TM_Note->setGeometry(Scaled(8, s), Scaled(8, s), Scaled(524, s), Scaled(144, s));

    const Rows address{P_Pat3, s};
    address.label(0, "lPatAdresse", "Adresse");
    T_Adresse = address.field<QLineEdit>(1, "T_Adresse", 8, 524);
    address.label(2, "lPatVille", "CP / Ville");
    T_CP = address.field<QLineEdit>(2, "T_CP", 104, 80);
    T_Ville = address.field<QComboBox>(2, "T_Ville", 190, 342);
    T_Ville->setEditable(true);
    address.label(3, "lPatTel", "Téléphone");
    T_TelPrv = address.field<QLineEdit>(3, "T_TelPrv", 104, 150);
    address.label(3, "lPatBureau", "Professionnel", 270);
    T_TelOff = address.field<QLineEdit>(3, "T_TelOff", 366, 166);
    address.label(4, "lPatMobile", "Mobile");
    T_Mobile = address.field<QLineEdit>(4, "T_Mobile", 104, 150);
    address.label(4, "lPatMail", "Mail", 270);
    T_Mail = address.field<QLineEdit>(4, "T_Mail", 366, 166);

    const Rows body{P_Pat4, s};
    body.label(0, "lPatPoids", "Poids");
    T_Poids = body.field<QLineEdit>(0, "T_Poids", 104, 80);
    // Empty until UnitsChanged fills in the unit; the height label below works the same way.
    lPatKG = body.label(0, "lPatKG", QString(), 190);
    body.label(1, "lPatTaille", "Taille");
    T_Taille = body.field<QLineEdit>(1, "T_Taille", 104, 80);
    lPatm = body.label(1, "lPatm", QString(), 190);
    body.label(2, "lPatPointure", "Pointure");
    T_Pointure = body.field<QLineEdit>(2, "T_Pointure", 104, 80);
    lWeight = body.label(3, "lWeight", QString(), 8);
    // Widened to the panel, because the warning ShowPatient puts here is longer than a caption.
    lWeight->resize(Scaled(524, s), lWeight->height());
    lWeight->setStyleSheet("color: red; font-weight: bold");
    // DateMask returns an empty mask for formats of varying length, which leaves the field
    // unmasked.
    T_BirthDT->setInputMask(DateMask(ShortDateFormat));
    T_Taille->setInputMask(kHeightMask);
    T_Pointure->setInputMask(kShoeMask);
    for (QLineEdit* masked : {T_BirthDT, T_Taille, T_Pointure})
        StartTypingAtFirstBlank(masked);
    EndLayout();
    // Both objects of the editable combo are watched: the combo for the loss of focus, its line
    // edit for the double click, which arrives there.
    T_Prof->installEventFilter(this);
    T_Prof->lineEdit()->installEventFilter(this); // a double click opens the professions editor
    T_CP->installEventFilter(this);
    T_Ville->installEventFilter(this);
    T_BirthDT->installEventFilter(this);
    T_Pied->installEventFilter(this);
    B_Pat_Print->installEventFilter(this);
    PopPatient = new QMenu(this);
    PopPatient->setObjectName("PopPatient");
    PopCopyClip = PopPatient->addAction("Copier dans le presse papier");
    PopCopyClip->setObjectName("PopCopyClip");
    area->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request gives a position inside the area, while the menu needs one on the screen.
    connect(area, &QWidget::customContextMenuRequested, this,
            [this, area](const QPoint& at) { PopPatient->popup(area->mapToGlobal(at)); });

    if (patients) {
        binder_ = std::make_unique<TFieldBinder>(*patients, &ShortDateFormat);
        // The profession and the author are missing here because the row refers to them by key;
        // ShowPatient sets their names instead.
        const struct {
            QLineEdit* edit;
            const char* field;
        } edits[] = {{T_NO, "DOSSIER"},       {T_Nom, "NOM"},         {T_Prenom, "PRENOM"},
                     {T_BirthDT, "BIRTHDT"},  {T_LieuNais, "BIRTHPLACE"}, {T_Adresse, "ADRESSE"}, {T_CP, "CP"},
                     {T_Poids, "POIDS"},      {T_Taille, "TAILLE"},   {T_Pointure, "POINTURE"},
                     {T_TelPrv, "TELPRV"},    {T_TelOff, "TELOFF"},   {T_Mobile, "MOBILE"},
                     {T_Mail, "MAIL"}};
        for (const auto& e : edits)
            binder_->Bind(e.edit, e.field);
        binder_->Bind(T_Ville, "VILLE");
        binder_->Bind(T_Pied, "PIED");
        binder_->Bind(T_Sex, "SEXE");
        binder_->Bind(TM_Note, "NOTE");
    }
}

// Defined here, where TFieldBinder and TPatientCommands are complete types, as the unique_ptr
// members need for deletion.
TPatientPage::~TPatientPage() = default;

// Turns the commands over: while editing, only OK and Cancel stay enabled, so no other record
// command can start.
void TPatientPage::SetEditMode(bool on)
{
    for (QToolButton* b : {B_Pat_New, B_Pat_Modif, B_Pat_Del, B_Pat_Load, B_Pat_Print, B_ListPat_Print})
        b->setEnabled(!on);
    B_Pat_OK->setEnabled(on);
    B_Pat_Cancel->setEnabled(on);
    // The profession is not bound to the table, so it is enabled by hand.
    T_Prof->setEnabled(on);
    // Valider's refusal speaks of the fields in colour: those it requires.
    for (QLineEdit* field : MandatoryFields()) {
        QPalette palette = field->palette();
        // When editing ends, the colour comes from the application's palette for this kind of
        // widget, not from a remembered value.
        const QColor base = on ? kMandatoryColour : QApplication::palette(field).color(QPalette::Active, QPalette::Base);
        palette.setColor(QPalette::Active, QPalette::Base, base);
        // Without the inactive group the colour would change as soon as the window lost the focus.
        palette.setColor(QPalette::Inactive, QPalette::Base, base);
        field->setPalette(palette);
    }
}

// Modify, delete and print need a patient. During an edit the call does nothing, or it would
// enable buttons that SetEditMode has just disabled.
void TPatientPage::SetRecordButtons(bool hasPatient)
{
    if (EditMode())
        return;
    for (QToolButton* b : {B_Pat_Modif, B_Pat_Del, B_Pat_Print})
        b->setEnabled(hasPatient);
}

QList<QLineEdit*> TPatientPage::MandatoryFields() const
{
    // The compact edition requires the two names; the others add weight, shoe size, height and
    // birth date.
    if (EditionState == kVariantCompact) // names only
        return {T_Nom, T_Prenom};
    return {T_Nom, T_Prenom, T_Poids, T_Pointure, T_Taille, T_BirthDT};
}

bool TPatientPage::EditMode() const { return B_Pat_OK->isEnabled(); }

// Receives what the data module worked out for the current patient. The bound fields are refreshed
// only outside an edit, which protects typed values; the profession, age, warning and author are
// set in either case.
void TPatientPage::ShowPatient(const PatientDisplay& display)
{
    if (binder_ && !binder_->Editing())
        binder_->Refresh();
    T_Prof->setEditText(display.profession);
    lPatAge->setText(display.ageText);
    lWeight->setText(display.weightWarning);
    T_Pat_Use->setEditText(display.author);
}

void TPatientPage::ShowTowns(const QStringList& towns)
{
    // The town typed or stored stays; only the choices change.
    const QString town = T_Ville->currentText();
    // Clearing and refilling would otherwise report changes nobody made. Adding to an empty combo
    // also selects the first town, so the saved text is put back last.
    const QSignalBlocker quiet(T_Ville);
    T_Ville->clear();
    T_Ville->addItems(towns);
    T_Ville->setEditText(town);
}

// Returning true swallows the event, as for a typed character on the foot list, a right click on
// print and a double click on the profession. Keys without text, such as the arrows, still pass
// and change the foot. Focus losses are only reported and go on to the widget, which needs them
// too.
bool TPatientPage::eventFilter(QObject* watched, QEvent* event)
{
    // The foot is picked from its list only: a typed character would choose an item by its letter.
    if (event->type() == QEvent::KeyPress && watched == T_Pied && !static_cast<QKeyEvent*>(event)->text().isEmpty() &&
        static_cast<QKeyEvent*>(event)->text().at(0).isPrint())
        return true;
    // Only the right button is taken; a left click goes on to the button and prints.
    if (event->type() == QEvent::MouseButtonPress && watched == B_Pat_Print &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        emit printChoiceAsked();
        return true;
    }
    // Sent in browse mode too, unlike the three exits below.
    if (event->type() == QEvent::FocusOut && watched == T_BirthDT)
        emit birthDateLeft();
    if (event->type() == QEvent::MouseButtonDblClick && watched == T_Prof->lineEdit()) {
        // Before Attach there is no context to read, so the editor gets a null notifier.
        TfmProf::Execute(this, Attached() ? Ctx().Notifier : nullptr);
        return true;
    }
    // In browse mode leaving a field changes nothing, so the record's exit handlers are called
    // only during an edit.
    if (event->type() == QEvent::FocusOut && EditMode()) {
        if (watched == T_Prof)
            emit professionLeft();
        else if (watched == T_CP)
            emit postcodeLeft();
        else if (watched == T_Ville)
            emit townLeft();
    }
    return TPage::eventFilter(watched, event);
}

void TPatientPage::Enter(const PageEntry&)
{
    T_BirthDT->setInputMask(DateMask(ShortDateFormat)); // the format may have changed since
    // The refresh follows the mask, so the date is written again into a field that already has the
    // new pattern. An edit under way keeps its values.
    if (binder_ && !binder_->Editing())
        binder_->Refresh();
}

void TPatientPage::UnitsChanged(const QString& weight, const QString& height)
{
    lPatKG->setText(weight);
    lPatm->setText(height);
}

void TPatientPage::FillProfessions(db::Table& professions)
{
    FillComboFromTable(T_Prof, professions, QStringLiteral("Fichiers > Professions"));
}

// Works from the outside in: panels first, then the fields measured from them, then those measured
// from T_Adresse. Changing the order would use widths from the previous size.
void TPatientPage::Relayout(int windowWidth, double s)
{
    const PatientColumns columns = PatientPanels(windowWidth, s);
    setWidth(P_Pat1, columns.width);
    setWidth(P_Pat2, columns.width);
    // The right column also moves, so its panels need a new position; those on the left keep
    // theirs.
    P_Pat3->setGeometry(columns.rightLeft, P_Pat3->y(), std::max(0, columns.width), P_Pat3->height());
    P_Pat4->setGeometry(columns.rightLeft, P_Pat4->y(), std::max(0, columns.width), P_Pat4->height());

    const int pat1 = P_Pat1->width();
    // Keeps the file number at the right edge: with a panel of 540 at scale 1 it lands at 540 - 92
    // - 8 = 440, and its label at 440 - 92 - 6 = 342.
    T_NO->move(pat1 - T_NO->width() - Scaled(8, s), T_NO->y());
    lPatDossier->move(T_NO->x() - lPatDossier->width() - Scaled(6, s), lPatDossier->y());
    setWidth(T_Pat_Use, pat1 - T_Pat_Use->x() - Scaled(8, s));
    setWidth(T_Nom, pat1 - T_Nom->x() - Scaled(10, s));
    setWidth(T_Prenom, T_Nom->width());
    for (QWidget* w : {static_cast<QWidget*>(T_LieuNais), static_cast<QWidget*>(T_Prof), static_cast<QWidget*>(T_Pied)})
        setWidth(w, T_Pat_Use->width());
    setWidth(T_Adresse, P_Pat3->width() - Scaled(16, s));
    // T_Adresse starts 8 from the panel's edge, so adding 8 brings the town to the same right end:
    // 524 - 190 + 8 = 342 at scale 1. The office telephone and mail fields follow the same rule.
    setWidth(T_Ville, T_Adresse->width() - T_Ville->x() + Scaled(8, s));
    for (QLineEdit* e : {T_TelOff, T_Mail})
        setWidth(e, T_Adresse->width() - e->x() + Scaled(8, s));
    setWidth(TM_Note, P_Pat2->width() - Scaled(16, s));
}

// Without a data module no commands are made, and the record buttons stay without effect.
void TPatientPage::ContextAttached()
{
    if (Ctx().Data)
        commands_ = std::make_unique<TPatientCommands>(Ctx(), *this);
}

// Copies the texts as the page shows them, not the table's values, for the printed card.
PatientCardEdits TPatientPage::CardEdits() const
{
    PatientCardEdits e;
    e.nom = T_Nom->text();
    e.prenom = T_Prenom->text();
    e.adresse = T_Adresse->text();
    e.cp = T_CP->text();
    e.ville = T_Ville->currentText();
    e.telPerso = T_TelPrv->text();
    e.telProf = T_TelOff->text();
    e.mobile = T_Mobile->text();
    e.mail = T_Mail->text();
    e.dateNais = T_BirthDT->text();
    e.lieuNais = T_LieuNais->text();
    e.sexe = T_Sex->currentText();
    e.taille = T_Taille->text();
    e.poids = T_Poids->text();
    e.pointure = T_Pointure->text();
    e.profession = T_Prof->currentText();
    e.pied = T_Pied->currentText();
    return e;
}

// The frame's question, answered by the same test as EditMode.
bool TPatientPage::Editing() const { return B_Pat_OK->isEnabled(); }

void TPatientPage::UpdateRecordButtons()
{
    // Attached is tested first because Ctx() dereferences the context pointer.
    if (Attached() && Ctx().Data)
        SetRecordButtons(!Ctx().Data->tPat.isEmpty());
}

} // namespace norv::app
