/*
 * Walks the user through removing one reference row: Page0 lists what still uses it, Page1 asks
 * for a replacement or plain deletion, Page2 picks the replacement, and Page3 sums up and applies.
 * ShowModal must run first, since it sets kind_, key_ and the texts the page handlers read. The
 * chosen replacement is not stored: it is the current row of the shared table, which dbgNew moves
 * as the user browses, so key_ alone remembers the row to remove. Nothing is written before
 * btLastEndClick calls Reassign; until then btcancelClick can put the table back on that row.
 */
#include "app/editors/changeref.h"

#include "app/core/messages.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/editors/datagrid.h"
#include "app/models/tablemodel.h"
#include "app/widgets/waitcursor.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace norv::app {

namespace {
// Message numbers of the wizard's texts, by kind.
struct KindTexts {
    int ref, captionWord, intro, selectNew, associate, remove, fin1, fin2, fin3;
};
// Indexed by int(kind) in ShowModal, so the rows must follow the order of RefKind's enumerators,
// with one row for each. Texts may be shared: 64980 is the intro of three kinds.
constexpr KindTexts kTexts[] = {
    {64977, 64979, 64980, 64981, 64982, 64983, 64984, 64985, 64986},
    {64987, 64988, 64980, 64989, 64990, 64991, 64960, 64961, 64962},
    {64963, 64964, 64965, 64966, 64967, 64968, 64969, 64970, 64971},
    {64972, 64973, 64980, 64974, 64975, 64944, 64945, 64946, 64947},
};

QPushButton* button(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QWidget* page(const char* name, QStackedWidget* stack)
{
    auto* p = new QWidget(stack);
    p->setObjectName(name);
    stack->addWidget(p);
    return p;
}

// A label that checks its radio button when clicked.
class OptionLabel : public QLabel {
public:
    OptionLabel(QRadioButton* target, QWidget* parent) : QLabel(parent), target_(target) { setWordWrap(true); }

protected:
    // The two radio buttons share Page1 as parent, so Qt's auto-exclusion unchecks the other one
    // when this checks its target.
    void mousePressEvent(QMouseEvent*) override { target_->setChecked(true); }

private:
    QRadioButton* target_;
};

QHBoxLayout* option(QRadioButton* radio, QLabel* label)
{
    auto* row = new QHBoxLayout;
    radio->setFixedWidth(20);
    row->addWidget(radio);
    row->addWidget(label, 1);
    return row;
}
} // namespace

db::Table& ReferenceTable(RefKind kind)
{
    switch (kind) {
    case RefKind::Pathology: return F_Data->tPath;
    case RefKind::Correspondent: return F_Data->tPres;
    case RefKind::Profession: return F_Data->tProf;
    case RefKind::Norm: break;
    }
    return F_Data->tNorme;
}

TfmChangeRef::TfmChangeRef(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmChangeRef");
    // CustomizeWindowHint with only the title hint leaves out the close box, so the wizard ends
    // through its own buttons or Escape.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* all = new QVBoxLayout(this);
    Wizzard = new QStackedWidget(this);
    Wizzard->setObjectName("Wizzard");
    all->addWidget(Wizzard);

    Page0 = page("Page0", Wizzard);
    auto* p0 = new QVBoxLayout(Page0);
    labRef = new QLabel(Page0);
    RefName = new QLabel(Page0);
    RefName->setObjectName("RefName");
    RefName->setStyleSheet("font-weight: bold");
    labIntro = new QLabel(Page0);
    dbgOld = new QTableView(Page0);
    dbgOld->setObjectName("dbgOld");
    dbgOld->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgOld->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgOld->verticalHeader()->hide();
    list_ = new TTableModel(dbgOld);
    dbgOld->setModel(list_);
    btDisplayNext = button("&Suivant >", "btDisplayNext", Page0);
    p0->addWidget(labRef);
    p0->addWidget(RefName);
    p0->addWidget(labIntro);
    p0->addWidget(dbgOld, 1);
    p0->addWidget(btDisplayNext, 0, Qt::AlignRight);

    Page1 = page("Page1", Wizzard);
    auto* p1 = new QVBoxLayout(Page1);
    p1->addWidget(new QLabel("Options possibles :", Page1));
    rbAssociate = new QRadioButton(Page1);
    rbAssociate->setObjectName("rbAssociate");
    rbDelete = new QRadioButton(Page1);
    rbDelete->setObjectName("rbDelete");
    auto* labAssociate = new OptionLabel(rbAssociate, Page1);
    labAssociate->setObjectName("labAssociate");
    auto* labDelete = new OptionLabel(rbDelete, Page1);
    labDelete->setObjectName("labDelete");
    p1->addLayout(option(rbAssociate, labAssociate));
    p1->addLayout(option(rbDelete, labDelete));
    p1->addStretch();
    auto* nav1 = new QHBoxLayout;
    btOptPrior = button("< &Précédent", "btOptPrior", Page1);
    btOptNext = button("&Suivant >", "btOptNext", Page1);
    nav1->addStretch();
    nav1->addWidget(btOptPrior);
    nav1->addWidget(btOptNext);
    p1->addLayout(nav1);

    Page2 = page("Page2", Wizzard);
    auto* p2 = new QVBoxLayout(Page2);
    labSelectNew = new QLabel(Page2);
    p2->addWidget(labSelectNew);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel("Recherche", Page2));
    edSearch = new QLineEdit(Page2);
    edSearch->setObjectName("edSearch");
    search->addWidget(edSearch, 1);
    p2->addLayout(search);
    dbgNew = new TDataGrid(Page2);
    dbgNew->setObjectName("dbgNew");
    p2->addWidget(dbgNew, 1);
    auto* nav2 = new QHBoxLayout;
    btNewPrior = button("< &Précédent", "btNewPrior", Page2);
    btNewNext = button("&Suivant >", "btNewNext", Page2);
    nav2->addStretch();
    nav2->addWidget(btNewPrior);
    nav2->addWidget(btNewNext);
    p2->addLayout(nav2);

    Page3 = page("Page3", Wizzard);
    auto* p3 = new QVBoxLayout(Page3);
    labFin1 = new QLabel(Page3);
    labFin2 = new QLabel(Page3);
    labFin3 = new QLabel(Page3);
    labFin = new QLabel("Cliquez sur terminer pour effectuer le changement.", Page3);
    labFin->setObjectName("labFin");
    for (QLabel* l : {labFin1, labFin2, labFin3, labFin}) {
        l->setWordWrap(true);
        p3->addWidget(l);
    }
    p3->addStretch();
    auto* nav3 = new QHBoxLayout;
    btLastPrior = button("< &Précédent", "btLastPrior", Page3);
    btLastEnd = button("&Terminer", "btLastEnd", Page3);
    btClose = button("&Fermer", "btClose", Page3);
    btClose->hide();
    nav3->addStretch();
    nav3->addWidget(btLastPrior);
    nav3->addWidget(btLastEnd);
    nav3->addWidget(btClose);
    p3->addLayout(nav3);

    btcancel = button("&Annuler", "btcancel", this);
    all->addWidget(btcancel, 0, Qt::AlignRight);

    connect(btDisplayNext, &QPushButton::clicked, this, &TfmChangeRef::btDisplayNextClick);
    connect(btOptPrior, &QPushButton::clicked, this, &TfmChangeRef::btOptPriorClick);
    connect(btOptNext, &QPushButton::clicked, this, &TfmChangeRef::btOptNextClick);
    connect(btNewPrior, &QPushButton::clicked, this, &TfmChangeRef::btNewPriorClick);
    connect(btNewNext, &QPushButton::clicked, this, &TfmChangeRef::btNewNextClick);
    connect(dbgNew, &QTableView::doubleClicked, this, &TfmChangeRef::btNewNextClick);
    // textEdited fires for typing only, not for setText, so putting the capitals back does not
    // call this again.
    connect(edSearch, &QLineEdit::textEdited, this, [this](const QString& t) {
        edSearch->setText(t.toUpper());
        edSearchChange(edSearch->text());
    });
    connect(edSearch, &QLineEdit::returnPressed, this, &TfmChangeRef::btNewNextClick);
    connect(btLastPrior, &QPushButton::clicked, this, &TfmChangeRef::btLastPriorClick);
    connect(btLastEnd, &QPushButton::clicked, this, &TfmChangeRef::btLastEndClick);
    connect(btClose, &QPushButton::clicked, this, [this] { done(1); });
    connect(btcancel, &QPushButton::clicked, this, &TfmChangeRef::btcancelClick);
    Wizzard->setCurrentWidget(Page0);
    resize(520, 420);
    ApplyFormStyle(this);
}

db::Table& TfmChangeRef::table() const { return ReferenceTable(kind_); }

// Reads the table, not the grid: TDataGrid has already moved the table to the row the user
// selected. 0 stands for an empty table.
int TfmChangeRef::currentKey() const
{
    const db::Table& t = table();
    return t.isEmpty() ? 0 : t.asInteger(KindInfo(kind_).keyField);
}

void TfmChangeRef::goTo(QWidget* page)
{
    Wizzard->setCurrentWidget(page);
    if (page == Page2)
        edSearch->setFocus();
    // The page is brought to the front first, because Page3Enter tests btLastEnd->isVisible(),
    // which is false while another page is showing.
    if (page == Page3)
        Page3Enter();
}

int TfmChangeRef::ShowModal(RefKind kind, int key, const QString& name)
{
    kind_ = kind;
    key_ = key;
    name_ = name;
    const KindTexts& t = kTexts[int(kind)];
    labRef->setText(Msg(t.ref));
    RefName->setText(name);
    setWindowTitle(Msg(64978).replace("%s", Msg(t.captionWord)));
    labIntro->setText(Msg(t.intro));
    labSelectNew->setText(Msg(t.selectNew));
    findChild<QLabel*>("labAssociate")->setText(Msg(t.associate));
    findChild<QLabel*>("labDelete")->setText(Msg(t.remove));
    fin1_ = Msg(t.fin1);
    fin2_ = Msg(t.fin2);
    labFin3->setText(Msg(t.fin3));
    rbAssociate->setChecked(true);

    db::Query list(F_Data->DB);
    OpenReferenceList(list, kind, key);
    // The list for a profession has only the two name columns; the other kinds add a date and a
    // title, and column 2, counted from 0, is that date.
    const bool exams = kind != RefKind::Profession;
    list_->Load(list, exams ? QStringList{"Nom", "Prenom", "Date_Exa", "Intitule"} : QStringList{"Nom", "Prenom"},
                "Nom");
    list_->SetCaptions(exams ? QStringList{"Nom ", "Prénom", "Date", "Titre"} : QStringList{"Nom ", "Prénom"});
    if (exams)
        dbgOld->setColumnWidth(2, 78);

    db::Table& refs = table();
    // Show selects the row the table is on. first() then moves the table without telling the grid,
    // and Reload brings the grid's selection to it; without it the two would disagree.
    dbgNew->Show(refs, {"NOM"});
    refs.first();
    dbgNew->Reload();
    Wizzard->setCurrentWidget(Page0);
    if (ui::hasScreen())
        return exec();
    // Preset to cancelled, so a Driver that never reaches done() reports 2.
    setResult(2);
    if (Driver)
        Driver(*this);
    return result();
}

void TfmChangeRef::btDisplayNextClick()
{
    // A single record can only be the row to remove, so there is nothing to replace it with. Page1
    // is skipped, and deletion is checked here because Page3Enter and btLastEndClick read the
    // radio buttons.
    if (table().recordCount() == 1) {
        rbDelete->setChecked(true);
        goTo(Page3);
    } else {
        goTo(Page1);
    }
}

void TfmChangeRef::btOptPriorClick() { goTo(Page0); }

void TfmChangeRef::btOptNextClick() { goTo(rbDelete->isChecked() ? Page3 : Page2); }

void TfmChangeRef::btNewPriorClick() { goTo(Page1); }

void TfmChangeRef::btNewNextClick()
{
    // The row to remove cannot replace itself: with key_ 12 and the table on key 12, the warning
    // shows and the page stays.
    if (currentKey() == key_) {
        ui::messageBox(Msg(64948), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    goTo(Page3);
}

void TfmChangeRef::edSearchChange(const QString& text) { dbgNew->SeekNearest("NOM", text); }

void TfmChangeRef::Page3Enter()
{
    // replace() edits in place, so it works on a copy: fin1_ and fin2_ keep their %s for the next
    // visit, when the user may come back with another replacement.
    labFin1->setText(QString(fin1_).replace("%s", name_));
    const bool associate = rbAssociate->isChecked();
    if (associate)
        labFin2->setText(QString(fin2_).replace("%s", table().asString("NOM")));
    labFin2->setVisible(associate);
    labFin3->setVisible(!associate);
    if (btLastEnd->isVisible())
        btLastEnd->setFocus();
}

void TfmChangeRef::btLastPriorClick()
{
    // Mirrors the way in: a single record came straight from Page0, a deletion from Page1, a
    // replacement from Page2.
    if (table().recordCount() == 1)
        goTo(Page0);
    else
        goTo(rbDelete->isChecked() ? Page1 : Page2);
}

void TfmChangeRef::btLastEndClick()
{
    WaitCursor wait;
    // From here there is no way back. Disabling btcancel also blocks Escape, since reject() tests
    // that button.
    btLastPrior->setEnabled(false);
    btcancel->setEnabled(false);
    // Taken before the table is refreshed, while its current row is still the user's choice; 0
    // means no replacement.
    const int replacement = rbDelete->isChecked() ? 0 : currentKey();
    btLastEnd->hide();
    btClose->show();
    btClose->setFocus();
    QString error;
    if (!Reassign(F_Data->DB, kind_, key_, replacement, &error)) {
        labFin->setText(Msg(65032) + error);
        return;
    }
    // Reassign worked through the database connection, so the open tables are refreshed to show
    // its result: the reference table here, then the one whose rows held the references. A failure
    // returns earlier and skips both.
    table().refresh();
    db::Table& users = kind_ == RefKind::Profession ? F_Data->tPat
                       : kind_ == RefKind::Norm     ? F_Data->tPosturo
                                                    : F_Data->tExa;
    users.refresh();
    labFin->setText(Msg(65033));
}

void TfmChangeRef::btcancelClick()
{
    db::Table& refs = table();
    // ShowModal and the browsing on Page2 moved the shared table, so it goes back to the row to
    // remove; first() is the fallback when that key is not found.
    if (!refs.locate(KindInfo(kind_).keyField, key_))
        refs.first();
    done(2);
}

void TfmChangeRef::reject()
{
    // Escape is the cancel button, and does nothing once the change has started.
    if (btcancel->isEnabled())
        btcancelClick();
}

} // namespace norv::app
