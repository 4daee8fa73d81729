// The table model and the field binder over a small practice database.
#include "app/data/combofill.h"
#include "app/data/newdatabase.h"
#include "app/models/fieldbinder.h"
#include "app/models/tablemodel.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norv::app;
using norv::db::Table;

namespace {
struct Models : ::testing::Test {
    QTemporaryDir dir;
    QString folder;

    void SetUp() override
    {
        folder = dir.filePath("DATA");
        QString error;
        ASSERT_TRUE(CreatePracticeDatabase(folder, &error)) << qPrintable(error);
        Table prof(folder, "Prof");
        ASSERT_TRUE(prof.open());
        for (const char* name : {"Infirmier", "Boulanger", "Coureur"}) {
            ASSERT_TRUE(prof.append());
            prof.setValue("Nom", name);
            ASSERT_TRUE(prof.post());
        }
        Table pat(folder, "Patient");
        ASSERT_TRUE(pat.open());
        for (const char* name : {"MARTIN", "DUPONT"}) {
            ASSERT_TRUE(pat.append());
            pat.setValue("NOM", name);
            pat.setValue("BIRTHDT", QDate(1970, 3, 14));
            ASSERT_TRUE(pat.post());
        }
    }
    void TearDown() override { norv::db::closeConnection(folder); }
};
} // namespace

TEST_F(Models, TableModelReadsTheRowsInTheTablesOrderAndPutsItsRowBack)
{
    Table prof(folder, "Prof");
    ASSERT_TRUE(prof.setIndexName("Profession existante"));
    ASSERT_TRUE(prof.open());
    ASSERT_TRUE(prof.locate("Nom", "Coureur"));
    int changes = 0;
    prof.onDataChange = [&](Table&) { ++changes; };

    TTableModel model;
    ASSERT_TRUE(model.Load(prof, {"Nom", "PK_PRO"}));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "Boulanger");
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), "Infirmier");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Nom");
    model.SetCaptions({"Profession"});
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Profession");
    EXPECT_EQ(model.RowOfKey(model.Value(1, "PK_PRO")), 1);
    EXPECT_EQ(model.RowOfKey(999), -1);
    EXPECT_FALSE(model.data(model.index(5, 0)).isValid());

    EXPECT_EQ(prof.asString("Nom"), "Coureur"); // the program's current row is kept
    EXPECT_EQ(changes, 0);                      // and nobody was told of the walk
    ASSERT_TRUE(prof.next());
    EXPECT_EQ(changes, 1); // the handler is back

    // A closed table is opened for the reading and closed again; a field it lacks empties the model.
    Table closed(folder, "Prof");
    EXPECT_TRUE(model.Load(closed, {"Nom"}));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_FALSE(closed.isOpen());
    EXPECT_FALSE(model.Load(closed, {"Nom", "Absent"}));
    EXPECT_EQ(model.rowCount(), 0);

    // The combo boxes of a reference table show it through a model.
    QComboBox combo;
    FillComboFromTable(&combo, prof);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(1), "Coureur");
    EXPECT_NE(qobject_cast<TTableModel*>(combo.model()), nullptr);
    EXPECT_TRUE(combo.placeholderText().isEmpty());

    // An empty list says where it is filled, in an editable combo as in a plain one, as fully as its
    // width shows; its tooltip has the whole sentence.
    ASSERT_TRUE(norv::db::Query(prof.databaseName(), "delete from Prof").exec());
    prof.refresh();
    const QString full = "Liste vide : à remplir dans Fichiers > Professions";
    combo.resize(combo.fontMetrics().horizontalAdvance(full) + 80, 30);
    FillComboFromTable(&combo, prof, "Fichiers > Professions");
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.placeholderText(), full);
    EXPECT_EQ(combo.toolTip(), full);
    QComboBox editable;
    editable.setEditable(true);
    editable.resize(combo.size());
    FillComboFromTable(&editable, prof, "Fichiers > Professions");
    EXPECT_EQ(editable.lineEdit()->placeholderText(), full);
    editable.show();
    editable.resize(editable.fontMetrics().horizontalAdvance("Vide : Fichiers > Professions") + 60, 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(editable.lineEdit()->placeholderText(), "Vide : Fichiers > Professions");
}

TEST_F(Models, FieldBinderBrowsesEditsAndPosts)
{
    Table pat(folder, "Patient");
    ASSERT_TRUE(pat.open());
    QLineEdit name, birth;
    QPlainTextEdit note;
    TFieldBinder binder(pat, "dd/MM/yyyy");
    binder.Bind(&name, "NOM");
    binder.Bind(&birth, "BIRTHDT");
    binder.Bind(&note, "NOTE");
    binder.Refresh();
    EXPECT_EQ(name.text(), "MARTIN");
    EXPECT_EQ(birth.text(), "14/03/1970");

    ASSERT_TRUE(binder.Edit());
    EXPECT_TRUE(binder.Editing());
    EXPECT_TRUE(name.isEnabled());
    EXPECT_FALSE(note.isReadOnly());
    name.setText("MARTINEZ");
    birth.setText("31/02/1970"); // no such day: refused, still editing, nothing written
    EXPECT_FALSE(binder.Post());
    EXPECT_TRUE(binder.Editing());
    EXPECT_TRUE(binder.LastError().contains("31/02/1970"));
    birth.setText("01/04/1971");
    note.setPlainText("Semelles");
    ASSERT_TRUE(binder.Post()) << qPrintable(binder.LastError());
    EXPECT_FALSE(binder.Editing());
    EXPECT_FALSE(name.isEnabled());
    EXPECT_TRUE(note.isReadOnly());
    {
        Table check(folder, "Patient");
        ASSERT_TRUE(check.open() && check.locate("NOM", "MARTINEZ"));
        EXPECT_EQ(check.value("BIRTHDT").toDate(), QDate(1971, 4, 1));
        EXPECT_EQ(check.asString("NOTE"), "Semelles");
    }

    // A new row, abandoned: the current row shows again.
    ASSERT_TRUE(binder.Append());
    EXPECT_TRUE(name.text().isEmpty());
    name.setText("OUBLI");
    binder.Cancel();
    EXPECT_EQ(name.text(), "MARTINEZ");
    EXPECT_EQ(pat.recordCount(), 2);
}
