/*
 * Builds practice databases in a temporary folder and checks what creation leaves there: tables,
 * version rows, field types, indexes and the plate catalogue. Apart from the failure case, each
 * test calls create() first and then works through datasets that table() opens on the same folder.
 * Results pass from one dataset to the next only through the stored rows, so a test that calls
 * create() again closes its writing datasets beforehand. The folder path ties these together,
 * since creation, datasets and raw SQL connections are all reached by it.
 */
#include "app/data/newdatabase.h"
#include "platform/db/database.h"
#include "platform/db/table.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using norv::db::FieldType;
using norv::db::Table;

class NewDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on an
        // unusable path.
        ASSERT_TRUE(dir_.isValid());
        // This subfolder does not exist yet, so creation has to make the folder as well as the
        // tables.
        folder_ = dir_.path() + "/DATA";
    }
    // Runs before dir_ is destroyed, so the connection is closed by the time the directory is
    // removed.
    void TearDown() override { norv::db::closeConnection(folder_); }

    // Reports the error text itself and returns the result, so a caller can wrap it in ASSERT_TRUE
    // and stop there.
    bool create()
    {
        QString error;
        const bool ok = norv::app::CreatePracticeDatabase(folder_, &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }

    // An open dataset on one table of the new database.
    std::unique_ptr<Table> table(const QString& name)
    {
        // A failed open is recorded but does not stop the test: the caller still gets a dataset,
        // just not an open one.
        auto t = std::make_unique<Table>(folder_, name);
        EXPECT_TRUE(t->open()) << name.toStdString() << ": " << t->lastError().toStdString();
        return t;
    }

    // The temporary dataset lasts until the end of the expression, so each count comes from a
    // fresh opening and leaves nothing open.
    int rowCount(const QString& name) { return table(name)->recordCount(); }

    QTemporaryDir dir_;
    QString folder_;
};

// Walks the version table as the library's database check does: the "Data" row's version times ten,
// rounded, against 33, then every listed table must exist.
TEST_F(NewDatabaseTest, PassesTheLibrarysVersionCheckAndListsEveryTableOfTheProgram)
{
    ASSERT_TRUE(create());
    auto version = table("Version");
    ASSERT_TRUE(version->findKey({"Data"})); // on the primary key, whatever its field is named
    EXPECT_DOUBLE_EQ(version->asFloat("Version"), 3.3);
    // 3.3 has no exact binary form; rounding the product gives 33 where truncation could give 32.
    EXPECT_GE(std::nearbyint(version->asFloat("Version") * 10), 33);

    QSqlDatabase db = norv::db::connectionForFolder(folder_);
    QStringList listed;
    for (version->first(); !version->eof(); version->next()) {
        listed << version->asString("NomTable");
        EXPECT_TRUE(norv::db::tableExists(db, version->asString("NomTable"))) << listed.last().toStdString();
    }
    // The opposite direction: a table that exists without a version row would pass the loop above,
    // so these names must be in the list itself.
    for (const char* name : {"Patient", "Examen", "Mesure", "Data", "Posturo", "Bilan", "FPI", "Clefs", "Type", "Prof",
                             "Pres", "Path", "Users", "Norme", "Ville", "Stimulation", "RefValue", "Plates",
                             "BilanParam", "Docs"})
        EXPECT_TRUE(listed.contains(name)) << name;
    // Here a definition needs its table only; one without a version row does not fail.
    for (const auto& def : norv::app::PracticeTables())
        EXPECT_TRUE(norv::db::tableExists(db, def.name)) << def.name.toStdString();
}

TEST_F(NewDatabaseTest, SecondCallKeepsEveryRowAndAddsNone)
{
    ASSERT_TRUE(create());
    // Both tables are filled by creation, so rows inserted a second time would show up as a higher
    // count.
    const int versions = rowCount("Version");
    const int plates = rowCount("Plates");
    {
        // The inner scope destroys both datasets before creation runs again.
        auto pat = table("Patient");
        ASSERT_TRUE(pat->append());
        pat->setValue("NOM", "MARTIN");
        ASSERT_TRUE(pat->post()) << pat->lastError().toStdString();
        auto version = table("Version");
        ASSERT_TRUE(version->locate("Cle", "Data"));
        ASSERT_TRUE(version->edit());
        // 3.4 differs from the 3.3 that creation writes, so a reset of the row would be noticed.
        version->setValue("Version", 3.4);
        ASSERT_TRUE(version->post());
    }

    ASSERT_TRUE(create());
    EXPECT_EQ(rowCount("Version"), versions);
    EXPECT_EQ(rowCount("Plates"), plates);
    auto pat = table("Patient");
    // Exactly the row added above: creation puts no patient of its own in the table.
    ASSERT_EQ(pat->recordCount(), 1);
    EXPECT_EQ(pat->asString("NOM"), "MARTIN");
    auto version = table("Version");
    ASSERT_TRUE(version->locate("Cle", "Data"));
    EXPECT_DOUBLE_EQ(version->asFloat("Version"), 3.4);
}

TEST_F(NewDatabaseTest, DatabaseMissingATableGainsItAndKeepsTheRest)
{
    ASSERT_TRUE(create());
    {
        // A witness row for the table that is not dropped. Patient key 7 matches no patient, and
        // the post must succeed all the same.
        auto exa = table("Examen");
        ASSERT_TRUE(exa->append());
        exa->setValue("FK_Pat", 7);
        ASSERT_TRUE(exa->post());
    }
    QSqlDatabase db = norv::db::connectionForFolder(folder_);
    ASSERT_TRUE(QSqlQuery(db).exec("DROP TABLE \"Docs\""));
    // The version row has to go too, otherwise the look-up after the second call would succeed on
    // the old row.
    ASSERT_TRUE(QSqlQuery(db).exec("DELETE FROM \"Version\" WHERE \"Cle\" = 'Docs'"));

    ASSERT_TRUE(create());
    EXPECT_TRUE(norv::db::tableExists(db, "Docs"));
    EXPECT_TRUE(table("Version")->locate("NomTable", "Docs"));
    Table docs(folder_, "Docs");
    // The table must come back with its "Examen" index, not just with its columns.
    EXPECT_TRUE(docs.setIndexName("Examen")) << docs.lastError().toStdString();
    EXPECT_EQ(rowCount("Examen"), 1);
}

TEST_F(NewDatabaseTest, FolderThatCannotBeMadeIsAnError)
{
    // A plain file stands where the parent folder would be, so DATA cannot be made below it,
    // whatever the user's permissions.
    QFile blocker(dir_.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    folder_ = blocker.fileName() + "/DATA";
    QString error;
    EXPECT_FALSE(norv::app::CreatePracticeDatabase(folder_, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(NewDatabaseTest, FieldsKeepTheirTypesAndSizes)
{
    ASSERT_TRUE(create());
    struct Case {
        const char* table;
        const char* field;
        FieldType type;
        // The declared length for Alpha fields, 0 for the other types listed.
        int size;
    };
    const Case cases[] = {
        {"Data", "ID_Acq", FieldType::AutoInc, 0},      {"Data", "Data", FieldType::Blob, 0},
        {"Data", "DimImage", FieldType::Short, 0},      {"Data", "Poids", FieldType::Float, 0},
        {"Data", "I8", FieldType::Integer, 0},          {"Data", "Zipped", FieldType::Integer, 0},
        {"Mesure", "FK_Dat", FieldType::Integer, 0},    {"Mesure", "Type", FieldType::Alpha, 1},
        {"Mesure", "Heure", FieldType::Time, 0},        {"Mesure", "DIAGONALE", FieldType::Logical, 0},
        {"Mesure", "VIDEO_LEFT", FieldType::Alpha, 64}, {"Patient", "PK_PAT", FieldType::AutoInc, 0},
        {"Patient", "NOM", FieldType::Alpha, 30},       {"Patient", "BIRTHDT", FieldType::Date, 0},
        {"Patient", "NOTE", FieldType::Memo, 0},        {"Examen", "DATE_EXA", FieldType::Date, 0},
        {"Posturo", "CodeType", FieldType::Alpha, 30},  {"Posturo", "Situation", FieldType::Alpha, 10},
        {"Posturo", "ID_Pla", FieldType::Short, 0},     {"Posturo", "FK_Norm", FieldType::Integer, 0},
        {"Norme", "AN02Y_Moy", FieldType::Float, 0},    {"Norme", "NOM", FieldType::Alpha, 30},
        {"Bilan", "CHAUSS_AUTRE", FieldType::Logical, 0}, {"Bilan", "ARPQ_D", FieldType::Alpha, 2},
        {"FPI", "ParamD_6", FieldType::Float, 0},       {"Type", "MES_4", FieldType::Alpha, 10},
        {"Stimulation", "Nom6", FieldType::Alpha, 30},  {"Docs", "CHEMIN", FieldType::Alpha, 255},
        {"Clefs", "Nom", FieldType::Alpha, 120},        {"TmpStep", "Pied", FieldType::Integer, 0},
        {"Version", "NomTable", FieldType::Alpha, 30},  {"Version", "Version", FieldType::Float, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.field);
        auto t = table(c.table);
        // A missing field ends the whole test, while a wrong type or size is recorded and the loop
        // goes on.
        ASSERT_TRUE(t->hasField(c.field));
        EXPECT_EQ(t->fieldTypeOf(c.field), c.type);
        EXPECT_EQ(t->fieldSize(c.field), c.size);
    }
    // The library reads plate rows by position.
    EXPECT_EQ(table("Plates")->fieldNames(),
              QStringList({"ID_Pla", "Name", "ValMax", "NbCapX", "NbCapY", "DimCapX", "DimCapY"}));
}

TEST_F(NewDatabaseTest, PlateCatalogueFindsTheModelByNameAndByType)
{
    ASSERT_TRUE(create());
    auto plates = table("Plates");
    ASSERT_TRUE(plates->setIndexName("Name"));
    ASSERT_TRUE(plates->findKey({"BXEN15"}));
    EXPECT_EQ(plates->asInteger("ID_Pla"), 15);
    ASSERT_TRUE(plates->setIndexName(""));
    // With the index changed, findKey takes a plate number instead of a name; 15 is the number the
    // search by name gave.
    ASSERT_TRUE(plates->findKey({15}));
    EXPECT_EQ(plates->asInteger("NbCapX"), 48);
    EXPECT_EQ(plates->asInteger("NbCapY"), 48);
    EXPECT_DOUBLE_EQ(plates->asFloat("DimCapX"), 8.0);
    EXPECT_DOUBLE_EQ(plates->asFloat("DimCapY"), 8.0);
}

// Examinations of a patient in date order through "IDDate" (also written "IdDate"), whose leading
// field is the patient key, so a detail range and a date look-up both work on it.
TEST_F(NewDatabaseTest, NamedIndexSetsTheOrderAndTheKey)
{
    ASSERT_TRUE(create());
    auto exa = table("Examen");
    // Stored out of order on purpose. Date alone would put patient 2's 5 January 2024 between
    // patient 1's two examinations; only patient first, then date, gives the order expected below.
    const struct {
        int patient;
        QDate date;
    } rows[] = {{2, {2024, 1, 5}}, {1, {2024, 3, 1}}, {1, {2023, 12, 31}}};
    for (const auto& r : rows) {
        ASSERT_TRUE(exa->append());
        exa->setValue("FK_Pat", r.patient);
        exa->setValue("DATE_EXA", r.date);
        ASSERT_TRUE(exa->post()) << exa->lastError().toStdString();
    }
    for (const char* name : {"IDDate", "IdDate"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(exa->setIndexName(name)) << exa->lastError().toStdString();
        QList<QPair<int, QDate>> seen;
        for (exa->first(); !exa->eof(); exa->next())
            seen << qMakePair(exa->asInteger("FK_Pat"), exa->value("DATE_EXA").toDate());
        EXPECT_EQ(seen, (QList<QPair<int, QDate>>{{1, {2023, 12, 31}}, {1, {2024, 3, 1}}, {2, {2024, 1, 5}}}));
    }
    ASSERT_TRUE(exa->setRange({"FK_Pat"}, {1}));
    EXPECT_EQ(exa->recordCount(), 2);
    // Without this, patient 2 would be outside the range and the failed search below would prove
    // nothing about the key.
    exa->cancelRange();
    EXPECT_TRUE(exa->findKey({1, QDate(2024, 3, 1)}));
    // The date exists, but for patient 1: both parts of the key must match in the same row.
    EXPECT_FALSE(exa->findKey({2, QDate(2024, 3, 1)}));

    auto pres = table("Pres");
    // Same surname, with Paul stored first, so Anne comes first only if the index goes on to
    // PRENOM.
    for (const char* first : {"Paul", "Anne"}) {
        ASSERT_TRUE(pres->append());
        pres->setValue("NOM", "DURAND");
        pres->setValue("PRENOM", first);
        ASSERT_TRUE(pres->post());
    }
    ASSERT_TRUE(pres->setIndexName("Prescripteur existant"));
    ASSERT_TRUE(pres->first());
    EXPECT_EQ(pres->asString("PRENOM"), "Anne");
    EXPECT_TRUE(pres->findKey({"DURAND", "Paul"}));
}

// Norm and protocol names are refused twice as a key violation, and so is the same patient.
TEST_F(NewDatabaseTest, UniqueIndexesRefuseADuplicate)
{
    ASSERT_TRUE(create());
    const struct {
        const char* table;
        QStringList fields;
        QVariantList values;
    } cases[] = {
        {"Norme", {"NOM"}, {"N85-A-YO"}},
        {"Type", {"Code"}, {"ROMBERG"}},
        {"Patient", {"NOM", "PRENOM", "BIRTHDT"}, {"MARTIN", "Paul", QDate(1970, 5, 1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        auto t = table(c.table);
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(t->append());
            for (int f = 0; f < c.fields.size(); ++f)
                t->setValue(c.fields[f], c.values[f]);
            // The first pass must store the row and the second, with the same values, must be
            // refused.
            EXPECT_EQ(t->post(), i == 0);
            // Gives up the refused row, so the count below is of stored rows.
            t->cancel();
        }
        EXPECT_EQ(t->recordCount(), 1);
    }
}

} // namespace
