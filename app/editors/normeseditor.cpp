/*
 * Edits the rows of the tNorme table in a modal dialog, where a grid picks the row and a panel of
 * line edits shows it. The dialog is either browsing or editing: New and Modif put the table into
 * its insert or edit state and open the panel, and a successful OK or a Cancel goes back to
 * browsing. Values are carried by hand, from table to edits in showRow and from edits to table in
 * writeRow, and both get their column names from the same row list. The enabled state of B_OK
 * doubles as the editing flag that decides whether the dialog may close.
 */
#include "app/editors/normeseditor.h"

#include "app/core/messages.h"
#include "app/core/textfloat.h"
#include "app/core/theme.h"
#include "app/core/units.h"
#include "app/data/datamodule.h"
#include "app/data/references.h"
#include "app/dialogs/confirm.h"
#include "app/editors/changeref.h"
#include "app/editors/datagrid.h"
#include "app/editors/editorrun.h"
#include "app/editors/keyfilter.h"
#include "app/widgets/waitcursor.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace norv::app {

namespace {
// A null unit means the caption stands alone. The unit is held by address, so its text is read
// when a dialog is built and not when this list is initialised.
struct NormRow {
    const char* caption;
    const char* prefix;
    const QString* unit;
};
// The order here fixes both the rows on screen and the first index of Value. A prefix is half of a
// column name in tNorme, so changing one changes which column is read and written.
const NormRow kRows[10] = {
    {"Surface", "SURF", &UnitSmallArea}, {"Longueur XY", "LONG", &UnitLength}, {"X moyen", "XMoy", &UnitLength},
    {"Y moyen", "YMoy", &UnitLength},    {"LFS", "LFS", nullptr},              {"VFY", "VFY", nullptr},
    {"Romberg", "ROMBERG", nullptr},     {"Var. Vit.", "VarVit", &UnitSpeed},  {"AN02X % ", "AN02X", nullptr},
    {"AN02Y %", "AN02Y", nullptr},
};
const char* const kEndings[3] = {"_Min", "_Max", "_Moy"};

// Joins a prefix and an ending into a column name: row 0, column 1 gives SURF_Max. Rows run from 0
// to 9 and columns from 0 to 2.
QString field(int row, int column) { return QString(kRows[row].prefix) + kEndings[column]; }

void warn(const QString& text, ui::Icon icon = ui::Icon::Warning)
{
    ui::messageBox(text, QCoreApplication::applicationName(), ui::Buttons::Ok, icon);
}
} // namespace

TfmDefNormes::TfmDefNormes(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmDefNormes");
    setWindowTitle("Normes");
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
    dbgCode->Show(F_Data->tNorme, {"NOM"}, {"Code"});
    dbgCode->setMaximumWidth(180);
    body->addWidget(dbgCode);

    P_Normes = new QFrame(this);
    P_Normes->setObjectName("P_Normes");
    P_Normes->setProperty("Tag", 60);
    auto* grid = new QGridLayout(P_Normes);
    grid->addWidget(new QLabel("Code Norme", P_Normes), 0, 0);
    T_Code = new QLineEdit(P_Normes);
    T_Code->setObjectName("T_Code");
    T_Code->setMaxLength(30);
    grid->addWidget(T_Code, 0, 1, 1, 3);
    grid->addWidget(new QLabel("Min", P_Normes), 1, 1);
    grid->addWidget(new QLabel("Max", P_Normes), 1, 2);
    grid->addWidget(new QLabel("Moy", P_Normes), 1, 3);
    // Grid rows 0 and 1 hold the code and the headings, and column 0 the captions, hence the
    // offsets: r = 0, c = 2 puts T_SURF_Moy at grid row 2, column 3.
    for (int r = 0; r < 10; ++r) {
        QString caption = kRows[r].caption;
        if (kRows[r].unit)
            caption += " (" + *kRows[r].unit + ")";
        RowCaption[r] = new QLabel(caption, P_Normes);
        grid->addWidget(RowCaption[r], r + 2, 0);
        for (int c = 0; c < 3; ++c) {
            auto* e = new QLineEdit(P_Normes);
            e->setObjectName("T_" + field(r, c));
            InstallKeyFilter(e, KeyFilter::SignedDecimal);
            Value[r][c] = e;
            grid->addWidget(e, r + 2, c + 1);
        }
    }
    body->addWidget(P_Normes, 1);
    all->addLayout(body, 1);

    connect(B_New, &QToolButton::clicked, this, &TfmDefNormes::B_NewClick);
    connect(B_Modif, &QToolButton::clicked, this, &TfmDefNormes::B_ModifClick);
    connect(B_OK, &QToolButton::clicked, this, &TfmDefNormes::B_OKClick);
    connect(B_Cancel, &QToolButton::clicked, this, &TfmDefNormes::B_CancelClick);
    connect(B_Del, &QToolButton::clicked, this, &TfmDefNormes::B_DelClick);
    // Connected once all the edits exist, because showRow writes to each of them.
    connect(dbgCode, &TDataGrid::rowChanged, this, &TfmDefNormes::showRow);
    SetEditing(false);
    showRow();
    resize(620, 480);
    ApplyFormStyle(this);
}

int TfmDefNormes::Execute(QWidget* parent)
{
    TfmDefNormes editor(parent);
    return RunModal(editor);
}

// The grid is locked while editing so that the current row cannot be changed from it under a
// pending edit.
void TfmDefNormes::SetEditing(bool on)
{
    P_Normes->setEnabled(on);
    dbgCode->setEnabled(!on);
    B_OK->setEnabled(on);
    B_Cancel->setEnabled(on);
    B_New->setEnabled(!on);
    B_Modif->setEnabled(!on);
    B_Del->setEnabled(!on);
}

void TfmDefNormes::showRow()
{
    db::Table& t = F_Data->tNorme;
    // A row being inserted counts even when the table is still empty. A null column shows as an
    // empty edit, which keeps it distinct from a stored 0.
    const bool row = t.state() == db::Table::State::Insert || (t.isOpen() && !t.isEmpty());
    T_Code->setText(row ? t.asString("NOM") : QString());
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 3; ++c)
            Value[r][c]->setText(row && !t.isNull(field(r, c)) ? QString::number(t.asFloat(field(r, c))) : QString());
}

// Copies the edits into the pending row without posting it. On a number that cannot be converted
// it warns, puts the focus on that edit and returns false; the columns before it are already set,
// but the next OK writes them all again.
bool TfmDefNormes::writeRow()
{
    db::Table& t = F_Data->tNorme;
    if (!t.setValue("NOM", T_Code->text().trimmed()))
        return false;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 3; ++c) {
            const QString text = Value[r][c]->text().trimmed();
            // Stays an invalid variant when the edit is empty, so a blank is not written as 0.
            QVariant v;
            if (!text.isEmpty()) {
                try {
                    v = double(TextToFloat(text));
                } catch (const ConvertError&) {
                    warn(QString("'%1' n'est pas une valeur numérique correcte").arg(text));
                    Value[r][c]->setFocus();
                    return false;
                }
            }
            t.setValue(field(r, c), v);
        }
    return true;
}

void TfmDefNormes::B_NewClick()
{
    if (!F_Data->tNorme.append()) {
        warn(F_Data->tNorme.lastError(), ui::Icon::Error);
        return;
    }
    // Editing is switched on first, since a disabled edit cannot take the focus. showRow then
    // replaces the previous norm's values with those of the inserted row.
    SetEditing(true);
    showRow();
    T_Code->setFocus();
}

void TfmDefNormes::B_ModifClick()
{
    db::Table& t = F_Data->tNorme;
    if (t.isEmpty() || !t.edit()) {
        if (!t.lastError().isEmpty())
            warn(t.lastError(), ui::Icon::Error);
        return;
    }
    SetEditing(true);
    T_Code->setFocus();
}

bool TfmDefNormes::B_OKClick()
{
    db::Table& t = F_Data->tNorme;
    if (!writeRow())
        return false;
    // When the post is refused the dialog stays in editing, with the typed values still on screen
    // to be corrected or cancelled.
    if (!t.post()) {
        warn(IsKeyViolation(t.lastError()) ? Msg(65015) : t.lastError(), ui::Icon::Error);
        return false;
    }
    SetEditing(false);
    dbgCode->Reload();
    showRow();
    return true;
}

void TfmDefNormes::B_CancelClick()
{
    // The insert state has to end before showRow runs, because showRow takes that state as a row
    // to display.
    F_Data->tNorme.cancel();
    SetEditing(false);
    dbgCode->Reload();
    showRow();
}

void TfmDefNormes::B_DelClick()
{
    db::Table& t = F_Data->tNorme;
    if (t.isEmpty())
        return;
    if (!ConfirmedDestructive(Msg(65026) + T_Code->text() + " ?"))
        return;
    const int key = t.asInteger("PK_NORME");
    WaitCursor wait;
    const int count = ReferenceCount(F_Data->DB, RefKind::Norm, key);
    // The normal cursor is back before a message or the wizard can open.
    wait.restore();
    // A norm that nothing refers to is deleted directly; one in use goes to the wizard with its
    // key and name.
    if (count == 0) {
        if (!t.deleteRecord())
            warn(t.lastError(), ui::Icon::Error);
    } else if (count > 0) {
        TfmChangeRef wizard(this);
        wizard.ShowModal(RefKind::Norm, key, t.asString("NOM"));
    }
    // Refreshed before the grid and the edits are filled, so that they show the table as the
    // deletion or the wizard left it.
    t.refresh();
    dbgCode->Reload();
    showRow();
    dbgCode->setFocus();
}

bool TfmDefNormes::FormCloseQuery()
{
    if (!B_OK->isEnabled())
        return true;
    warn(Msg(64992));
    return false;
}

// Accept, reject, Escape and the window's close button all pass through done, so this one check
// covers every way of closing.
void TfmDefNormes::done(int result)
{
    if (FormCloseQuery())
        QDialog::done(result);
}

} // namespace norv::app
