// The data module on a real practice database: the delete cascade, the town list, the handlers that
// tell the windows, the vocabulary of the language, a missing alias.
#include "appenv.h"

#include "app/core/dates.h"
#include "app/core/define.h"
#include "app/core/terminate.h"
#include "app/data/datamodule.h"
#include "app/data/unreachablerecordings.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "support/testenv.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace norv::app;
using norv::db::Table;

namespace {
// Runs the data module against a practice database made for each test. The fixture prepares
// settings and tables but leaves the module closed: rows are inserted through separate table
// objects, and create() then opens the module on finished data. Results are read both through the
// module's linked tables and signals and through fresh counts of the stored tables. F_Data and
// EditionState are globals, so they are reset after each test.
struct DataModule : ::testing::Test {
    norv::test::AppEnv env;
    std::unique_ptr<TF_Data> data;

    void SetUp() override
    {
        env.write("qoral.ini", "[Main]\nCreateAlias=1\nLanguage=12\n");
        env.makeDatabase();
        // Comes after the settings are written; a test that rewrites qoral.ini has to call it
        // again before create().
        env.initDefine();
    }
    void TearDown() override
    {
        // Cleared before the module is destroyed, so that nothing running in its destructor finds
        // the global pointing at a half-destroyed object.
        F_Data = nullptr;
        data.reset();
        EditionState = 0;
    }
    void create()
    {
        data = std::make_unique<TF_Data>();
        F_Data = data.get();
    }
    QString folder() const { return env.path("DATA"); }

    // Opens its own table on the folder, so it works before the module exists. The key is read
    // after post(), once the row is stored. The checks are EXPECT because a fatal assertion cannot
    // be used in a function that returns a value.
    int insert(const QString& table, const QVariantMap& values)
    {
        Table t(folder(), table);
        EXPECT_TRUE(t.open()) << qPrintable(t.lastError());
        EXPECT_TRUE(t.append());
        for (auto it = values.begin(); it != values.end(); ++it)
            EXPECT_TRUE(t.setValue(it.key(), it.value())) << qPrintable(it.key());
        EXPECT_TRUE(t.post()) << qPrintable(t.lastError());
        return t.asInteger(t.primaryKey().value(0));
    }
    // Counts through a new table without the module's links and filters, so rows the module hides
    // are counted too.
    int count(const QString& table)
    {
        Table t(folder(), table);
        EXPECT_TRUE(t.open());
        return t.recordCount();
    }
};
} // namespace

// One patient, two examinations each with a static and a posturology measurement and a clinical
// sheet; the patient also has a document and a foot posture index row; another patient stays.
TEST_F(DataModule, DeletingAPatientTakesItsExaminationsAndMeasurementsAsOneUnit)
{
    const int patient = insert("Patient", {{"NOM", "MARTIN"}, {"PRENOM", "Paul"}});
    const int other = insert("Patient", {{"NOM", "DURAND"}, {"PRENOM", "Anne"}});
    QDir().mkpath(folder() + "/Movies");
    norv::test::writeFile(folder() + "/Movies/gauche.avi", "video");
    norv::test::writeFile(folder() + "/dehors.avi", "not a movie of ours");
    for (int e = 0; e < 2; ++e) {
        const int exam = insert("Examen", {{"FK_Pat", patient}, {"DATE_EXA", QDate(2024, 1, 9 + e)}});
        insert("Bilan", {{"FK_EXA", exam}});
        const int staticRec = insert("Data", {{"TypeAcq", 0}});
        // The first examination names a file inside Movies, the second a path that climbs out of
        // it. absente.avi exists nowhere, so the delete must also get past a missing file.
        insert("Mesure", {{"FK_Exa", exam}, {"Type", "S"}, {"FK_Dat", staticRec},
                          {"VIDEO_LEFT", e == 0 ? "gauche.avi" : "../dehors.avi"}, {"VIDEO_RIGHT", "absente.avi"}});
        const int postRec = insert("Data", {{"TypeAcq", 2}});
        insert("Mesure", {{"FK_Exa", exam}, {"Type", "P"}, {"FK_Dat", postRec}});
        if (e == 0) { // a series the links reach: its key is the recording's and the recording points at it
            insert("Posturo", {{"ID_Acq", postRec}, {"Situation", "0000000"}});
            Table d(folder(), "Data");
            ASSERT_TRUE(d.open() && d.locate("ID_Acq", postRec) && d.edit());
            d.setValue("VP", postRec);
            ASSERT_TRUE(d.post());
        }
    }
    const int otherExam = insert("Examen", {{"FK_Pat", other}});
    insert("Mesure", {{"FK_Exa", otherExam}, {"Type", "S"}, {"FK_Dat", insert("Data", {{"TypeAcq", 0}})}});
    insert("Docs", {{"FK_PAT", patient}, {"NOM", "lettre.doc"}});
    insert("FPI", {{"FK_PAT", patient}});
    const QStringList tables{"Patient", "Examen", "Mesure", "Data", "Posturo", "Bilan", "Docs", "FPI"};
    auto counts = [&] {
        QList<int> c;
        for (const auto& t : tables)
            c << count(t);
        return c;
    };
    // Two examinations plus the other patient's make 3; two measurements in each of the two plus
    // one make 5, with one recording apiece. Posturo has a row for the first examination only.
    ASSERT_EQ(counts(), (QList<int>{2, 3, 5, 5, 1, 2, 1, 1}));

    create();
    ASSERT_TRUE(data->IsConnected());
    ASSERT_TRUE(data->tPat.locate("PK_PAT", patient));
    EXPECT_EQ(data->tExa.recordCount(), 2);
    // Of the five stored measurements, the two of the current examination show: the links narrow
    // from patient to examination to measurement.
    EXPECT_EQ(data->tMes.recordCount(), 2);

    // A sheet that refuses to go stops the whole cascade: nothing is deleted, no file either.
    QSqlDatabase db = norv::db::connectionForFolder(folder());
    // The trigger makes SQLite refuse the deletion of a Bilan row, which fails the cascade
    // partway. The counts below must then equal the earlier ones, proving that deletions already
    // made were rolled back.
    ASSERT_TRUE(QSqlQuery(db).exec("CREATE TRIGGER keep BEFORE DELETE ON Bilan BEGIN SELECT RAISE(ABORT, 'no'); END"));
    EXPECT_FALSE(data->tPat.deleteRecord());
    ASSERT_TRUE(QSqlQuery(db).exec("DROP TRIGGER keep"));
    EXPECT_EQ(counts(), (QList<int>{2, 3, 5, 5, 1, 2, 1, 1}));
    EXPECT_TRUE(QFileInfo::exists(folder() + "/Movies/gauche.avi"));

    ASSERT_TRUE(data->tPat.locate("PK_PAT", patient));
    ASSERT_TRUE(data->tPat.deleteRecord()) << qPrintable(data->tPat.lastError());
    // What remains is the other patient with one examination, measurement and recording. The Docs
    // and FPI rows stay, although they name the deleted patient: the cascade does not reach these
    // two tables.
    EXPECT_EQ(counts(), (QList<int>{1, 1, 1, 1, 0, 0, 1, 1}));
    EXPECT_FALSE(QFileInfo::exists(folder() + "/Movies/gauche.avi"));
    EXPECT_TRUE(QFileInfo::exists(folder() + "/dehors.avi")); // named from outside the movies folder: kept
    // The cursor lands on the remaining patient and the examinations follow it without another
    // locate.
    EXPECT_EQ(data->tPat.asInteger("PK_PAT"), other);
    EXPECT_EQ(data->tExa.recordCount(), 1);
}

// A stop between the recording and its measurement row left recordings that nothing reaches.
TEST_F(DataModule, RecordingsNoMeasurementReachesAreRemovedAtTheNextStart)
{
    // The module is not created here: the clean-up needs just the folder and a library that
    // deletes recordings.
    QList<int> recordings;
    for (int i = 0; i < 5; ++i)
        recordings << insert("Data", {{"TypeAcq", 0}, {"NbImages", 1}});
    const int exam = insert("Examen", {{"FK_PAT", 1}});
    insert("Mesure", {{"FK_Exa", exam}, {"FK_Dat", recordings[0]}, {"Type", "S"}});
    insert("Mesure", {{"FK_Exa", exam}, {"FK_Dat", recordings[3]}, {"Type", "D"}});
    // The last one may be an acquisition another program is finishing: kept until a newer one has its row.
    struct Deleting : norv::test::FakeLibrary {
        QList<int> deleted;
        int Delete(int id) override { return deleted << id, 1; }
    } library;
    EXPECT_EQ(RemoveUnreachableRecordings(folder(), library), 2);
    // Recordings 0 and 3 have a measurement; 1, 2 and 4 have none. Number 4 is newer than the last
    // one reached, so 1 and 2 go and it stays.
    EXPECT_EQ(library.deleted, (QList<int>{recordings[1], recordings[2]}));

    norv::db::closeConnection(folder());
    const QString empty = env.path("EMPTY");
    env.makeDatabase("EMPTY");
    EXPECT_TRUE(UnreachableRecordings(empty).isEmpty());
    norv::db::closeConnection(empty);
}

TEST_F(DataModule, OpensEveryTableWithItsLinksAndFilters)
{
    const int patient = insert("Patient", {{"NOM", "MARTIN"}});
    const int exam = insert("Examen", {{"FK_Pat", patient}});
    // Both measurements hang on the same examination, so a count of one can come only from the
    // filter on Type, not from the links.
    insert("Mesure", {{"FK_Exa", exam}, {"Type", "W"}});
    insert("Mesure", {{"FK_Exa", exam}, {"Type", "S"}});
    insert("RefValue", {{"Type", 0}});
    insert("RefValue", {{"Type", 2}});
    create();
    EXPECT_EQ(data->DataPath, env.path("DATA") + "/");
    EXPECT_EQ(MoviesDir, env.path("DATA") + "/Movies/");
    for (const QString& dir : {DocsDir, ScansDir, MoviesDir, AttachedDir, MailsDir})
        EXPECT_TRUE(QFileInfo(dir).isDir()) << qPrintable(dir);
    EXPECT_EQ(norv::db::Aliases().path("ZRDATA"), env.path("DATA"));
    EXPECT_EQ(data->tMes.recordCount(), 1); // kind W never shows
    EXPECT_EQ(data->tMes.asString("Type"), "S");
    // Rows of Type 0 and Type 2 were stored and one shows; the test does not say which.
    EXPECT_EQ(data->TRef.recordCount(), 1);
    EXPECT_TRUE(data->tNorme.isOpen());
    // Opening is the whole check for these queries: a statement that names an absent table or
    // column fails here, with the database's message.
    ASSERT_TRUE(data->qListProf.open()) << qPrintable(data->qListProf.lastError());
    ASSERT_TRUE(data->qListPres.open()) << qPrintable(data->qListPres.lastError());
    ASSERT_TRUE(data->qListPath.open()) << qPrintable(data->qListPath.lastError());
    ASSERT_TRUE(data->qStatCpt.open()) << qPrintable(data->qStatCpt.lastError());
    ASSERT_TRUE(data->QueryG.open()) << qPrintable(data->QueryG.lastError());
}

TEST_F(DataModule, TownListAndPatientDisplayFollowTheCurrentPatient)
{
    insert("Ville", {{"CP", "75001"}, {"NOM_Ville", "Paris"}});
    insert("Ville", {{"CP", "75001"}, {"NOM_Ville", "Louvre"}});
    insert("Ville", {{"CP", "69000"}, {"NOM_Ville", "Lyon"}});
    const int prof = insert("Prof", {{"Nom", "Marin"}});
    insert("Patient", {{"NOM", "A"}, {"CP", "75001"}, {"FK_PRO", prof}, {"POIDS", "0"}, {"BIRTHDT", QDate(2000, 1, 1)}});
    // Pasted between double quotes, this code would turn the condition into CP="75" OR "1"="1" and
    // list all three towns. Compared as a value, it matches none.
    insert("Patient", {{"NOM", "B"}, {"CP", "75\" OR \"1\"=\"1"}, {"POIDS", "70"}});
    insert("Patient", {{"NOM", "C"}, {"CP", "13000"}});
    create();
    EditionState = 3;
    QStringList towns;
    PatientDisplay shown;
    int displays = 0;
    QObject::connect(data.get(), &TF_Data::townsChanged, [&](const QStringList& t) { towns = t; });
    QObject::connect(data.get(), &TF_Data::patientDisplayChanged, [&](const PatientDisplay& d) {
        shown = d;
        ++displays;
    });
    ASSERT_TRUE(data->tPat.locate("NOM", "B"));
    EXPECT_EQ(displays, 0); // no main window yet: nothing to tell
    bool idle = true;
    // Captures idle by reference, so changing the variable later is enough to simulate an edit in
    // progress.
    data->PatientIdle = [&] { return idle; };

    ASSERT_TRUE(data->tPat.locate("NOM", "A"));
    // Lyon has another code. Paris comes before Louvre, so the list keeps the order of insertion
    // and is not alphabetical.
    EXPECT_EQ(towns, (QStringList{"Paris", "Louvre"}));
    EXPECT_EQ(shown.profession, "Marin");
    // The expected age comes from the same function, so the test holds as the years pass; it
    // checks the text, not the calculation.
    EXPECT_EQ(shown.ageText, QString::number(AgeFromBirthDate(QDate(2000, 1, 1))) + " ans");
    // A weight of "0" counts as not filled in; patient B's "70" clears the warning.
    EXPECT_EQ(shown.weightWarning,
              "Attention ! Le poids n'est pas renseigné, les valeurs relatives aux pressions ne seront pas calculées.");
    ASSERT_TRUE(data->tPat.locate("NOM", "B")); // a postal code is a value, not part of the statement
    EXPECT_TRUE(towns.isEmpty());
    EXPECT_TRUE(shown.profession.isEmpty());
    EXPECT_TRUE(shown.ageText.isEmpty());
    EXPECT_TRUE(shown.weightWarning.isEmpty());
    ASSERT_TRUE(data->tPat.locate("NOM", "C"));
    EXPECT_TRUE(towns.isEmpty());
    idle = false; // a patient edit in progress: the page keeps what it shows
    const int before = displays;
    ASSERT_TRUE(data->tPat.locate("NOM", "A"));
    EXPECT_EQ(displays, before);
}

TEST_F(DataModule, ExamDisplayAndTheLibrarysDate)
{
    const int patient = insert("Patient", {{"NOM", "A"}});
    const int pres = insert("Pres", {{"NOM", "Dr House"}});
    const int path = insert("Path", {{"NOM", "Hallux valgus"}});
    insert("Examen", {{"FK_Pat", patient}, {"DATE_EXA", QDate(2024, 1, 9)}, {"FK_PRE", pres}, {"FK_PTH", path},
                      {"FLAG1", 2}, {"Poids", "65"}});
    create();
    ExamDisplay shown;
    QObject::connect(data.get(), &TF_Data::examDisplayChanged, [&](const ExamDisplay& d) { shown = d; });
    data->ExamIdle = [] { return true; };
    // Moving the patient is enough: the examination follows through its link and its display is
    // sent, with no call on tExa.
    ASSERT_TRUE(data->tPat.first());
    EXPECT_EQ(shown.prescriber, "Dr House");
    EXPECT_EQ(shown.pathology, "Hallux valgus");
    EXPECT_EQ(shown.docsCaption, "*");
    // The patient row has no weight; the 65 is on the examination, and that is enough to keep the
    // warning away.
    EXPECT_TRUE(shown.weightWarning.isEmpty());
    ASSERT_FALSE(env.library.dates.isEmpty());
    // 1 January 2024 is day 45292; eight days later gives 45300.
    EXPECT_DOUBLE_EQ(env.library.dates.last(), 45300.0); // days since 30 December 1899
}

TEST_F(DataModule, LanguageVocabularyIsCopiedOnce)
{
    env.write("qoral.ini", "[Main]\nCreateAlias=1\nLanguage=7\nChangeLanguage=1\n");
    env.initDefine();
    // A word already in the table, which the copy must replace: it is absent from the names read
    // back below.
    insert("BilanParam", {{"NOM", "Talon"}});
    const QString german = folder() + "/BilanParamDE";
    {
        QString error;
        ASSERT_TRUE(norv::db::createTable(norv::db::connectionForFolder(german),
                                          {"BilanParam",
                                           {{"PK_PARAM", norv::db::FieldType::AutoInc}, {"TYPE", norv::db::FieldType::Short},
                                            {"COTE", norv::db::FieldType::Short}, {"NOM", norv::db::FieldType::Alpha, 20}},
                                           {},
                                           {}},
                                          &error));
        Table t(german, "BilanParam");
        ASSERT_TRUE(t.open());
        for (const char* n : {"Ferse", "Zehe"}) {
            ASSERT_TRUE(t.append());
            t.setValue("NOM", n);
            t.setValue("TYPE", 1);
            ASSERT_TRUE(t.post());
        }
    }
    // The table above lives in its own block so that it is gone before its connection closes; the
    // module then opens the folder afresh.
    norv::db::closeConnection(german);
    create();
    QStringList names;
    for (bool more = data->tBilanParam.first(); more; more = data->tBilanParam.next())
        names << data->tBilanParam.asString("NOM");
    EXPECT_EQ(names, (QStringList{"Ferse", "Zehe"}));
    EXPECT_EQ(norv::test::readFile(env.path("qoral.ini")).contains("ChangeLanguage=0"), true);

    data.reset();
    F_Data = nullptr;
    // Reads the settings again as the first start left them, now with ChangeLanguage=0.
    env.initDefine();
    insert("BilanParam", {{"NOM", "Talon"}});
    create();
    // The two copied words plus the new Talon make 3; a second copy would have replaced them and
    // left 2.
    EXPECT_EQ(data->tBilanParam.recordCount(), 3); // the next start copies nothing
}

TEST_F(DataModule, MissingAliasSaysSoAndOpensNothing)
{
    env.write("qoral.ini", "[Main]\nCreateAlias=0\n");
    env.initDefine();
    // The request is global: cleared first so that a true result comes from this create(), and
    // again at the end so that later tests do not inherit it.
    ClearTerminate();
    create();
    EXPECT_FALSE(data->IsConnected());
    EXPECT_TRUE(TerminateRequested());
    // Comparing the whole list also proves that the message appears once and no other box follows
    // it.
    EXPECT_EQ(env.boxes, QStringList{"Information BDE : alias ZRDATA introuvable !"});
    EXPECT_FALSE(data->tPat.isOpen());
    ClearTerminate();
}

// The shared file dialogs exist only while they run: none watches the working folder meanwhile.
TEST_F(DataModule, MakesNoFileDialogUntilOneIsAsked)
{
    create();
    // allWidgets() includes hidden ones, so a dialog made in advance but not shown would be found
    // too.
    for (QWidget* w : QApplication::allWidgets())
        EXPECT_EQ(qobject_cast<QFileDialog*>(w), nullptr);
    EXPECT_EQ(data->OpenDial.Title, "Ouvrir");
    EXPECT_EQ(data->SaveDial.Title, "Enregistrer sous");
}
