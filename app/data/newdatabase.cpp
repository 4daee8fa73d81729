/*
 * Describes the tables of a practice database as plain data and creates them with their first
 * rows. Small helpers build field lists, one function per table joins them into a definition, and
 * a single list puts the definitions in order. Creation walks that list inside one transaction,
 * then seeds the version list and the plate catalogue through the same connection. Seeding looks
 * each key up before inserting, which is what makes a repeated call harmless. Errors travel
 * upwards as false plus a text in an optional string.
 */
#include "app/data/newdatabase.h"

#include "platform/db/database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <initializer_list>

namespace norv::app {

namespace {

using db::FieldDef;
using db::FieldType;
using db::IndexDef;
using db::TableDef;

// Only texts carry a width, counted in characters; the one-line helpers below pass 0 for types
// that have none.
FieldDef alpha(const QString& name, int size) { return {name, FieldType::Alpha, size}; }
FieldDef autoInc(const QString& name) { return {name, FieldType::AutoInc, 0}; }
FieldDef int32(const QString& name) { return {name, FieldType::Integer, 0}; }
FieldDef int16(const QString& name) { return {name, FieldType::Short, 0}; }
FieldDef real(const QString& name) { return {name, FieldType::Float, 0}; }
FieldDef logical(const QString& name) { return {name, FieldType::Logical, 0}; }
FieldDef date(const QString& name) { return {name, FieldType::Date, 0}; }
FieldDef timeOfDay(const QString& name) { return {name, FieldType::Time, 0}; }
FieldDef memo(const QString& name) { return {name, FieldType::Memo, 0}; }
FieldDef blob(const QString& name) { return {name, FieldType::Blob, 0}; }

// Several fields of one type (and one size for texts).
QList<FieldDef> many(FieldType type, const QStringList& names, int size = 0)
{
    QList<FieldDef> out;
    for (const auto& n : names)
        out << FieldDef{n, type, size};
    return out;
}

// prefix1 .. prefixN
QList<FieldDef> numbered(const QString& prefix, int first, int last, FieldType type, int size = 0)
{
    // Both ends are included: MES_ with 1 and 4 gives MES_1, MES_2, MES_3 and MES_4. A last number
    // below the first gives no fields.
    QList<FieldDef> out;
    for (int i = first; i <= last; ++i)
        out << FieldDef{prefix + QString::number(i), type, size};
    return out;
}

// Keeps the parts in the order given, so the columns of a table follow the order in which its
// definition reads.
QList<FieldDef> concat(std::initializer_list<QList<FieldDef>> parts)
{
    QList<FieldDef> out;
    for (const auto& p : parts)
        out << p;
    return out;
}

// The patient file: patients, examinations, measurements and their reference lists.

TableDef patientTable()
{
    // The parts of a definition are the name, the fields, the key and the indexes. The key list is
    // left empty here although PK_PAT numbers the rows; the index covers name, given name and
    // birth date together. AddPatient in the appointment store cuts its texts to these widths, so
    // a width changed here has to be changed there too.
    return {"Patient",
            {autoInc("PK_PAT"), int32("FK_USE"), alpha("DOSSIER", 15), date("DATE_PAT"), alpha("NOM", 30),
             alpha("PRENOM", 30), date("BIRTHDT"), alpha("BIRTHPLACE", 30), alpha("SEXE", 1), alpha("ADRESSE", 60),
             alpha("CP", 15), alpha("VILLE", 30), alpha("TELOFF", 30), alpha("TELPRV", 30), int32("FK_PRO"),
             memo("NOTE"), alpha("POINTURE", 6), alpha("POIDS", 6), alpha("TAILLE", 6), alpha("FLAG", 1),
             int32("FLAG1"), int32("FLAG2"), int32("CLASSE"), alpha("MOBILE", 30), alpha("MAIL", 50),
             alpha("PIED", 15)},
            {},
            {{"Patient_Existant", {"NOM", "PRENOM", "BIRTHDT"}, true}}};
}

TableDef examenTable()
{
    // Poids and Taille are texts of 6 characters, so a weight has to be parsed before it can go
    // into a numeric column. The mail merge selects on FK_Pat, DATE_EXA, FK_PTH and FK_PRE by
    // name.
    return {"Examen",
            {autoInc("PK_Exa"), int32("FK_Pat"), alpha("Intitule", 60), alpha("Poids", 6), alpha("Taille", 6),
             alpha("Pointure", 6), memo("Note"), int32("FK_USE"), int32("FK_PRE"), date("PRESCDT"), alpha("PRESC", 60),
             alpha("FichierDataDos", 12), int32("FK_PTH"), int32("Classe"), date("DATE_EXA"), int32("VP"),
             int32("FLAG1")},
            {},
            {{"IDDate", {"FK_Pat", "DATE_EXA"}}, {"FK_PAT", {"FK_Pat"}}}};
}

TableDef mesureTable()
{
    // Type holds a single letter; CurrentMesureRow reads the series for C. Note is the memo
    // SaveMesureNote writes, finding the row by PK_Mes.
    return {"Mesure",
            {autoInc("PK_Mes"), timeOfDay("Heure"), memo("Note"), alpha("Type", 1), int32("NbImage"), real("Duree"),
             real("Frequence"), int32("FK_Exa"), int32("FK_Dat"), int32("FK_USE"), int32("FLAG1"), int32("FLAG2"),
             alpha("VIDEO_LEFT", 64), alpha("VIDEO_RIGHT", 64), logical("DIAGONALE"), logical("POST_SEQ")},
            {},
            {{"FK_EXA", {"FK_Exa"}}, {"IDHeure", {"FK_Exa", "Heure"}}}};
}

TableDef bilanTable()
{
    // Runs of fields with the same type and width go through many(), and the odd ones stand
    // between them as short lists. Moving a field to another run to tidy up would change its width
    // or its column position.
    return {"Bilan",
            concat({{autoInc("PK_BIL"), int32("FK_EXA"), memo("INTERRO")},
                    many(FieldType::Alpha, {"PIED_G", "PIED_D", "ARP_G", "ARP_D"}, 20),
                    many(FieldType::Alpha, {"ARPQ_G", "ARPQ_D"}, 2),
                    many(FieldType::Alpha, {"AVP_G", "AVP_D", "MI_G", "MI_D", "GENOU_G", "GENOU_D"}, 20),
                    {alpha("GENOU_Q", 10), alpha("BASSIN_G", 20), alpha("BASSIN_D", 20), alpha("BASSIN_Q", 10)},
                    many(FieldType::Alpha, {"BASSIN_V_G", "BASSIN_V_D", "EPAULES_G", "EPAULES_D", "MI_TAILLE"}, 20),
                    {alpha("MI_Q", 10), alpha("MI_RV", 20), alpha("ORTHESES", 20), int16("POINTURE"),
                     alpha("POINTURE_DECI", 10), alpha("STYPE", 20), alpha("SFORME", 20), memo("DETAIL"),
                     int16("FORMULES_META")},
                    many(FieldType::Logical,
                         {"USURE_AI_G", "USURE_AI_D", "USURE_AE_G", "USURE_AE_D", "USURE_PI_G", "USURE_PI_D",
                          "USURE_PE_G", "USURE_PE_D", "CHAUSS_SPORT", "CHAUSS_VILLE", "CHAUSS_TALON", "CHAUSS_PLAT",
                          "CHAUSS_MES", "CHAUSS_MEDI", "CHAUSS_AUTRE"}),
                    {alpha("DETAIL_AUTRE", 20)}}),
            {},
            {{"FK_EXA", {"FK_EXA"}}}};
}

TableDef fpiTable()
{
    // The two numbered runs give twelve real columns, ParamG_1 to ParamG_6 and then ParamD_1 to
    // ParamD_6.
    return {"FPI",
            concat({{autoInc("PK_FPI"), int32("FK_PAT"), date("DATE_FPI"), memo("NOTE")},
                    numbered("ParamG_", 1, 6, FieldType::Float), numbered("ParamD_", 1, 6, FieldType::Float)}),
            {},
            {{"FK_PAT", {"FK_PAT"}}}};
}

// One row, edited in place: no key.
TableDef clefsTable()
{
    return {"Clefs",
            {alpha("Nom", 120), alpha("Adresse", 255), alpha("Tel", 255), alpha("Mail", 50), alpha("Web", 30),
             alpha("Logo", 255)},
            {},
            {}};
}

TableDef typeTable()
{
    // MES_1 to MES_4 and FK_NORM_1 to FK_NORM_4 share their numbering, but all four texts come
    // before the four integers.
    return {"Type",
            concat({{autoInc("PK_TYPE"), alpha("Code", 30), alpha("Duree", 5), int32("Freq"), int16("Nb_Mesures")},
                    numbered("MES_", 1, 4, FieldType::Alpha, 10), numbered("FK_NORM_", 1, 4, FieldType::Integer),
                    {logical("PRESSIONS")}}),
            {},
            {{"Protocole existant", {"Code"}, true}}};
}

TableDef profTable() { return {"Prof", {alpha("Nom", 60), autoInc("PK_PRO")}, {}, {{"Profession existante", {"Nom"}}}}; }

TableDef presTable()
{
    // PK_PRE is the value an examination holds in FK_PRE, and the key of a mail merge by
    // prescriber.
    return {"Pres",
            {alpha("NOM", 30), alpha("PRENOM", 30), autoInc("PK_PRE"), alpha("ADRESSE", 60), alpha("CP", 15),
             alpha("VILLE", 30), alpha("TEL", 30), alpha("IDENT", 15), alpha("MAIL", 50)},
            {},
            {{"Prescripteur existant", {"NOM", "PRENOM"}}}};
}

// PK_PTH is the value an examination holds in FK_PTH, and the key of a mail merge by pathology.
TableDef pathTable() { return {"Path", {alpha("NOM", 60), autoInc("PK_PTH")}, {}, {{"Pathologie existante", {"NOM"}}}}; }

TableDef usersTable()
{
    // The appointment store lists users from PK_USE and NOM alone.
    return {"Users",
            {autoInc("PK_USE"), alpha("NOM", 30), alpha("PASS_WD", 128), date("EXPIRE_DATE")},
            {},
            {{"Utilisateur existant", {"NOM"}}}};
}

TableDef villeTable() { return {"Ville", {alpha("CP", 15), alpha("NOM_Ville", 30), autoInc("PK_Ville")}, {}, {}}; }

TableDef stimulationTable()
{
    return {"Stimulation", concat({{autoInc("PK_STIMU")}, numbered("Nom", 1, 6, FieldType::Alpha, 30)}), {}, {}};
}

TableDef bilanParamTable()
{
    return {"BilanParam", {autoInc("PK_PARAM"), int16("TYPE"), int16("COTE"), alpha("NOM", 20)}, {}, {}};
}

TableDef docsTable()
{
    // DATE_COURRIER is text of 10 characters, not a date column, so the IDDate index orders a
    // patient's documents by that text.
    return {"Docs",
            {autoInc("PK_COURRIER"), alpha("DATE_COURRIER", 10), int32("FK_PAT"), alpha("CHEMIN", 255), int16("TYPE"),
             alpha("NOM", 255), int32("FK_EXA"), int32("FK_MES")},
            {},
            {{"IDDate", {"FK_PAT", "DATE_COURRIER"}}, {"Examen", {"FK_EXA"}}}};
}

// The tables the library opens on the same alias.

TableDef dataTable()
{
    // Poids is a real number here but text in Examen, which is why CompleteCoupledHeight parses
    // the one before comparing it with the other. The numbered run gives I1 to I8.
    return {"Data",
            concat({{autoInc("ID_Acq"), int16("TypeAcq"), int16("NbImages"), int16("Frequence"), int16("DimImage"),
                     int32("ID_Pla"), real("Poids"), blob("Data"), int32("VP")},
                    numbered("I", 1, 8, FieldType::Integer),
                    {int32("Zipped")}}),
            {},
            {}};
}

TableDef posturoTable()
{
    // Taille has the same type and width as in Examen and Patient, so a height can be copied
    // between the three unchanged.
    return {"Posturo",
            {autoInc("ID_Acq"), alpha("CodeType", 30), alpha("Situation", 10), blob("Data"), int16("TypePatient"),
             int32("FK_Norm"), int32("FK_Stimu"), alpha("Pointure", 6), alpha("Taille", 6), int32("TypeAcq"),
             int16("ID_Pla"), int16("Frequence"), int32("Duree")},
            {},
            {}};
}

// The library reads plate rows by field position: keep this order.
TableDef platesTable()
{
    return {"Plates",
            {autoInc("ID_Pla"), alpha("Name", 20), int16("ValMax"), int16("NbCapX"), int16("NbCapY"), real("DimCapX"),
             real("DimCapY")},
            {},
            {{"Name", {"Name"}}}};
}

TableDef refValueTable()
{
    return {"RefValue", {autoInc("ID"), int16("Type"), real("MinVal"), real("MaxVal")}, {}, {}};
}

TableDef normeTable()
{
    QList<FieldDef> fields{autoInc("PK_NORME")};
    // Ten prefixes with three endings give 30 real columns, grouped by prefix: SURF_Min, SURF_Max,
    // SURF_Moy, then LONG_Min and so on. With the key and the name the table has 32 columns.
    for (const char* p : {"SURF", "LONG", "XMoy", "YMoy", "LFS", "VarVit", "VFY", "ROMBERG", "AN02X", "AN02Y"})
        for (const char* end : {"_Min", "_Max", "_Moy"})
            fields << real(QString(p) + end);
    fields << alpha("NOM", 30);
    return {"Norme", fields, {}, {{"Norme existante", {"NOM"}, true}}};
}

TableDef tmpStepTable()
{
    return {"TmpStep", {autoInc("ID_Acq"), int32("NbImages"), int32("Pied"), blob("Data")}, {}, {}};
}

// Keyed by table name; the "Data" row also carries the database version.
TableDef versionTable()
{
    return {"Version", {alpha("Cle", 30), alpha("NomTable", 30), real("Version")}, {"Cle"}, {}};
}

// Plate models whose full geometry is known; the row number of a model is its ID_Pla.
struct PlateModel {
    // Fixed numbers with gaps (8, 10 and 13 are absent), so a model must never be renumbered to
    // close them.
    int id;
    const char* name;
    int valMax;
    int nbCapX;
    int nbCapY;
    // Distance between cells in millimetres. Cell count times pitch gives the extent: 40 at 10 mm
    // make 400 mm, 48 at 8 mm make 384 mm, 64 at 7.81 mm make 499.84 mm.
    double dimCapX;
    double dimCapY;
};

// Every model the library drives. The pitch follows the matrix as on the radio boards: 40 x 40 at
// 10 mm, 48 x 48 at 8 mm, 64 x 64 at 7.81 mm. The walkway row is one 64 x 64 module; detection
// widens it to the modules of the board.
constexpr PlateModel kPlateModels[] = {
    {7, "SNX4848S", 255, 48, 48, 8.0, 8.0},
    {9, "VHM48SNX", 255, 48, 48, 8.0, 8.0},
    {11, "VHM40PCB", 255, 40, 40, 10.0, 10.0},
    {12, "LUMBRA", 255, 64, 64, 7.81, 7.81},
    {14, "VHM64PCB", 255, 64, 64, 7.81, 7.81},
    // The board starts as 48 x 48; the library switches to the other matrices by cell count.
    {15, "BXEN15", 255, 48, 48, 8.0, 8.0},
    {16, "K40", 255, 40, 40, 10.0, 10.0},
};

// Table and field names cannot be bound as parameters, so they go into the statement text. The
// quotes keep their spelling and let names such as Type stand beside SQL keywords. Callers pass
// literals from this file.
QString quoted(const QString& name) { return '"' + name + '"'; }

// Returns false in every case so that a caller can report and leave in one statement. A null
// pointer means the caller wants no text.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// True when a row with that key exists; false on a failed query too, with `ok` cleared.
bool keyExists(QSqlDatabase db, const QString& table, const QString& field, const QVariant& key, bool* ok,
               QString* error)
{
    QSqlQuery q(db);
    q.prepare("SELECT COUNT(*) FROM " + quoted(table) + " WHERE " + quoted(field) + " = ?");
    q.addBindValue(key);
    *ok = q.exec() && q.next();
    // A count gives one row even when nothing matches, so a missing row here means the query
    // failed, not that the key is absent.
    if (!*ok) {
        fail(error, table + " : " + q.lastError().text());
        return false;
    }
    return q.value(0).toInt() > 0;
}

// Fields and values are matched by position and must be equally long, since the marks are counted
// from the fields. Three fields for the version list give INSERT INTO "Version" ("Cle",
// "NomTable", "Version") VALUES (?, ?, ?).
bool insertRow(QSqlDatabase db, const QString& table, const QStringList& fields, const QVariantList& values,
               QString* error)
{
    QStringList names, marks;
    for (const auto& f : fields) {
        names << quoted(f);
        marks << "?";
    }
    QSqlQuery q(db);
    q.prepare("INSERT INTO " + quoted(table) + " (" + names.join(", ") + ") VALUES (" + marks.join(", ") + ")");
    for (const auto& v : values)
        q.addBindValue(v);
    if (!q.exec())
        return fail(error, table + " : " + q.lastError().text());
    return true;
}

// Adds one row for each table that has none yet. A row already there is passed over, so an older
// database keeps the version number it holds.
bool seedVersion(QSqlDatabase db, const QList<TableDef>& tables, QString* error)
{
    for (const auto& t : tables) {
        // The library finds its step scratch table in the program's own data folder, which need not be
        // the practice's; and the version table is checked for before it is read.
        if (t.name == "TmpStep" || t.name == "Version")
            continue;
        bool ok = false;
        const bool exists = keyExists(db, "Version", "Cle", t.name, &ok, error);
        // Tested before the answer is used: a failed query also reports the key as absent, and
        // going on would try an insert.
        if (!ok)
            return false;
        if (exists)
            continue;
        // Only the Data row gets a number, 3.3; the other rows are stored with a null version.
        const QVariant version = t.name == "Data" ? QVariant(kDatabaseVersion) : QVariant();
        if (!insertRow(db, "Version", {"Cle", "NomTable", "Version"}, {t.name, t.name, version}, error))
            return false;
    }
    return true;
}

// Compares by ID_Pla alone. A row that has the number but other dimensions is left as it stands,
// so a correction in the catalogue above does not reach databases already seeded.
bool seedPlates(QSqlDatabase db, QString* error)
{
    for (const auto& m : kPlateModels) {
        bool ok = false;
        const bool exists = keyExists(db, "Plates", "ID_Pla", m.id, &ok, error);
        if (!ok)
            return false;
        if (exists)
            continue;
        // ID_Pla is an auto-increment column but is given here explicitly, since the number
        // identifies the model.
        if (!insertRow(db, "Plates", {"ID_Pla", "Name", "ValMax", "NbCapX", "NbCapY", "DimCapX", "DimCapY"},
                       {m.id, QString(m.name), m.valMax, m.nbCapX, m.nbCapY, m.dimCapX, m.dimCapY}, error))
            return false;
    }
    return true;
}

} // namespace

QList<TableDef> PracticeTables()
{
    // Built once, on the first call; later calls return the same definitions. A new table function
    // has no effect until it is added here, and it then also gets a row in the version list,
    // unless seedVersion names it as an exception.
    static const QList<TableDef> tables{
        patientTable(), examenTable(), mesureTable(), bilanTable(), fpiTable(), clefsTable(), typeTable(),
        profTable(), presTable(), pathTable(), usersTable(), normeTable(), villeTable(), stimulationTable(),
        refValueTable(), platesTable(), bilanParamTable(), docsTable(), dataTable(), posturoTable(),
        tmpStepTable(), versionTable(),
    };
    return tables;
}

bool CreatePracticeDatabase(const QString& folder, QString* error)
{
    // The connection is opened first because the transaction and every later statement run on it.
    QSqlDatabase db = db::connectionForFolder(folder);
    if (!db.isValid() || !db.isOpen())
        return fail(error, QString("Base de données introuvable : %1").arg(folder));

    // Every return before the commit leaves the transaction uncommitted; the promise that a
    // failure writes nothing rests on this.
    db::Transaction tx(db);
    if (!tx.ok())
        return fail(error, db.lastError().text());
    const QList<TableDef> tables = PracticeTables();
    for (const auto& t : tables) {
        // Kept apart from the caller's string so that the table's name can be put in front of the
        // message.
        QString e;
        if (!db::createTable(db, t, &e))
            return fail(error, t.name + " : " + e);
    }
    // Runs after the loop because both seeds need their tables to exist. They have already filled
    // in the error text when they fail.
    if (!seedVersion(db, tables, error) || !seedPlates(db, error))
        return false;
    if (!tx.commit())
        return fail(error, db.lastError().text());
    return true;
}

} // namespace norv::app
