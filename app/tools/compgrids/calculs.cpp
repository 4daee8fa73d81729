/*
 * Shows the figures of one measurement slot in a dialog: patient, measurement data, nine
 * parameters beside their norm, and further values. Two tables drive both the layout made in build
 * and the filling in ShowSlot, so labels and values stay in step. The figures come from the shared
 * measurement model, while patient and norm are read from the database and the filter and slot
 * colours go through the Host callbacks. ShowModal refreshes captions and state before the dialog
 * opens; slot and filter clicks then lead back to ShowSlot.
 */
#include "app/tools/compgrids/calculs.h"

#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/theme.h"
#include "app/core/units.h"
#include "app/tools/compgrids/compgrid.h"
#include "app/core/mesureinfo.h"
#include "app/reports/reportformat.h"
#include "platform/db/query.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <numbers>

namespace norv::app {

namespace {

// The normed parameters, rows 1 to 9 of both grids: their row label, the norm's field prefix, and
// where the value comes from (post: PostResults, else CalcResults) with its decimals.
struct Normed {
    // Object name under which build creates the label and FillCaptions finds it again.
    const char* label;
    // Start of three column names: "SURF_" becomes SURF_Min, SURF_Max and SURF_Moy.
    const char* field;
    bool post;
    // Position in the array that post selects; the same number means another value in the other
    // array.
    int index;
    int decimals;
};
// The position is the grid row minus one, and the labels beside the grids are laid out in the same
// order. A tenth entry would also need the loops to 9 and the grids' ten rows extended.
constexpr Normed kNormed[] = {
    {"labSurf", "SURF_", true, 1, 1},     {"labLongXY", "LONG_", true, 0, 1},   {"labXMoy", "XMoy_", true, 11, 1},
    {"labYMoy", "YMoy_", true, 12, 1},    {"labLFS", "LFS_", true, 25, 2},      {"labVFY", "VFY_", true, 24, 2},
    {"labVarVit", "VarVit_", true, 26, 2}, {"labAN02X", "AN02X_", false, 2, 2}, {"labAN02Y", "AN02Y_", false, 3, 2},
};

// The further parameters: name label, value label, source, decimals, and whether radians show as degrees.
struct Further {
    // The two names have to be unique in the dialog, since both labels are found by object name
    // only.
    const char* label;
    const char* value;
    bool post;
    int index;
    int decimals;
    bool degrees;
};
// The order here is the order on screen, filled downwards in columns of nine. Entries can move
// freely, as nothing refers to them by position.
constexpr Further kFurther[] = {
    {"labAN03X", "lAN03X", false, 4, 2, false},   {"labAN03Y", "lAN03Y", false, 5, 2, false},
    {"labLongX", "lLongX", true, 31, 1, false},   {"labLongY", "lLongY", true, 32, 1, false},
    {"labXMax", "lXMax", true, 18, 2, false},     {"labXmin", "lXmin", true, 20, 2, false},
    {"labYMax", "lYMax", true, 19, 2, false},     {"labYmin", "lYMin", true, 21, 2, false},
    {"labCorr", "lCorr", true, 30, 2, false},     {"labVitMoy", "lVitMoy", true, 2, 2, false},
    {"labEtypeX", "lEcartTypeX", true, 22, 1, false}, {"labEtypeY", "lEcartTypeY", true, 23, 1, false},
    {"labInclMoy", "lInclMoy", true, 33, 2, false}, {"labInclStd", "lInclStd", true, 34, 2, false},
    {"labDeport", "lDeport", true, 35, 2, false}, {"labPente", "lPente", true, 29, 2, true},
    {"labASI", "lSwayIdx", true, 36, 2, true},
};

// Builds a printf-style format first: 2 decimals give "%.02f", which means the same as "%.2f".
QString fixed(double v, int decimals) { return FormatValue(QStringLiteral("%.0%1f").arg(decimals), v); }

QLineEdit* readOnly(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

QLabel* named(const char* name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// Writes as few digits as reproduce the number, with the locale's decimal sign: 2.50 becomes 2.5.
// Norms use it because their column has no fixed number of decimals.
QString shortest(double v) { return QLocale().toString(v, 'g', QLocale::FloatingPointShortest); }

} // namespace

// The widgets have to exist before FillCaptions, which looks them up by name, and the style comes
// last so that it finds the complete form.
TfmCalculs::TfmCalculs(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmCalculs");
    setWindowTitle("Calculs et infos");
    build();
    // FormCreate
    FillCaptions();
    ApplyFormStyle(this);
}

// Creates the widgets without any measurement data. Many labels start empty and get their text
// from FillCaptions or ShowSlot, so the object names given here must match the ones used there.
void TfmCalculs::build()
{
    auto* root = new QVBoxLayout(this);
    auto* titre = new QWidget(this);
    titre->setObjectName("P_Titre");
    titre->setProperty("Tag", 50);
    titre->setFixedHeight(66);
    titre->setBackgroundRole(QPalette::Highlight);
    titre->setAutoFillBackground(true);
    auto* bar = new QHBoxLayout(titre);
    bar->setContentsMargins(0, 0, 0, 0);
    // The group is exclusive by default, so checking one slot button releases the previous one.
    auto* slotGroup = new QButtonGroup(this);
    for (int n = 1; n <= 4; ++n) {
        auto* b = new QToolButton(titre);
        b->setObjectName(QStringLiteral("B_Calcul_%1").arg(n));
        b->setText(QStringLiteral("%1    ").arg(n));
        b->setProperty("Tag", n);
        b->setCheckable(true);
        b->setFixedSize(66, 66);
        slotGroup->addButton(b);
        connect(b, &QToolButton::clicked, this, [this, n] { B_CalculClick(n); });
        // The colour patch is a child of the button and covers part of it. A press on it therefore
        // reaches the patch first, and the event filter turns it into a slot choice.
        auto* patch = new QFrame(b);
        patch->setObjectName(QStringLiteral("P_Calcul_%1").arg(n));
        patch->setProperty("Tag", n);
        patch->setGeometry(48, 6, 12, 12);
        patch->setAutoFillBackground(true);
        patch->installEventFilter(this);
        patch->hide();
        // Indexed by slot number, 1 to 4, like the model's Slots; no button is made for element 0.
        B_Calcul[size_t(n)] = b;
        P_Calcul[size_t(n)] = patch;
        bar->addWidget(b);
    }
    bar->addStretch();
    auto* panel18 = new QWidget(titre);
    panel18->setObjectName("Panel18");
    auto* filters = new QHBoxLayout(panel18);
    // The list holds the addresses of the member pointers, so the loop creates each button and
    // stores it in its member in one go.
    for (auto [button, name, text, hint, tag] :
         {std::tuple{&B_Filtre1, "B_Filtre1", "PB", "Filtre Passe Bas < 0.4 Hz", 1},
          {&B_Filtre2, "B_Filtre2", "PH", "Filtre Passe Haut > 0.4 Hz", 2}}) {
        *button = new QToolButton(panel18);
        (*button)->setObjectName(name);
        (*button)->setText(text);
        (*button)->setToolTip(hint);
        (*button)->setProperty("Tag", tag);
        (*button)->setCheckable(true);
        (*button)->setFixedSize(48, 48);
        // The lambda needs the button itself, because the loop variables are gone by the time of a
        // click.
        QToolButton* b = *button;
        connect(b, &QToolButton::clicked, this, [this, b] { B_FiltreClick(b); });
        filters->addWidget(b);
    }
    bar->addWidget(panel18);
    root->addWidget(titre);

    auto* body = new QHBoxLayout;
    auto* panel2 = new QWidget(this);
    panel2->setObjectName("Panel2");
    panel2->setProperty("Tag", 60);
    auto* ident = new QFormLayout(panel2);
    ident->addRow(named("LabPatient", "Patient", panel2));
    T_PatNom = readOnly("T_PatNom", panel2);
    T_PatPrenom = readOnly("T_PatPrenom", panel2);
    T_PatPointure = readOnly("T_PatPointure", panel2);
    T_PatTaille = readOnly("T_PatTaille", panel2);
    labTaille = named("labTaille", "Taille (cm)", panel2);
    ident->addRow("Nom", T_PatNom);
    ident->addRow(QString::fromUtf8("Prénom"), T_PatPrenom);
    ident->addRow("Pointure", T_PatPointure);
    ident->addRow(labTaille, T_PatTaille);
    ident->addRow(named("LabMesure", "Mesure", panel2));
    eDate = readOnly("eDate", panel2);
    eHeure = readOnly("eHeure", panel2);
    eType = readOnly("eType", panel2);
    eDuration = readOnly("eDuration", panel2);
    eFrequence = readOnly("eFrequence", panel2);
    ident->addRow("Date", eDate);
    ident->addRow("Heure", eHeure);
    ident->addRow("Protocole", eType);
    ident->addRow(QString::fromUtf8("Durée (s)"), eDuration);
    ident->addRow(QString::fromUtf8("Fréq. (Hz)"), eFrequence);
    auto* panel7 = new QWidget(panel2);
    panel7->setObjectName("Panel7");
    auto* p7 = new QHBoxLayout(panel7);
    p7->setContentsMargins(0, 0, 0, 0);
    lSituation = named("lSituation", {}, panel7);
    lSituation->setWordWrap(true);
    p7->addWidget(lSituation);
    ident->addRow("Situation", panel7);
    Memo = new QPlainTextEdit(panel2);
    Memo->setObjectName("Memo");
    Memo->setReadOnly(true);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ident->addRow("Note", Memo);
    body->addWidget(panel2);

    auto* panel1 = new QWidget(this);
    panel1->setObjectName("Panel1");
    panel1->setProperty("Tag", 60);
    auto* params = new QGridLayout(panel1);
    lNormes = named("lNormes", QString::fromUtf8("Paramètres normés"), panel1);
    lNormes->setProperty("Tag", 10);
    params->addWidget(lNormes, 0, 0, 1, 3);
    lNorme = named("lNorme", "Norme 85", panel1);
    lNorme->setAlignment(Qt::AlignCenter);
    params->addWidget(lNorme, 1, 2);
    // Ten rows are one header and the nine normed parameters. The norm grid's three columns hold
    // minimum, maximum and mean.
    sgVal = MakeGrid("sgVal", 1, 10, 60, 20, panel1);
    sgNormes = MakeGrid("sgNormes", 3, 10, 60, 20, panel1);
    QPalette blue = sgNormes->palette();
    blue.setColor(QPalette::Base, QColor(0xCA, 0xDE, 0xF7)); // 16244682 as a Windows colour
    sgNormes->setPalette(blue);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    // Leaves the height of the grids' header row. With labels 20 high, as the grid rows are,
    // parameter 1 starts at 20 and parameter 9 at 180, each level with its row.
    rows->addSpacing(20);
    for (const Normed& n : kNormed) {
        auto* l = named(n.label, {}, panel1);
        l->setFixedHeight(20);
        rows->addWidget(l);
    }
    rows->addStretch();
    params->addLayout(rows, 2, 0);
    params->addWidget(sgVal, 2, 1, Qt::AlignTop);
    params->addWidget(sgNormes, 2, 2, Qt::AlignTop);
    lParam = named("lParam", QStringLiteral("Autres paramètres"), panel1);
    params->addWidget(lParam, 3, 0, 1, 3);
    auto* further = new QGridLayout;
    int k = 0;
    for (const Further& f : kFurther) {
        // Each block of nine takes two columns, name and value: entry 8 is in row 8 of columns 0
        // and 1, entry 9 in row 0 of columns 2 and 3.
        further->addWidget(named(f.label, {}, panel1), k % 9, (k / 9) * 2);
        further->addWidget(named(f.value, {}, panel1), k % 9, (k / 9) * 2 + 1);
        ++k;
    }
    params->addLayout(further, 4, 0, 1, 3);
    body->addWidget(panel1);
    root->addLayout(body);
}

// Gives null for a name that does not exist. ShowSlot uses the result untested, which holds
// because it passes only names from kFurther, for which build made a label each.
QLabel* TfmCalculs::Value(const QString& name) const { return findChild<QLabel*>(name); }

// Writes every text that depends on units, messages or the host, and can be repeated at will
// because it replaces texts and never adds to them.
void TfmCalculs::FillCaptions()
{
    // An unknown name is skipped without a sign, so a misspelt one shows only as an empty label.
    const auto set = [this](const char* name, const QString& text) {
        if (auto* l = findChild<QLabel*>(name))
            l->setText(text);
    };
    set("labSurf", "Surface (" + UnitSmallArea + ")");
    set("labLongXY", "Longueur XY (" + UnitLength + ")");
    set("labXMoy", "X moyen (" + UnitLength + ")");
    set("labYMoy", "Y moyen (" + UnitLength + ")");
    set("labLFS", "LFS");
    set("labVFY", "VFY");
    set("labVarVit", "Var. Vit. (" + UnitSpeed + ")");
    set("labAN02X", "AN02X %");
    set("labAN02Y", "AN02Y %");
    set("labAN03X", "AN03X %");
    set("labAN03Y", "AN03Y % ");
    set("labLongX", "Longueur X (" + UnitLength + ")");
    set("labLongY", "Longueur Y (" + UnitLength + ")");
    set("labEtypeX", "E. type X (" + UnitLength + ")");
    set("labEtypeY", "E. type Y (" + UnitLength + ")");
    set("labVitMoy", "Vit. moy (" + UnitSpeed + ")");
    set("labXMax", "X " + Msg(65005) + " (" + UnitLength + ")");
    set("labYMax", "Y " + Msg(65005) + " (" + UnitLength + ")");
    set("labXmin", "X " + Msg(65004) + " (" + UnitLength + ")");
    set("labYmin", "Y " + Msg(65004) + " (" + UnitLength + ")");
    set("labCorr", QString::fromUtf8("Corrélation "));
    set("labInclMoy", QString::fromUtf8("Inclin. moy. (°) "));
    set("labInclStd", QString::fromUtf8("Inclin. std. (°) "));
    set("labDeport", QString::fromUtf8("Déport (°) "));
    set("labPente", QString::fromUtf8("Pente (°) "));
    set("labASI", QString::fromUtf8("IAO (°)"));
    for (const char* name : {"labASI", "lSwayIdx"})
        if (auto* l = findChild<QLabel*>(name))
            l->setToolTip(QStringLiteral("Index de l'Angle des Oscillations"));
    // Not tested for null, unlike the lookups above: these two labels must stay in kFurther.
    findChild<QLabel*>("labEtypeX")->setToolTip("Ecart Type X");
    findChild<QLabel*>("labEtypeY")->setToolTip("Ecart Type Y");
    SetCell(sgVal, 0, 0, Msg(65003));
    SetCell(sgNormes, 0, 0, Msg(65004));
    SetCell(sgNormes, 0, 1, Msg(65005));
    SetCell(sgNormes, 0, 2, Msg(65006));
    // The host may name the height differently; without a callback the default word is used.
    const QString height = Host.heightCaption ? Host.heightCaption() : QStringLiteral("Taille");
    labTaille->setText(height + " (" + UnitHeight + ")");
}

int TfmCalculs::ShowModal()
{
    FillCaptions(); // the units and the host may have changed since the start
    FormShow();
    return exec();
}

// Brings the dialog in line with the model and the host each time it opens. Without a model it
// leaves the previous content alone.
void TfmCalculs::FormShow()
{
    if (!model_)
        return;
    const TMesures& m = *model_;
    for (int n = 1; n <= 4; ++n) {
        const auto s = size_t(n);
        // A slot can be chosen here only when its type is 'C' and its handle is positive; the
        // others lose both button and patch.
        const bool coupled = m.Slots[s].TypeMes == 'C' && m.Slots[s].Handle > 0;
        B_Calcul[s]->setVisible(coupled);
        P_Calcul[s]->setVisible(coupled);
        if (!coupled)
            continue;
        const QString hint = m.Slots[s].PatName + " - " + m.Slots[s].ExamDate + " - " + m.Slots[s].MesTime + " - " +
                             DurationSeconds(m.Slots[s].Duration) + "s - " + QString::number(m.Slots[s].Frequency) + "Hz" +
                             QChar(13) + m.Slots[s].CondText;
        B_Calcul[s]->setToolTip(hint);
        P_Calcul[s]->setToolTip(hint);
        // setChecked does not emit clicked, so no slot is loaded inside the loop. The single
        // ShowSlot after it does that.
        B_Calcul[s]->setChecked(n == m.CurSlot);
        if (Host.slotColour) {
            QPalette p = P_Calcul[s]->palette();
            p.setColor(QPalette::Window, Host.slotColour(n));
            P_Calcul[s]->setPalette(p);
        }
    }
    // SelectedSlot is the dialog's own choice. It starts from the model's current slot, and later
    // clicks change it without touching CurSlot.
    SelectedSlot = m.CurSlot;
    ShowSlot();
    // The filter may have been set elsewhere, so the host is asked for it: 0 is none, 1 and 2 are
    // the Tags of the two buttons.
    const int kind = Host.filterKind ? Host.filterKind() : 0;
    B_Filtre1->setChecked(kind == 1);
    B_Filtre2->setChecked(kind == 2);
    filterCaptions(kind);
}

void TfmCalculs::showPatient(int pkPat)
{
    // Read on its own, so that the patient the program's record commands act on stays current.
    QString nom, prenom, pointure, taille;
    db::Query q(Database, "SELECT NOM, PRENOM, POINTURE, TAILLE FROM Patient WHERE PK_PAT = ?");
    q.setParams({pkPat});
    // With no database, a failed query or an unknown key the four strings stay empty, so the
    // fields are blanked and never keep the previous patient. An empty database name is tested
    // before the query is opened.
    if (!Database.isEmpty() && q.open() && !q.isEmpty()) {
        nom = q.asString("NOM");
        prenom = q.asString("PRENOM");
        pointure = q.asString("POINTURE");
        taille = q.asString("TAILLE");
    }
    T_PatNom->setText(nom);
    T_PatPrenom->setText(prenom);
    T_PatPointure->setText(pointure);
    T_PatTaille->setText(taille);
}

// Clears first and fills afterwards, so each early return leaves an empty norm with its headers
// and not the figures of another slot.
void TfmCalculs::showNorm(int key)
{
    ClearGrid(sgNormes);
    // The headers are written again because they are cells of the grid that has just been cleared.
    SetCell(sgNormes, 0, 0, Msg(65004));
    SetCell(sgNormes, 0, 1, Msg(65005));
    SetCell(sgNormes, 0, 2, Msg(65006));
    lNorme->clear();
    // Key 0 stands for no norm and needs no query.
    if (key == 0 || Database.isEmpty())
        return;
    db::Query q(Database, "SELECT * FROM Norme WHERE PK_NORME = ?");
    q.setParams({key});
    if (!q.open() || q.isEmpty())
        return;
    for (int row = 1; row <= 9; ++row) {
        const QString field = kNormed[row - 1].field;
        int column = 0;
        // The order has to match the headers in columns 0, 1 and 2: minimum, maximum, mean.
        for (const char* end : {"Min", "Max", "Moy"}) {
            const QVariant v = q.value(field + end);
            // A limit missing from the norm gives an empty cell, which a reader cannot mistake for
            // a real 0.
            SetCell(sgNormes, row, column++, v.isNull() ? QString() : shortest(v.toDouble()));
        }
    }
    lNorme->setText(q.asString("NOM"));
}

// Refills everything that depends on SelectedSlot. It computes no results of its own, so it can be
// called again whenever the slot or the filter changes.
void TfmCalculs::ShowSlot()
{
    // The range test protects the array accesses below, as CurSlot is taken over from the model
    // unchecked.
    if (!model_ || SelectedSlot < 1 || SelectedSlot > 4)
        return;
    const TMesures& m = *model_;
    const auto s = size_t(SelectedSlot);
    showPatient(m.Slots[s].PkPat);
    eDate->setText(m.Slots[s].ExamDate);
    eHeure->setText(m.Slots[s].MesTime);
    eType->setText(m.Slots[s].CodeType);
    eDuration->setText(DurationSeconds(m.Slots[s].Duration));
    eFrequence->setText(QString::number(m.Slots[s].Frequency));
    lSituation->setText(m.Slots[s].CondText);
    Memo->setPlainText(m.Slots[s].MesNote);
    // References and not copies: the figures are those the model holds at this moment.
    const auto& post = m.Slots[s].PostResults;
    const auto& calc = m.Slots[s].CalcResults;
    for (int row = 1; row <= 9; ++row) {
        const Normed& n = kNormed[row - 1];
        SetCell(sgVal, row, 0, fixed(n.post ? post[size_t(n.index)] : calc[size_t(n.index)], n.decimals));
    }
    // The norm is chosen per slot, so two slots can be compared with different norms. Without a
    // callback the norm columns stay empty.
    showNorm(Host.normeId ? Host.normeId(SelectedSlot) : 0);
    for (const Further& f : kFurther) {
        double v = f.post ? post[size_t(f.index)] : calc[size_t(f.index)];
        // The model holds these angles in radians: 0.5 is shown as ": 28.65".
        if (f.degrees)
            v = v * 180.0 / std::numbers::pi;
        Value(f.value)->setText(": " + fixed(v, f.decimals));
    }
}

void TfmCalculs::B_CalculClick(int slot)
{
    SelectedSlot = slot;
    ShowSlot();
}

// Does what a click on the button would do. The button has to be checked here because the press
// never reaches it, and since setChecked emits no clicked signal, the slot is loaded by the call
// below.
void TfmCalculs::P_CalculMouseDown(int slot)
{
    B_Calcul[size_t(slot)]->setChecked(true);
    SelectedSlot = slot;
    ShowSlot();
}

bool TfmCalculs::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        for (int n = 1; n <= 4; ++n)
            if (watched == P_Calcul[size_t(n)]) {
                P_CalculMouseDown(n);
                // Ends the event here; otherwise the press would pass on to the button under the
                // patch.
                return true;
            }
    // Everything except a press on one of the four patches keeps its normal handling.
    return QDialog::eventFilter(watched, event);
}

// By the time of the call the clicked button has already changed state, so isChecked tells whether
// the filter was switched on or off.
void TfmCalculs::B_FiltreClick(QToolButton* sender)
{
    // One filter at a time, or none.
    QToolButton* other = sender == B_Filtre1 ? B_Filtre2 : B_Filtre1;
    // This sets the other button without a clicked signal, so the method does not call itself.
    if (sender->isChecked())
        other->setChecked(false);
    // The Tag is the filter number, 1 for PB and 2 for PH. Releasing the active button gives 0, no
    // filter.
    const int kind = sender->isChecked() ? sender->property("Tag").toInt() : 0;
    // Comes before ShowSlot, which reads the result arrays again; in the other order the dialog
    // would show the figures from before the change.
    if (Host.applyFilter)
        Host.applyFilter(kind);
    filterCaptions(kind);
    ShowSlot();
}

void TfmCalculs::filterCaptions(int kind)
{
    // Kind 1 adds " - PB", kind 2 " - PH" and 0 nothing. Both captions are rebuilt from their
    // message each time, so endings do not pile up.
    const QString suffix = kind == 1 ? " - " + B_Filtre1->text() : kind == 2 ? " - " + B_Filtre2->text() : QString();
    lNormes->setText(Msg(64924) + suffix);
    lParam->setText(Msg(64925) + suffix);
}

} // namespace norv::app
