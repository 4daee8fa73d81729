// The clinical sheet of the examination form: one row of pick lists per kind of observation, their
// vocabulary, the foot type, the shoes and their wear.
#include "app/pages/examen/examen.h"

#include "app/data/combofill.h"
#include "app/models/fieldbinder.h"
#include "platform/db/query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace norv::app {

namespace {
// One grid row of the clinical sheet. `left` and `right` name fields of the sheet table, to which
// bindClinical binds the row's lists. A null caption leaves the type's slot in labParam null, and
// a null `right` leaves the row with a single list. Row 9 holds two different fields, MI_RV and
// MI_TAILLE, instead of the _G and _D pair of rows 1 to 8.
struct ParamRow {
    const char* caption; // the label's design caption, replaced by the vocabulary
    const char* left;
    const char* right; // none for a single list
};

// Types 1 to 11.
constexpr ParamRow kRows[12] = {
    {},
    {"Pied", "PIED_G", "PIED_D"},
    {"Ar. pied", "ARP_G", "ARP_D"},
    {"Av. pied", "AVP_G", "AVP_D"},
    {"Memb. inf.", "MI_G", "MI_D"},
    {"Genou", "GENOU_G", "GENOU_D"},
    {"Bassin", "BASSIN_G", "BASSIN_D"},
    {"Bassin", "BASSIN_V_G", "BASSIN_V_D"},
    {"Epaule", "EPAULES_G", "EPAULES_D"},
    {"L. jambes", "MI_RV", "MI_TAILLE"},
    {nullptr, "ORTHESES", nullptr},
    {"Pointure", "POINTURE_DECI", nullptr},
};

// The extra short fields: name, field, length, type of the row and column beside the lists.
struct Extra {
    // The fifth character must be a digit from 1 to 5: it is the index into DBEd, so "DBEd4" goes
    // to DBEd[4].
    const char* name;
    const char* field;
    int length;
    int type;
    int column;
};
constexpr Extra kExtras[] = {
    {"DBEd1", "BASSIN_Q", 10, 6, 2}, {"DBEd2", "MI_Q", 10, 4, 2},   {"DBEd3", "GENOU_Q", 10, 5, 2},
    {"DBEd4", "ARPQ_G", 2, 2, 2},    {"DBEd5", "ARPQ_D", 2, 2, 3},
};

// Ties a check box to its field. In kShoes the field name is complete; in kWear it is a stem that
// takes _G or _D, so "USURE_AI" gives USURE_AI_G and USURE_AI_D.
struct Shoe {
    const char* caption;
    const char* field;
};
constexpr Shoe kShoes[] = {{"Ville", "CHAUSS_VILLE"}, {"Sport", "CHAUSS_SPORT"},    {"A talon", "CHAUSS_TALON"},
                           {"Plates", "CHAUSS_PLAT"}, {"Médicales", "CHAUSS_MEDI"}, {"Sur mesure", "CHAUSS_MES"},
                           {"Autre", "CHAUSS_AUTRE"}};
constexpr Shoe kWear[] = {{"Antéro interne", "USURE_AI"},
                          {"Antéro externe", "USURE_AE"},
                          {"Postéro interne", "USURE_PI"},
                          {"Postéro externe", "USURE_PE"}};

// The box carries its field name in the property `field`, where bindClinical finds it; a box made
// here and placed under P_Exa3 is bound without being listed again.
QCheckBox* check(QWidget* parent, const QString& caption, const QString& field)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName("cb" + field);
    box->setProperty("field", field);
    return box;
}
} // namespace

// Makes the sheet's widgets and must run before bindClinical, which reads dbCB, DBEd and the boxes
// under P_Exa3. Grid rows are numbered by type, with row 0 for the headings; columns 1 and 4 hold
// the lists, columns 2 and 3 the extra fields.
void TfmExamen::buildClinical(QWidget* parent)
{
    P_Exa3 = new QFrame(parent);
    P_Exa3->setObjectName("P_Exa3");
    P_Exa3->setFrameShape(QFrame::StyledPanel);
    P_Exa3->setProperty("Tag", 60);
    auto* column = new QVBoxLayout(P_Exa3);
    auto* heading = new QHBoxLayout;
    column->addLayout(heading);
    auto* title = new QLabel("Examen clinique", P_Exa3);
    title->setStyleSheet("font-weight: bold");
    heading->addWidget(title);
    // Narrow lists show a short hint: the sheet says once where they are all filled.
    lParamHint = new QLabel(QStringLiteral("(listes vides : Fichiers > Examen clinique)"), P_Exa3);
    lParamHint->setObjectName("lParamHint");
    lParamHint->hide();
    heading->addWidget(lParamHint, 1);

    auto* grid = new QGridLayout;
    column->addLayout(grid);
    auto* lGauche = new QLabel("Gauche", P_Exa3);
    lGauche->setObjectName("lGauche");
    auto* lDroite = new QLabel("Droite", P_Exa3);
    lDroite->setObjectName("lDroite");
    grid->addWidget(lGauche, 0, 1);
    grid->addWidget(lDroite, 0, 4);
    for (int type = 1; type <= 11; ++type) {
        const ParamRow& r = kRows[type];
        if (r.caption) {
            labParam[type] = new QLabel(r.caption, P_Exa3);
            labParam[type]->setObjectName(QString("labParam_%1").arg(type));
            grid->addWidget(labParam[type], type, 0);
        } else {
            // Type 10 has a fixed label that is not kept in labParam, so FillParamRow leaves its
            // text alone.
            grid->addWidget(new QLabel("Orthèses", P_Exa3), type, 0);
        }
        for (int side = 1; side <= 2; ++side) {
            // Types 10 and 11 leave dbCB[type][2] null, which bindClinical tests before binding.
            if (side == 2 && !r.right)
                continue;
            auto* list = new QComboBox(P_Exa3);
            list->setObjectName(QString("dbCB_%1%2").arg(type).arg(side));
            list->setEditable(true);
            list->setMaxVisibleItems(10);
            list->setInsertPolicy(QComboBox::NoInsert);
            dbCB[type][side] = list;
            grid->addWidget(list, type, side == 1 ? 1 : 4);
        }
    }
    dbCB[11][1]->addItems({"1", "2/3", "1/2"});
    for (const Extra& e : kExtras) {
        auto* edit = new QLineEdit(P_Exa3);
        edit->setObjectName(e.name);
        edit->setMaxLength(e.length);
        edit->setMaximumWidth(e.length > 2 ? 80 : 32);
        DBEd[e.name[4] - '0'] = edit;
        grid->addWidget(edit, e.type, e.column);
    }
    DBEdit12 = new QLineEdit(P_Exa3);
    DBEdit12->setObjectName("DBEdit12");
    DBEdit12->setMaxLength(10);
    grid->addWidget(DBEdit12, 11, 4);

    T_RGFormule = new TRadioGroup(QString(), {"Pied grec", "Pied carré", "Pied égyptien"}, P_Exa3);
    T_RGFormule->setObjectName("T_RGFormule");
    column->addWidget(T_RGFormule);

    auto* shoes = new QGridLayout;
    column->addLayout(shoes);
    int i = 0;
    for (const Shoe& s : kShoes) {
        shoes->addWidget(check(P_Exa3, s.caption, s.field), i / 4, i % 4);
        ++i;
    }
    DB_Autre = new QLineEdit(P_Exa3);
    DB_Autre->setObjectName("DB_Autre");
    DB_Autre->setMaxLength(10);
    shoes->addWidget(DB_Autre, i / 4, i % 4);
    DB_Detail = new QPlainTextEdit(P_Exa3);
    DB_Detail->setObjectName("DB_Detail");
    DB_Detail->setMaximumHeight(60);
    column->addWidget(DB_Detail);

    P_Usure = new QFrame(P_Exa3);
    P_Usure->setObjectName("P_Usure");
    P_Usure->setFrameShape(QFrame::StyledPanel);
    auto* wear = new QGridLayout(P_Usure);
    wear->addWidget(new QLabel("Usure des chaussures", P_Usure), 0, 0, 1, 3);
    int row = 1;
    for (const Shoe& w : kWear) {
        wear->addWidget(new QLabel(w.caption, P_Usure), row, 0);
        wear->addWidget(check(P_Usure, QString(), QString(w.field) + "_G"), row, 1);
        wear->addWidget(check(P_Usure, QString(), QString(w.field) + "_D"), row, 2);
        ++row;
    }
    column->addWidget(P_Usure);
    column->addStretch();
}

// Needs sheet_ to exist. T_RGFormule is not bound here: TExamenRecord::Validate writes its choice
// to FORMULES_META.
void TfmExamen::bindClinical()
{
    for (int type = 1; type <= 11; ++type)
        for (int side = 1; side <= 2; ++side)
            if (dbCB[type][side])
                sheet_->Bind(dbCB[type][side], side == 1 ? kRows[type].left : kRows[type].right);
    for (const Extra& e : kExtras)
        sheet_->Bind(DBEd[e.name[4] - '0'], e.field);
    sheet_->Bind(DBEdit12, "POINTURE");
    sheet_->Bind(DB_Autre, "DETAIL_AUTRE");
    sheet_->Bind(DB_Detail, "DETAIL");
    // findChildren goes down through nested frames, so it reaches the wear boxes in P_Usure as
    // well as the shoes.
    for (QCheckBox* box : P_Exa3->findChildren<QCheckBox*>())
        if (box->property("field").isValid())
            sheet_->Bind(box, box->property("field").toString());
}

// Runs the vocabulary query once per value of Cote: 0 gives the row's label, 1 and 2 its lists.
// Type 3 thus reads 0, 1 and 2, while type 10 reads 0 and 1 and has no label to set. A type
// outside 1 to 11 is ignored before it can index the arrays.
void TfmExamen::FillParamRow(int type, db::Query& query)
{
    if (type < 1 || type > 11)
        return;
    const int sides = type >= 10 ? 1 : 2;
    for (int side = 0; side <= sides; ++side) {
        // One query object serves the successive rounds, so it is closed before its text changes
        // and again at the end, which hands it back closed to the caller.
        query.close();
        query.setSql("select NOM from BilanParam where Type = ? and Cote = ?");
        query.setParams({type, side});
        const bool rows = query.open();
        if (side == 0) {
            if (labParam[type] && rows && !query.isEmpty())
                labParam[type]->setText(query.asString("NOM"));
        } else if (QComboBox* list = dbCB[type][side]) {
            // The stored text stays whatever the list becomes.
            const QString text = list->currentText();
            // Clearing drops the edit text, and QComboBox selects the first item added to an empty
            // list; hence the text is saved before and put back last.
            list->clear();
            for (bool more = rows && query.first(); more; more = query.next())
                list->addItem(query.asString("NOM"));
            ShowEmptyListHint(list, QStringLiteral("Fichiers > Examen clinique"));
            list->setEditText(text);
        }
        query.close();
    }
    // The hint in the heading speaks for the whole sheet, so the lists of the other rows are
    // checked too: filling one list does not hide it while another still shows its own hint.
    bool empty = false;
    for (const auto& sides : dbCB)
        for (const QComboBox* list : sides)
            empty = empty || ListHintShown(list);
    lParamHint->setVisible(empty);
}

// Both texts are read before the lists are refilled and set back afterwards, so a name being typed
// survives. A caller that wants another name shown must set it after this call.
void TfmExamen::FillNames(db::Table& prescribers, db::Table& pathologies)
{
    const QString pres = T_Pres->currentText();
    const QString path = T_Path->currentText();
    FillComboFromTable(T_Pres, prescribers, QStringLiteral("Fichiers > Correspondants"));
    FillComboFromTable(T_Path, pathologies, QStringLiteral("Fichiers > Pathologies"));
    T_Pres->setEditText(pres);
    T_Path->setEditText(path);
}

} // namespace norv::app
