/*
 * Turns the alias into a data folder, opens the database and puts every dataset on it, then undoes
 * this in reverse spirit when destroyed. The order matters: paths and folders come first, then the
 * vocabulary copy while no table is open, then the connection, the dataset settings and the
 * opening. A missing alias stops the start quietly with false, whereas a database, index, table or
 * field problem throws. The master links and handlers set here are what make a move in the patient
 * table reach the examinations, measurements and recordings, and the windows.
 */
#include "app/data/datamodule.h"

#include "app/core/define.h"
#include "app/core/messages.h"
#include "app/core/terminate.h"
#include "app/data/newdatabase.h"
#include "platform/db/database.h"
#include "platform/ini/inifile.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace norv::app {

namespace {
// The fields a dataset's users rely on: the table must have every one of them.
void checkFields(const db::Table& t)
{
    // The name is matched without regard to case. A table that PracticeTables does not describe
    // passes unchecked; a described one fails at its first missing field.
    for (const auto& def : PracticeTables())
        if (def.name.compare(t.tableName(), Qt::CaseInsensitive) == 0) {
            for (const auto& f : def.fields)
                if (!t.hasField(f.name))
                    throw std::runtime_error(QString("%1 : champ %2 introuvable").arg(t.tableName(), f.name).toStdString());
            return;
        }
}
} // namespace

// When F_DataCreate throws, the object was never built, so the destructor does not run; the caller
// gets the exception and no module.
TF_Data::TF_Data(QObject* parent) : QObject(parent)
{
    setObjectName("F_Data");
    connected_ = F_DataCreate();
}

TF_Data::~TF_Data() { F_DataDestroy(); }

// Masters stand before their details (tPat, tExa, tMes, tData, tPosturo), and both opening and
// closing follow this order. A new dataset must be added here and in the file list of
// setUpDatasets, or it is never opened, checked or closed.
std::vector<db::Table*> TF_Data::tables()
{
    return {&tPat,  &tExa,  &tMes, &tData,  &tPosturo, &tBilan, &tFPI, &tClefs,       &tType, &tProf,
            &tPres, &tPath, &tUser, &tNorme, &tVille,   &tStimu, &TRef, &tPlate, &tBilanParam, &tDocs};
}

void TF_Data::setUpDatasets()
{
    const struct {
        db::Table* table;
        const char* file;
    } files[] = {
        {&tPat, "Patient.DB"},   {&tExa, "Examen.DB"},   {&tMes, "Mesure.DB"},       {&tData, "Data.DB"},
        {&tPosturo, "Posturo.DB"}, {&tBilan, "Bilan.DB"}, {&tFPI, "FPI.DB"},          {&tClefs, "Clefs.DB"},
        {&tType, "Type.DB"},     {&tProf, "Prof.DB"},     {&tPres, "Pres.DB"},        {&tPath, "Path.DB"},
        {&tUser, "Users.DB"},    {&tNorme, "Norme.DB"},   {&tVille, "Ville.DB"},      {&tStimu, "Stimulation.db"},
        {&TRef, "RefValue.DB"},  {&tPlate, "Plates.DB"},  {&tBilanParam, "BilanParam.DB"}, {&tDocs, "Docs.DB"},
    };
    for (const auto& f : files) {
        f.table->setDatabaseName(DB);
        f.table->setTableName(f.file);
    }
    // Applied to the dataset itself, so whatever walks tMes sees no row of type W; TRef likewise
    // shows type 0 only.
    tMes.setFilter("TYPE<>'W'");
    tMes.setFiltered(true);
    TRef.setFilter("Type=0");
    TRef.setFiltered(true);
    tDocs.setFiltered(true);

    // The field names are those of the master: tMes carries FK_Dat, for example, and tData follows
    // it. The links form a chain, so a new current patient changes the examinations offered, then
    // the measurements, the recording and its tPosturo rows.
    tExa.setMasterSource(&tPat, {"PK_PAT"});
    tMes.setMasterSource(&tExa, {"PK_Exa"});
    tData.setMasterSource(&tMes, {"FK_Dat"});
    tPosturo.setMasterSource(&tData, {"VP"});
    tBilan.setMasterSource(&tExa, {"PK_Exa"});
    tFPI.setMasterSource(&tPat, {"PK_PAT"});

    // These handlers capture this module, which is why F_DataDestroy clears them before it closes
    // the first table.
    tPat.beforeDelete = [this](db::Table&) { return tPatBeforeDelete(); };
    tExa.beforeDelete = [this](db::Table&) { return tExaBeforeDelete(); };
    tMes.beforeDelete = [this](db::Table&) { return tMesBeforeDelete(); };
    tPat.onDataChange = [this](db::Table&) { sPatDataChange(); };
    tExa.onDataChange = [this](db::Table&) { sExaDataChange(); };

    for (db::Query* q : {&Query, &QueryG, &QueryD, &qStatCpt, &QStatCptM, &QStatCptF, &qListPres, &qListPath, &qListProf})
        q->setDatabaseName(DB);
    QueryG.setSql("select NOM from BilanParam where Type=1 and Cote=1");
    QueryD.setSql("select NOM from BilanParam where Type=1 and Cote=2");
    const QStringList stat{"SELECT Path.Nom As Item, Count(Examen.FK_PTH) AS Cpt",
                           "FROM Examen INNER JOIN Path ON Examen.FK_PTH = Path.PK_PTH", "GROUP BY Path.Nom;"};
    // The three start with the same count. Its inner join leaves out examinations without a known
    // pathology.
    for (db::Query* q : {&qStatCpt, &QStatCptM, &QStatCptF})
        q->setSql(stat);
    // DISTINCT gives one line per prescriber and patient: three examinations of a patient for the
    // same prescriber still make one line. The pathology list works alike; the profession list
    // joins patients directly, with no examination to multiply them.
    qListPres.setSql(QStringList{
        "SELECT DISTINCT Pres.Nom || ' ' || Pres.Prenom AS PresName, Pres.Ident as Identification, Pres.Adresse, "
        "Pres.Cp, Pres.Ville, Pres.Tel, Patient.Nom || ' ' || Patient.Prenom AS PatName, Patient.BirthDt",
        "FROM (Pres INNER JOIN Examen ON Pres.PK_PRE = Examen.FK_PRE) INNER JOIN Patient ON Examen.FK_PAT = "
        "Patient.PK_PAT",
        "WHERE ((Not (Pres.Nom) Is Null))", "ORDER BY PresName, PatName;"});
    qListPath.setSql(QStringList{
        "SELECT DISTINCT Path.Nom, Patient.Nom || ' ' || Patient.Prenom AS PatName, Patient.BirthDT",
        "FROM (Path INNER JOIN Examen ON Path.PK_PTH = Examen.FK_PTH) INNER JOIN Patient ON Examen.FK_PAT = "
        "Patient.PK_PAT",
        "WHERE ((Not (Path.Nom) Is Null))", "ORDER BY Path.Nom, PatName;"});
    qListProf.setSql(QStringList{"SELECT Prof.Nom, Patient.Nom || ' ' || Patient.Prenom As PatName, Patient.BirthDT",
                                 "FROM Prof INNER JOIN Patient ON Prof.PK_PRO = Patient.FK_PRO",
                                 "WHERE ((Not (Prof.Nom) Is Null))", "ORDER BY Prof.Nom, PatName;"});
}

void TF_Data::openTables()
{
    const struct {
        db::Table* table;
        const char* index;
    } named[] = {
        {&tPat, "Patient_Existant"}, {&tExa, "IDDate"},  {&tMes, "FK_EXA"},
        {&tBilan, "FK_EXA"},         {&tFPI, "FK_PAT"},  {&tType, "Protocole existant"},
        {&tProf, "Profession existante"}, {&tPres, "Prescripteur existant"}, {&tPath, "Pathologie existante"},
        {&tUser, "Utilisateur existant"}, {&tNorme, "Norme existante"},
    };
    // Indexes are chosen before the tables open, and an unknown one stops the start with the
    // table's name and the reason.
    for (const auto& n : named)
        if (!n.table->setIndexName(n.index))
            throw std::runtime_error(QString("%1 : %2").arg(n.table->tableName(), n.table->lastError()).toStdString());
    // tMesBeforeDelete searches both tables with findKey on the measurement's FK_Dat, so their key
    // order has to be ID_Acq.
    tData.setIndexFieldNames("ID_Acq");
    tPosturo.setIndexFieldNames("ID_Acq");
    for (db::Table* t : tables()) {
        if (!t->open())
            throw std::runtime_error(t->lastError().toStdString());
        checkFields(*t);
    }
}

bool TF_Data::F_DataCreate()
{
    DB = AliasName;
    db::Aliases aliases;
    // An alias to be created is removed first, so an earlier path under that name cannot survive.
    // Otherwise the stored path is used, and an empty one means the alias is missing.
    if (CreateAlias) {
        aliases.remove(AliasName);
        DataPath = FileInFolder(AppDir, "DATA");
        aliases.add(AliasName, DataPath);
    } else {
        DataPath = aliases.path(AliasName);
        if (DataPath.isEmpty()) {
            ui::messageBox(Format(Msg(65042), {AliasName}), QCoreApplication::applicationName(), ui::Buttons::Ok,
                           ui::Icon::Error);
            // This only asks for the end of the program; returning false leaves connected_ false,
            // so the destructor closes no connection.
            RequestTerminate();
            return false;
        }
    }
    // The folder names below are simply appended: without the slash "/x/DATA" would give
    // "/x/DATADocuments/".
    if (!DataPath.endsWith('/'))
        DataPath += '/';
    DocsDir = DataPath + "Documents/";
    ScansDir = DataPath + "Scans/";
    MoviesDir = DataPath + "Movies/";
    AttachedDir = DocsDir + "Attached/";
    MailsDir = DocsDir + "Mails/";
    // mkpath creates missing parents and accepts folders that already exist, so this can run at
    // every start.
    for (const QString& dir : {DocsDir, ScansDir, MoviesDir, AttachedDir, MailsDir})
        QDir().mkpath(dir);

    const QString settings = SettingsPath();
    if (QFileInfo::exists(settings)) {
        IniFile ini(settings);
        // The flag is cleared after the copy, so the vocabulary is replaced once per request and
        // later edits are kept.
        if (ini.readBool("Main", "ChangeLanguage", false)) {
            CopyLanguageVocabulary(DataPath, Language);
            ini.writeBool("Main", "ChangeLanguage", false);
        }
    }

    if (!db::open(DB).isOpen())
        throw std::runtime_error(QString("Base de données introuvable : %1").arg(DB).toStdString());
    setUpDatasets();
    openTables();
    return true;
}

void TF_Data::F_DataDestroy()
{
    const std::vector<db::Table*> all = tables();
    // Closing a master moves its details: nobody is to be told any more.
    for (db::Table* t : all) {
        t->beforeDelete = nullptr;
        t->onDataChange = nullptr;
    }
    for (db::Table* t : all)
        t->close();
    for (db::Query* q : {&Query, &QueryG, &QueryD, &qStatCpt, &QStatCptM, &QStatCptF, &qListPres, &qListPath, &qListProf})
        q->close();
    // Comes last, when no table or query is using the connection any more, and only if this module
    // completed its opening.
    if (connected_)
        db::closeConnection(DB);
}

} // namespace norv::app
