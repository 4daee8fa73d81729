/*
 * Lets the operator settle on one patient, either by picking a row of the list or by filling in
 * the form beside it. ShowModal resets the dialog, reloads the list and runs it. The OK button
 * follows the form when a name is typed there and the selected row otherwise. Both ways leave the
 * result in ChosenKey, ChosenNom and ChosenPrenom, which the caller reads once the dialog is
 * accepted. A new patient is inserted before the dialog closes, so an accepted choice already has
 * its key.
 */
#include "app/exchange/selectpat.h"

#include "app/core/dates.h"
#include "app/core/define.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/exchange/exchangeout.h"
#include "app/exports/rowcopy.h"
#include "platform/db/database.h"
#include "platform/ui/msgbox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QRegularExpressionValidator>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

namespace norv::app {

namespace {

constexpr QRgb kMandatory = qRgb(0xCA, 0xDF, 0xF7); // $F7DFCA

// Puts what the user types in capitals. textEdited is not emitted by setText, so the rewrite does
// not call itself.
QLineEdit* upperEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        // setText sends the cursor to the end. Putting it back lets the user type in the middle of
        // a name.
        const int at = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(at);
    });
    return e;
}

// Only colours the field, and gives it back the application's own background when off. The check
// itself is in B_OKClick and must follow the same rule.
void mandatory(QLineEdit* e, bool on)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Base, on ? QColor(kMandatory) : QApplication::palette().color(QPalette::Base));
    e->setPalette(p);
}

} // namespace

TfmSelectPat::TfmSelectPat(QWidget* parent) : QDialog(parent), model_(new QSqlQueryModel(this))
{
    setObjectName("fmSelectPat");
    setWindowTitle("Patient");
    auto* search = new QGroupBox("Nom du patient à rechercher", this);
    edSearchPat = upperEdit(search, "edSearchPat");
    dbgPatient = new QTableView(search);
    dbgPatient->setObjectName("dbgPatient");
    dbgPatient->setModel(model_);
    dbgPatient->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPatient->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPatient->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgPatient->verticalHeader()->hide();
    dbgPatient->horizontalHeader()->setStretchLastSection(true);
    auto* left = new QVBoxLayout(search);
    left->addWidget(edSearchPat);
    left->addWidget(dbgPatient);

    auto* fresh = new QGroupBox("Nouveau patient", this);
    auto* form = new QFormLayout(fresh);
    eNom = upperEdit(fresh, "eNom");
    ePrenom = upperEdit(fresh, "ePrenom");
    eDate = new QLineEdit(fresh);
    eDate->setObjectName("eDate");
    eDate->setPlaceholderText("../../....");
    ePointure = new QLineEdit(fresh);
    ePointure->setObjectName("ePointure");
    eTaille = new QLineEdit(fresh);
    eTaille->setObjectName("eTaille");
    ePoids = new QLineEdit(fresh);
    ePoids->setObjectName("ePoids");
    // Shoe size, height and weight: digits and a point only.
    for (QLineEdit* e : {ePointure, eTaille, ePoids})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9.]*"), e));
    cbSexe = new QComboBox(fresh);
    cbSexe->setObjectName("cbSexe");
    cbSexe->addItems({"M", "F"});
    form->addRow("Nom", eNom);
    form->addRow("Prénom", ePrenom);
    form->addRow("Né(e) le", eDate);
    form->addRow("Pointure", ePointure);
    form->addRow("Taille (cm)", eTaille);
    form->addRow("Poids (kg)", ePoids);
    form->addRow("Sexe", cbSexe);
    // The starting state. ShowModal sets the last three again at each opening, according to the
    // edition.
    for (QLineEdit* e : {eNom, ePrenom, eDate, ePointure, eTaille, ePoids})
        mandatory(e, true);

    B_OK = new QPushButton("&Ok", this);
    B_OK->setObjectName("B_OK");
    // Enter in one of the edits then acts as a click on OK.
    B_OK->setDefault(true);
    B_Cancel = new QPushButton("&Annuler", this);
    B_Cancel->setObjectName("B_Cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Cancel);
    auto* halves = new QHBoxLayout;
    halves->addWidget(search, 1);
    halves->addWidget(fresh, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(halves);
    all->addLayout(buttons);

    connect(B_OK, &QPushButton::clicked, this, [this] { B_OKClick(); });
    connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(dbgPatient, &QTableView::doubleClicked, this, [this] { dbgPatientDblClick(); });
    connect(edSearchPat, &QLineEdit::textChanged, this, [this] { edSearchPatChange(); });
    resize(720, 420);
    ApplyFormStyle(this);
}

// Reloads the list and puts the selection on the patient whose key is `current`. Keys are above 0,
// so 0 leaves the list without a selection.
void TfmSelectPat::fill(qint64 current)
{
    model_->setQuery(QSqlQuery("SELECT PK_PAT, NOM, PRENOM FROM Patient ORDER BY UPPER(NOM), UPPER(PRENOM), PK_PAT",
                               db::open(alias_)));
    model_->setHeaderData(1, Qt::Horizontal, "Nom");
    model_->setHeaderData(2, Qt::Horizontal, "Prénom");
    // Column 0 stays in the model, where chooseRow reads the key, and is hidden from the view
    // alone.
    dbgPatient->hideColumn(0);
    // The model may load its rows in blocks, and rowCount covers only those loaded. Without this
    // loop, a patient far down a long list would be found neither here nor by the name search.
    while (model_->canFetchMore())
        model_->fetchMore();
    for (int r = 0; r < model_->rowCount(); ++r)
        if (model_->record(r).value(0).toLongLong() == current) {
            dbgPatient->selectRow(r);
            dbgPatient->scrollTo(model_->index(r, 1));
            return;
        }
}

// The dialog object can be used again, so whatever the last run left is cleared first. A cancelled
// run then leaves ChosenKey at 0.
int TfmSelectPat::ShowModal(const QString& alias, bool newMode, qint64 current, const QStringList& values)
{
    alias_ = alias;
    NewMode = newMode;
    ChosenKey = 0;
    ChosenNom.clear();
    ChosenPrenom.clear();
    edSearchPat->clear();
    const bool optional = EditionState == kVariantCompact;
    for (QLineEdit* e : {ePointure, eTaille, ePoids})
        mandatory(e, !optional);
    fill(newMode ? 0 : current);
    // This order is the order of `values`. A short list is allowed, as value(i) gives an empty
    // text past its end.
    QList<QLineEdit*> edits{eNom, ePrenom, eDate, ePointure, eTaille, ePoids};
    for (int i = 0; i < edits.size(); ++i)
        edits[i]->setText(newMode ? values.value(i) : QString());
    cbSexe->setCurrentIndex(0);
    return exec();
}

// Copies the key and names of a row into the result. It returns false and leaves the result alone
// when the row is outside the list.
bool TfmSelectPat::chooseRow(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return false;
    const QSqlRecord r = model_->record(row);
    ChosenKey = r.value(0).toLongLong();
    ChosenNom = r.value(1).toString();
    ChosenPrenom = r.value(2).toString();
    return true;
}

void TfmSelectPat::B_OKClick()
{
    const QString nom = eNom->text().trimmed(), prenom = ePrenom->text().trimmed();
    // A typed name takes precedence over a selected row. With the name empty, the other edits are
    // ignored and the list decides.
    if (!nom.isEmpty()) {
        bool missing = prenom.isEmpty() || eDate->text().trimmed().isEmpty();
        // The compact edition asks for name, first name and birth date only. The others need shoe
        // size, height and weight too, matching the colours set in ShowModal.
        if (EditionState != kVariantCompact)
            for (QLineEdit* e : {ePointure, eTaille, ePoids})
                missing = missing || e->text().trimmed().isEmpty();
        if (missing) {
            ui::messageBox("Les champs en couleur sont obligatoires !", windowTitle(), ui::Buttons::Ok, ui::Icon::Warning);
            return;
        }
        QDate birth = QDate::fromString(eDate->text().trimmed(), ShortDateFormat);
        // The date may be in the program's short format or in ISO form, such as 1980-05-12.
        if (!birth.isValid())
            birth = QDate::fromString(eDate->text().trimmed(), Qt::ISODate);
        if (!birth.isValid()) {
            ui::messageBox("Date de naissance invalide.", windowTitle(), ui::Buttons::Ok, ui::Icon::Warning);
            return;
        }
        // Tells the caller that the form was used, even if the dialog was opened on an existing
        // patient.
        NewMode = true;
        QSqlDatabase db = db::open(alias_);
        if (const auto found = SelectRow(db, "SELECT PK_PAT, NOM, PRENOM FROM Patient WHERE NOM = ? AND PRENOM = ? ORDER BY PK_PAT",
                                         {nom, prenom})) {
            ChosenKey = found->value(0).toLongLong();
        } else {
            // Dates are stored as ISO text. CLASSE is 1 only above AgeAdulte: a patient of exactly
            // that age gets 0.
            QVariantMap row{{"NOM", nom},
                            {"PRENOM", prenom},
                            {"BIRTHDT", birth.toString(Qt::ISODate)},
                            {"DATE_PAT", QDate::currentDate().toString(Qt::ISODate)},
                            {"SEXE", cbSexe->currentText()},
                            {"CLASSE", AgeFromBirthDate(birth) > AgeAdulte ? 1 : 0},
                            {"FK_USE", User},
                            {"FLAG", "A"}};
            const std::pair<const char*, QLineEdit*> measures[] = {{"POINTURE", ePointure}, {"TAILLE", eTaille}, {"POIDS", ePoids}};
            // A measure left empty, which the compact edition allows, is not put in the row at
            // all. The others are cut to six characters, so "175.250" is stored as "175.25".
            for (const auto& [column, edit] : measures)
                if (!edit->text().trimmed().isEmpty())
                    row[column] = edit->text().trimmed().left(6);
            QString error;
            ChosenKey = InsertRow(db, "Patient", "PK_PAT", QSqlRecord(), row, &error);
            if (ChosenKey <= 0) {
                // A failed insert leaves no key behind, and the dialog stays open with what was
                // typed.
                ChosenKey = 0;
                ui::messageBox("Patient non créé : " + error, windowTitle(), ui::Buttons::Ok, ui::Icon::Warning);
                return;
            }
            // The row went in through the database and not through tPat, so the table is refreshed
            // and moved to the new record before it is handed to the companion. This changes the
            // current patient of tPat.
            if (CompanionLink && F_Data && F_Data->tPat.isOpen()) {
                F_Data->tPat.refresh();
                if (F_Data->tPat.locate("PK_PAT", ChosenKey))
                    NotifyCompanion('A', F_Data->tPat);
            }
        }
        ChosenNom = nom;
        ChosenPrenom = prenom;
        accept();
        return;
    }
    const QModelIndexList rows = dbgPatient->selectionModel()->selectedRows();
    // With nothing selected, OK does nothing and the dialog stays open.
    if (rows.isEmpty() || !chooseRow(rows.first().row()))
        return;
    accept();
}

// A double click takes the row at once, whatever the form holds.
void TfmSelectPat::dbgPatientDblClick()
{
    const QModelIndex at = dbgPatient->currentIndex();
    if (at.isValid() && chooseRow(at.row()))
        accept();
}

// Moves the selection as the operator types, without filtering the list. With DUPONT, DURAND and
// MARTIN, "DUR" selects DURAND and "E" selects MARTIN. A text after the last name, or an empty
// one, leaves the selection where it was.
void TfmSelectPat::edSearchPatChange()
{
    const QString text = edSearchPat->text().trimmed().toUpper();
    if (text.isEmpty())
        return;
    // The nearest name: the first at or after the text in the list's order.
    for (int r = 0; r < model_->rowCount(); ++r)
        if (model_->record(r).value(1).toString().toUpper() >= text) {
            dbgPatient->selectRow(r);
            dbgPatient->scrollTo(model_->index(r, 1));
            return;
        }
}

} // namespace norv::app
