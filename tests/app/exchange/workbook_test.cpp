// Workbooks written directly: a new one, cells merged into a workbook another program made, and a
// write that fails or is cancelled leaving nothing behind. Every file is read back by openpyxl.
#include "xlread.h"

#include "app/exchange/workbook.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace norv::app;
using norv::test::makeWorkbook;
using norv::test::readWorkbook;

namespace {

struct Workbooks : ::testing::Test {
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    // Nothing but the named files in the folder: no temporary left beside them.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

TEST_F(Workbooks, NewWorkbookKeepsTextsAndNumbers)
{
    auto book = TWorkbook::New(path("new.xlsx"));
    TSheet& s = book->AddSheet("Calculs");
    s.SetText(1, 1, "Müller; Zoé\nligne 2");
    s.SetNumber(1, 2, 42.5);
    s.Set(2, 1, TCell::Auto("0612345678")); // a phone number stays a text
    s.Set(2, 2, TCell::Auto("38,5"));
    s.SetNumber(3, 1, std::numeric_limits<double>::quiet_NaN()); // cannot be had: empty
    s.SetNumber(3, 2, std::numeric_limits<double>::infinity());
    s.PasteBlock(4, 1, "a\t\t3\rb\t2");
    s.SetColumnWidth(1, 25);
    book->AddSheet("calculs"); // the same name as the spreadsheet compares them gets another
    QString error;
    ASSERT_TRUE(book->Save(error)) << error.toStdString();
    EXPECT_EQ(files(), QStringList{"new.xlsx"});

    const auto r = readWorkbook(path("new.xlsx"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.sheets, (QStringList{"Calculs", "calculs (2)"}));
    EXPECT_EQ(r.text("Calculs", "A1"), QString("Müller; Zoé\nligne 2"));
    EXPECT_TRUE(r.isNumber("Calculs", "B1"));
    EXPECT_DOUBLE_EQ(r.number("Calculs", "B1"), 42.5);
    EXPECT_EQ(r.text("Calculs", "A2"), QString("0612345678"));
    EXPECT_DOUBLE_EQ(r.number("Calculs", "B2"), 38.5);
    EXPECT_TRUE(r.empty("Calculs", "A3"));
    EXPECT_TRUE(r.empty("Calculs", "B3"));
    EXPECT_EQ(r.text("Calculs", "A4"), QString("a"));
    EXPECT_TRUE(r.empty("Calculs", "B4"));
    EXPECT_DOUBLE_EQ(r.number("Calculs", "C4"), 3);
    EXPECT_DOUBLE_EQ(r.number("Calculs", "B5"), 2);
    EXPECT_NEAR(r.widths.value("Calculs").toObject().value("A").toDouble(), 25, 1);
}

TEST_F(Workbooks, AppendsIntoAWorkbookAnotherProgramMade)
{
    ASSERT_TRUE(makeWorkbook(path("theirs.xlsx"), R"(
ws = book.active
ws.title = "Calculs"
ws["A1"] = "Surface"
ws["B1"] = 12.5
ws["C1"] = "=B1*2"
ws["D3"] = "gardé"
ws["A1"].font = openpyxl.styles.Font(bold=True)
ws.column_dimensions["B"].width = 30
other = book.create_sheet("Notes")
other["A1"] = "ne pas toucher"
)"));
    QString error;
    auto book = TWorkbook::Open(path("theirs.xlsx"), error);
    ASSERT_TRUE(book) << error.toStdString();
    EXPECT_EQ(book->SheetNames(), (QStringList{"Calculs", "Notes"}));
    TSheet& calc = book->FindOrAddSheet("CALCULS");
    EXPECT_EQ(calc.Name(), QString("Calculs"));
    // What the sheet holds is read, shared texts included, for the placement of the new blocks.
    EXPECT_EQ(calc.Value(1, 1).text, QString("Surface"));
    EXPECT_DOUBLE_EQ(calc.Value(1, 2).number, 12.5);
    EXPECT_TRUE(calc.IsEmpty(1, 5));
    calc.SetNumber(1, 5, 7);         // right of what is there
    calc.SetText(2, 1, "Poussée");   // a row that had no cells
    calc.SetText(1, 3, "remplacée"); // a formula replaced
    calc.SetNumber(9, 2, 1.25);      // below everything
    calc.SetColumnWidth(1, 25);
    TSheet& added = book->FindOrAddSheet("Centres de pression");
    added.SetText(1, 2, "X - Pied gauche");
    added.SetNumber(2, 2, -3.5);
    ASSERT_TRUE(book->Save(error)) << error.toStdString();
    EXPECT_EQ(files(), QStringList{"theirs.xlsx"});

    const auto r = readWorkbook(path("theirs.xlsx"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.sheets, (QStringList{"Calculs", "Notes", "Centres de pression"}));
    EXPECT_EQ(r.text("Calculs", "A1"), QString("Surface"));
    EXPECT_DOUBLE_EQ(r.number("Calculs", "B1"), 12.5);
    EXPECT_EQ(r.text("Calculs", "C1"), QString("remplacée"));
    EXPECT_EQ(r.text("Calculs", "D3"), QString("gardé"));
    EXPECT_DOUBLE_EQ(r.number("Calculs", "E1"), 7);
    EXPECT_EQ(r.text("Calculs", "A2"), QString("Poussée"));
    EXPECT_DOUBLE_EQ(r.number("Calculs", "B9"), 1.25);
    EXPECT_NEAR(r.widths.value("Calculs").toObject().value("B").toDouble(), 30, 1);
    EXPECT_NEAR(r.widths.value("Calculs").toObject().value("A").toDouble(), 25, 1);
    EXPECT_EQ(r.text("Notes", "A1"), QString("ne pas toucher"));
    EXPECT_EQ(r.text("Centres de pression", "B1"), QString("X - Pied gauche"));
    EXPECT_DOUBLE_EQ(r.number("Centres de pression", "B2"), -3.5);

    // Our own workbook appended to again reads back what it wrote.
    auto again = TWorkbook::Open(path("theirs.xlsx"), error);
    ASSERT_TRUE(again);
    EXPECT_DOUBLE_EQ(again->FindOrAddSheet("Centres de pression").Value(2, 2).number, -3.5);
}

TEST_F(Workbooks, AFailedOrCancelledWriteLeavesNothing)
{
    QString error;
    // A folder that does not exist: no file, and the reason in French.
    auto lost = TWorkbook::New(path("absent/new.xlsx"));
    lost->AddSheet("Patient").SetText(1, 1, "x");
    EXPECT_FALSE(lost->Save(error));
    EXPECT_TRUE(error.startsWith("Le classeur")) << error.toStdString();
    EXPECT_TRUE(files().isEmpty());

    // Cancelled while appending: the user's workbook is byte for byte as it was.
    ASSERT_TRUE(makeWorkbook(path("theirs.xlsx"), "book.active['A1'] = 'avant'"));
    const QByteArray before = norv::test::readFile(path("theirs.xlsx"));
    auto book = TWorkbook::Open(path("theirs.xlsx"), error);
    ASSERT_TRUE(book);
    book->FindOrAddSheet("Sheet").SetText(1, 1, "après");
    EXPECT_FALSE(book->Save(error, [](int, int) { return false; }));
    EXPECT_TRUE(error.contains("annulée"));
    EXPECT_EQ(norv::test::readFile(path("theirs.xlsx")), before);
    EXPECT_EQ(files(), QStringList{"theirs.xlsx"});

    // Cancelled while writing a new one: no file.
    auto fresh = TWorkbook::New(path("new.xlsx"));
    fresh->AddSheet("A").SetText(1, 1, "x");
    EXPECT_FALSE(fresh->Save(error, [](int, int) { return false; }));
    EXPECT_EQ(files(), QStringList{"theirs.xlsx"});

    // Not a workbook at all.
    norv::test::writeFile(path("faux.xlsx"), "PK pas un classeur");
    EXPECT_FALSE(TWorkbook::Open(path("faux.xlsx"), error));
    EXPECT_TRUE(error.contains("n'est pas un classeur")) << error.toStdString();
}

TEST(SheetNames, ForbiddenCharactersAndLength)
{
    EXPECT_EQ(TWorkbook::ValidSheetName("DURAND/Anne: [1]?"), QString("DURAND_Anne_ _1__"));
    EXPECT_EQ(TWorkbook::ValidSheetName(QString(40, 'a')).size(), 31);
    EXPECT_EQ(TWorkbook::ValidSheetName(""), QString("Feuil"));
}

} // namespace
