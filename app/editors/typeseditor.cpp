/*
 * Edits the acquisition protocols held in tType: a code, a duration, a frequency, a number of
 * measurements and, for each of up to four measurements, seven stimulation choices and a norm. The
 * choices of a measurement are stored as one code string; the hidden T_Mes edits carry it from
 * showRow to ShowStimuCode, which sets the combos, and StimuCode builds it again on OK. As in the
 * norms editor, the enabled state of B_OK tells editing from browsing. The norm lists are copies
 * of tNorme, refilled after the norms editor has been opened from here. Measurements and their
 * rows are numbered from 1.
 */
#include "app/editors/typeseditor.h"

#include "app/core/messages.h"
#include "app/core/textfloat.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/options.h"
#include "app/dialogs/paramcou.h"
#include "app/editors/datagrid.h"
#include "app/editors/editorrun.h"
#include "app/editors/keyfilter.h"
#include "app/editors/normeseditor.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace norv::app {

namespace {
// The longest duration must stay last, because T_DureeChange takes the last entry as the maximum.
const QStringList kDurations = {"25.6", "51.2", "102.4"};

void warn(const QString& text, ui::Icon icon = ui::Icon::Warning)
{
    ui::messageBox(text, QCoreApplication::applicationName(), ui::Buttons::Ok, icon);
}

// The plate electronics is of the radio family when the settings show its panel.
bool radioElectronics() { return fmOptions && fmOptions->P_BXEN15 && !fmOptions->P_BXEN15->isHidden(); }

// Filling an empty combo selects its entry 0. That happens here, before the callers connect their
// signals, so no slot runs on a half-built form.
QComboBox* pickList(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    return c;
}
} // namespace

// Indexed by a combo's entry: 0 is black and 1 is red. Built on the first call.
const std::array<QColor, 2>& TfmGestionTypes::StimuColours()
{
    static const std::array<QColor, 2> colours = {QColor(Qt::black), QColor(Qt::red)};
    return colours;
}

TfmGestionTypes::TfmGestionTypes(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmGestionTypes");
    setWindowTitle("Protocoles d'Acquisition");
    auto* all = new QVBoxLayout(this);
    const TRecordTitleBar title = RecordTitleBar(this);
    B_New = title.New;
    B_Modif = title.Modif;
    B_OK = title.OK;
    B_Cancel = title.Cancel;
    B_Del = title.Del;
    all->addWidget(title.Panel);

    auto* body = new QHBoxLayout;
    dbgCode = new TDataGrid(this);
    dbgCode->setObjectName("dbgCode");
    dbgCode->Show(F_Data->tType, {"Code"}, {"Code"});
    dbgCode->setMaximumWidth(180);
    body->addWidget(dbgCode);

    P_Types = new QFrame(this);
    P_Types->setObjectName("P_Types");
    P_Types->setProperty("Tag", 60);
    auto* fields = new QGridLayout(P_Types);
    T_Code = new QLineEdit(P_Types);
    T_Code->setObjectName("T_Code");
    T_Code->setMaxLength(30);
    T_Duree = pickList(P_Types, "T_Duree", kDurations);
    T_Duree->setEditable(true);
    // Five characters are just enough for 102.4.
    T_Duree->lineEdit()->setMaxLength(5);
    InstallKeyFilter(T_Duree->lineEdit(), KeyFilter::Decimal);
    T_Freq = pickList(P_Types, "T_Freq", {"5", "40"});
    T_NbMes = pickList(P_Types, "T_NbMes", {"1", "2", "3", "4"});
    cbPressions = new QCheckBox(P_Types);
    cbPressions->setObjectName("cbPressions");
    fields->addWidget(new QLabel("Code Acquisition : ", P_Types), 0, 0);
    fields->addWidget(T_Code, 0, 1);
    fields->addWidget(new QLabel("Durée (s) :", P_Types), 1, 0);
    fields->addWidget(T_Duree, 1, 1);
    fields->addWidget(new QLabel("Fréquence (Hz) :", P_Types), 2, 0);
    fields->addWidget(T_Freq, 2, 1);
    fields->addWidget(new QLabel("Nb de mesures :", P_Types), 3, 0);
    fields->addWidget(T_NbMes, 3, 1);
    fields->addWidget(new QLabel("Plateau dynamique :", P_Types), 4, 0);
    fields->addWidget(cbPressions, 4, 1);

    // The headings are a column built like the measurements' so that the rows line up.
    auto* table = new QGridLayout;
    auto* headings = new QVBoxLayout;
    headings->setContentsMargins(0, 0, 0, 0);
    // Measured on a throwaway combo and imposed on headings and cells alike, which keeps the
    // separate columns level.
    const int rowHeight = QComboBox().sizeHint().height();
    auto heading = [&](const QString& text) {
        auto* l = new QLabel(text, P_Types);
        l->setFixedHeight(rowHeight);
        headings->addWidget(l);
        return l;
    };
    heading("Stimulations");
    // The stimulation names are columns of the table's first row. Row 1 is the eyes and has a
    // fixed heading, so the names are shifted by one: row 2 reads Nom1 and row 7 reads Nom6.
    F_Data->tStimu.first();
    for (int r = 1; r <= 7; ++r)
        RowHeading[r] = heading(r == 1 ? QString("Yeux") : F_Data->tStimu.asString(QString("Nom%1").arg(r - 1)));
    heading("Normes");
    headings->addStretch();
    table->addLayout(headings, 0, 0);
    for (int m = 1; m <= 4; ++m) {
        p[m] = new QFrame(P_Types);
        p[m]->setObjectName(QString("p%1").arg(m));
        auto* column = new QVBoxLayout(p[m]);
        column->setContentsMargins(0, 0, 0, 0);
        auto* number = new QLabel(QString("N° de mesure %1").arg(m), p[m]);
        number->setFixedHeight(rowHeight);
        column->addWidget(number);
        for (int r = 1; r <= 7; ++r) {
            // Named by measurement then row, so cbStimu_23 is row 3 of measurement 2. Both pairs
            // of entries have two items, so the choice is 0 or 1 whatever the row.
            QComboBox* c = pickList(p[m], QString("cbStimu_%1%2").arg(m).arg(r),
                                    r == 1 ? QStringList{"Ouverts", "Fermés"} : QStringList{"Sans", "Avec"});
            c->setFixedHeight(rowHeight);
            // Also runs when the code changes the index, so the colour follows the entry without
            // the user's action.
            connect(c, &QComboBox::currentIndexChanged, this, [this, c] { paint(c); });
            cbStimu[m][r] = c;
            column->addWidget(c);
        }
        T_Norm[m] = pickList(p[m], QString("T_Norm%1").arg(m), {});
        T_Norm[m]->setFixedHeight(rowHeight);
        T_Norm[m]->view()->setMinimumWidth(128);
        column->addWidget(T_Norm[m]);
        column->addStretch();
        // Never shown: it keeps the stored code string of the measurement between reading the row
        // and decoding it.
        T_Mes[m] = new QLineEdit(p[m]);
        T_Mes[m]->setObjectName(QString("T_Mes%1").arg(m));
        T_Mes[m]->hide();
        table->addWidget(p[m], 0, m);
    }
    B_Normes = new QPushButton("?", P_Types);
    B_Normes->setObjectName("B_Normes");
    B_Normes->setToolTip("Gestion des normes");
    table->addWidget(B_Normes, 1, 0);
    fields->addLayout(table, 5, 0, 1, 2);
    body->addWidget(P_Types, 1);
    all->addLayout(body, 1);

    connect(B_New, &QToolButton::clicked, this, &TfmGestionTypes::B_NewClick);
    connect(B_Modif, &QToolButton::clicked, this, &TfmGestionTypes::B_ModifClick);
    connect(B_OK, &QToolButton::clicked, this, &TfmGestionTypes::B_OKClick);
    connect(B_Cancel, &QToolButton::clicked, this, &TfmGestionTypes::B_CancelClick);
    connect(B_Del, &QToolButton::clicked, this, &TfmGestionTypes::B_DelClick);
    connect(B_Normes, &QPushButton::clicked, this, &TfmGestionTypes::B_NormesClick);
    connect(T_Duree->lineEdit(), &QLineEdit::textEdited, this, &TfmGestionTypes::T_DureeChange);
    connect(T_NbMes, &QComboBox::currentIndexChanged, this, &TfmGestionTypes::T_NbMesChange);
    connect(dbgCode, &TDataGrid::rowChanged, this, &TfmGestionTypes::dbgCodeCellClick);

    // The norm lists have to be filled before the first row is shown, since showRow looks up each
    // norm by its key in them.
    fillNorms();
    SetEditing(false);
    F_Data->tType.first();
    dbgCode->Reload();
    dbgCodeCellClick();
    resize(820, 520);
    ApplyFormStyle(this);
}

int TfmGestionTypes::Execute(QWidget* parent)
{
    TfmGestionTypes editor(parent);
    return RunModal(editor);
}

// With nothing selected the index is -1, and the first colour is used. The disabled group is left
// out, so a locked combo keeps its usual greyed text.
void TfmGestionTypes::paint(QComboBox* combo)
{
    const int i = combo->currentIndex();
    QPalette pal = combo->palette();
    const QColor colour = i >= 0 && i < 2 ? StimuColours()[i] : StimuColours()[0];
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::ButtonText, colour);
        pal.setColor(g, QPalette::Text, colour);
    }
    combo->setPalette(pal);
}

// Rebuilds the four lists while keeping each selection by key, as positions may shift. The blank
// entry at the top has key 0 and means no norm. If the selected norm, say key 7, has gone,
// findData gives -1 and the list falls back to that blank entry.
void TfmGestionTypes::fillNorms()
{
    db::Table& norms = F_Data->tNorme;
    for (int m = 1; m <= 4; ++m) {
        const QVariant kept = T_Norm[m]->currentData();
        T_Norm[m]->clear();
        T_Norm[m]->addItem(QString(), 0);
        for (bool more = norms.first(); more; more = norms.next())
            T_Norm[m]->addItem(norms.asString("NOM"), norms.asInteger("PK_NORME"));
        T_Norm[m]->setCurrentIndex(std::max(0, T_Norm[m]->findData(kept)));
    }
    // The walks above run to the end of the table, so it is put back on its first row.
    norms.first();
}

// Disabling P_Types disables everything inside it, the norms button included.
void TfmGestionTypes::SetEditing(bool on)
{
    P_Types->setEnabled(on);
    dbgCode->setEnabled(!on);
    B_OK->setEnabled(on);
    B_Cancel->setEnabled(on);
    B_New->setEnabled(!on);
    B_Modif->setEnabled(!on);
    B_Del->setEnabled(!on);
}

// Fills the fields from the current row, or blanks them when there is none. A frequency or count
// that matches no entry leaves its combo unselected. Setting the count also triggers
// T_NbMesChange, while setEditText does not emit textEdited, so a stored duration is not checked
// against the maximum.
void TfmGestionTypes::showRow()
{
    db::Table& t = F_Data->tType;
    const bool row = t.isOpen() && !t.isEmpty();
    auto text = [&](const QString& f) { return row ? t.asString(f).trimmed() : QString(); };
    T_Code->setText(text("Code"));
    T_Duree->setEditText(text("Duree"));
    T_Freq->setCurrentIndex(T_Freq->findText(text("Freq")));
    T_NbMes->setCurrentIndex(T_NbMes->findText(text("Nb_Mesures")));
    cbPressions->setChecked(row && t.asBoolean("PRESSIONS"));
    for (int m = 1; m <= 4; ++m) {
        T_Mes[m]->setText(text(QString("MES_%1").arg(m)));
        const int key = row ? t.asInteger(QString("FK_NORM_%1").arg(m)) : 0;
        T_Norm[m]->setCurrentIndex(std::max(0, T_Norm[m]->findData(key)));
    }
}

// Shows the row, then decodes the codes of the measurements in use: with a count of 3, columns 1
// to 3 are decoded and the fourth is hidden. Without a count the columns are left as they are.
void TfmGestionTypes::dbgCodeCellClick()
{
    showRow();
    if (T_NbMes->currentText().isEmpty())
        return;
    const int n = T_NbMes->currentText().toInt();
    for (int m = 1; m <= 4 && m <= n; ++m)
        ShowStimuCode(m, T_Mes[m]->text());
    showColumns(n);
}

// A count of 0 hides all four columns, which is how a new protocol starts.
void TfmGestionTypes::showColumns(int n)
{
    for (int m = 1; m <= 4; ++m)
        p[m]->setVisible(m <= n);
}

void TfmGestionTypes::T_NbMesChange()
{
    if (!T_NbMes->currentText().isEmpty())
        showColumns(T_NbMes->currentText().toInt());
}

// Moves from rows 1 to 7 to positions 0 to 6, and takes an unselected combo as 0. The app:: prefix
// is needed to reach the free function, which this method's own name hides.
QString TfmGestionTypes::StimuCode(int n) const
{
    StimuChoices choices{};
    for (int r = 1; r <= 7; ++r)
        choices[r - 1] = std::max(0, cbStimu[n][r]->currentIndex());
    return app::StimuCode(choices);
}

void TfmGestionTypes::ShowStimuCode(int n, const QString& code)
{
    // A code that cannot be read leaves the combos as they were.
    const std::optional<StimuChoices> choices = ReadStimuCode(code);
    if (!choices)
        return;
    for (int r = 1; r <= 7; ++r) {
        QComboBox* c = cbStimu[n][r];
        c->setCurrentIndex(-1);
        // A choice beyond the list, such as 2 with two entries, leaves the combo blank.
        c->setCurrentIndex((*choices)[r - 1] < c->count() ? (*choices)[r - 1] : -1);
        paint(c);
    }
}

// Checks the duration at each keystroke. LimitDuration gives a value when the text has to be
// replaced, and an empty edit is let through so that the user can clear it and retype.
void TfmGestionTypes::T_DureeChange()
{
    const QString typed = T_Duree->currentText();
    if (typed.isEmpty())
        return;
    const QString maximum = T_Duree->itemText(T_Duree->count() - 1);
    if (const std::optional<QString> limit = LimitDuration(typed, maximum)) {
        // A copy for the message, with the local decimal separator: 102.4 reads 102,4 in a French
        // locale. The edit itself receives the unconverted text.
        QString shown = *limit;
        warn(Msg(65014) + shown.replace('.', QLocale().decimalPoint()) + " s !");
        T_Duree->setEditText(*limit);
    }
}

void TfmGestionTypes::B_NewClick()
{
    db::Table& t = F_Data->tType;
    if (!t.append()) {
        warn(t.lastError(), ui::Icon::Error);
        return;
    }
    SetEditing(true);
    T_Code->setFocus();
    // A new protocol gets its starting values here and not from the inserted row. Frequency and
    // count start unselected, and B_OK refuses to save until both are chosen.
    for (int m = 1; m <= 4; ++m) {
        for (int r = 1; r <= 7; ++r)
            cbStimu[m][r]->setCurrentIndex(0);
        T_Norm[m]->setCurrentIndex(0);
    }
    // Needed because clearing the count below does not hide the columns: T_NbMesChange ignores a
    // blank count.
    showColumns(0);
    T_Code->clear();
    T_Duree->setEditText("51.2");
    T_Freq->setCurrentIndex(-1);
    T_NbMes->setCurrentIndex(-1);
    cbPressions->setChecked(false);
}

void TfmGestionTypes::B_ModifClick()
{
    db::Table& t = F_Data->tType;
    if (t.isEmpty())
        return;
    if (!t.edit()) {
        warn(t.lastError(), ui::Icon::Error);
        return;
    }
    SetEditing(true);
    T_Code->setFocus();
}

// All checks on the input come before the first setValue, so a refused entry leaves the pending
// row as it was. When the post fails, editing also goes on and nothing typed is lost.
bool TfmGestionTypes::B_OKClick()
{
    const QString code = T_Code->text().trimmed();
    const QString duration = T_Duree->currentText().trimmed();
    if (code.isEmpty() || duration.isEmpty() || T_Freq->currentText().isEmpty() || T_NbMes->currentText().isEmpty()) {
        warn(Msg(65028));
        return false;
    }
    // Parsed to reject text that is not a number and for the test below; the row receives the
    // duration as typed.
    float seconds = 0;
    try {
        seconds = TextToFloat(duration);
    } catch (const ConvertError&) {
        warn(QString("'%1' n'est pas une valeur numérique correcte").arg(duration));
        return false;
    }
    // With this electronics 9.9 seconds is refused and 10 is accepted.
    if (radioElectronics() && seconds < 10) {
        warn(Msg(64773));
        return false;
    }
    db::Table& t = F_Data->tType;
    t.setValue("Code", code);
    t.setValue("Duree", duration);
    t.setValue("Freq", T_Freq->currentText().toInt());
    t.setValue("Nb_Mesures", T_NbMes->currentText().toInt());
    t.setValue("PRESSIONS", cbPressions->isChecked());
    // All four measurements are written, whatever the count: with 2 measurements, MES_3 and MES_4
    // still receive the codes of their hidden columns. A blank norm is stored as key 0.
    for (int m = 1; m <= 4; ++m) {
        t.setValue(QString("MES_%1").arg(m), StimuCode(m));
        t.setValue(QString("FK_NORM_%1").arg(m), T_Norm[m]->currentData().toInt());
    }
    if (!t.post()) {
        warn(IsKeyViolation(t.lastError()) ? Msg(65015) : t.lastError(), ui::Icon::Error);
        return false;
    }
    SetEditing(false);
    dbgCode->Reload();
    return true;
}

void TfmGestionTypes::B_CancelClick()
{
    // Cancelled first, so that the row shown afterwards comes from the table without the pending
    // changes.
    F_Data->tType.cancel();
    SetEditing(false);
    dbgCode->Reload();
    dbgCodeCellClick();
}

void TfmGestionTypes::B_DelClick()
{
    db::Table& t = F_Data->tType;
    // An empty table ends here without a question. Unlike a norm, a protocol is deleted without
    // counting references.
    if (t.isEmpty() || !ConfirmedDestructive(Msg(65026) + T_Code->text() + " ?"))
        return;
    if (!t.deleteRecord())
        warn(t.lastError(), ui::Icon::Error);
    dbgCode->Reload();
    dbgCodeCellClick();
}

// Reachable while a protocol is being edited. The norms editor works on tNorme, so the pending
// tType row is not touched, and the refill keeps the norms already chosen when they still exist.
void TfmGestionTypes::B_NormesClick()
{
    TfmDefNormes::Execute(this);
    fillNorms();
}

bool TfmGestionTypes::FormCloseQuery()
{
    if (!B_OK->isEnabled())
        return true;
    warn(Msg(64992));
    return false;
}

void TfmGestionTypes::done(int result)
{
    if (!FormCloseQuery())
        return;
    // Told whatever the result, because B_OK and B_Del have already changed the table by then, and
    // closing the dialog does not undo them.
    if (fmParamCou)
        fmParamCou->FillProtocols();
    QDialog::done(result);
}

} // namespace norv::app
