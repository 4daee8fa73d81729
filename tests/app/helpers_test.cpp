// The small helpers every form uses: numbers, sizes, ages, day-first dates, stimulation texts.
#include "appenv.h"

#include "app/core/applog.h"
#include "app/core/dates.h"
#include "app/core/define.h"
#include "app/core/folders.h"
#include "app/data/stimulation.h"
#include "app/core/textfloat.h"
#include "app/data/newdatabase.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "support/testenv.h"

#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {
// Swaps the default locale of the whole process for the length of a scope. The member is built
// before the constructor body runs, so it holds the previous default, and the destructor puts that
// back even when a failed ASSERT leaves the test early.
struct ScopedLocale {
    QLocale old;
    explicit ScopedLocale(const QLocale& l) { QLocale::setDefault(l); }
    ~ScopedLocale() { QLocale::setDefault(old); }
};
} // namespace

TEST(Helpers, TextToFloatAcceptsEitherSeparator)
{
    {
        ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_FLOAT_EQ(TextToFloat("12,5"), 12.5f);
        EXPECT_FLOAT_EQ(TextToFloat(" 3.25 "), 3.25f);
        EXPECT_FLOAT_EQ(TextToFloat("  "), 0.0f);
        EXPECT_FLOAT_EQ(TextToFloat("72"), 72.0f);
    }
    ScopedLocale french(QLocale(QLocale::French, QLocale::France));
    EXPECT_FLOAT_EQ(TextToFloat("12,5"), 12.5f);
    EXPECT_FLOAT_EQ(TextToFloat("12.5"), 12.5f);
    // A text that is not one whole number is refused, not read up to the first bad character: "6
    // 0" throws instead of giving 6, although the outer blanks of " 3.25 " were accepted.
    EXPECT_THROW(TextToFloat("1.2.3"), ConvertError);
    for (const char* text : {"6x0", "6 0", "6;5"})
        EXPECT_THROW(TextToFloat(text), ConvertError) << text;
}

TEST(Helpers, SizeTextAndFolderSizeBeyondTwoGigabytes)
{
    ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    // The steps are of 1000, not 1024: 2500000 gives 2.5 Go, where two divisions by 1024 would
    // give 2.4. The leading blanks belong to the expected text.
    EXPECT_EQ(SizeText(999), "< 1 mo");
    EXPECT_EQ(SizeText(1000), "  1.0 Mo");
    EXPECT_EQ(SizeText(2500000), "  2.5 Go");

    QTemporaryDir dir;
    norv::test::writeFile(dir.path() + "/a.bin", QByteArray(100, 'x'));
    norv::test::writeFile(dir.path() + "/sub/b.bin", QByteArray(20, 'x'));
    norv::test::writeFile(dir.path() + "/.hidden/c.bin", QByteArray(7, 'x'));
    QFile big(dir.path() + "/sub/big.bin"); // sparse: takes no room
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 3 << 30 is 3221225472, more than a signed 32-bit int can hold. The cast has to come before
    // the shift, or the shift itself would overflow.
    ASSERT_TRUE(big.resize(qint64(3) << 30));
    big.close();
    EXPECT_EQ(FolderSize(dir.path(), false), 100);
    // The total is 100 + 20 + the sparse file. The 7 bytes under .hidden are left out.
    EXPECT_EQ(FolderSize(dir.path(), true), 120 + (qint64(3) << 30));
}

TEST(Helpers, AgeChangesOnTheBirthday)
{
    const QDate birth(1980, 6, 15);
    EXPECT_EQ(AgeFromBirthDate(birth, QDate(2024, 6, 14)), 43);
    EXPECT_EQ(AgeFromBirthDate(birth, QDate(2024, 6, 15)), 44);
    // Month and day must be compared together: the 20th is past the 15th, but May is before June,
    // so the age is still 43.
    EXPECT_EQ(AgeFromBirthDate(birth, QDate(2024, 5, 20)), 43);
}

TEST(Helpers, DayFirstTextToDateFollowsTheSavedFormat)
{
    norv::test::AppEnv env;
    env.write("qoral.ini", "[Main]\n");
    env.initDefine();
    ResetLog(); // as the start-up does
    QDate d;
    SavedShortDate = "MM/dd/yyyy";
    EXPECT_EQ(DayFirstTextToDate("25/12/2023", d), 1);
    EXPECT_EQ(d, QDate(2023, 12, 25));
    SavedShortDate = "yyyy-M-d";
    EXPECT_EQ(DayFirstTextToDate("05/03/2024", d), 1);
    EXPECT_EQ(d, QDate(2024, 3, 5));
    EXPECT_EQ(DayFirstTextToDate("xx/03/2024", d), -1);
    // A format without separator reads nothing, and says so.
    d = QDate();
    SavedShortDate = "ddMMyyyy";
    EXPECT_EQ(DayFirstTextToDate("25/12/2023", d), -1);
    EXPECT_FALSE(d.isValid());
    // The whole log is compared, so the refused "xx/03/2024" above must have written nothing to
    // it.
    EXPECT_EQ(norv::test::readFile(LogPath()), "erreur : date separator n'est pas dans la date à traiter\r\n");
}

TEST(Helpers, ReadUserDateTakesTheUsualFormsOfTheFormatsOrder)
{
    // Fixed so that two-digit years do not depend on the day of the run: the limit is 2046, so 25
    // reads as 2025 and 50 as 1950.
    const QDate today(2026, 12, 16);
    const struct {
        const char* text;
        const char* format;
        QDate date; // invalid: refused
    } cases[] = {
        {"03/04/2025", "dd/MM/yyyy", {2025, 4, 3}},
        {"3/4/25", "dd/MM/yyyy", {2025, 4, 3}},
        {" 3.4.2025 ", "dd/MM/yyyy", {2025, 4, 3}},
        {"3-4-50", "dd/MM/yyyy", {1950, 4, 3}}, // two digits: no later than twenty years ahead
        {"12/25/2023", "MM/dd/yyyy", {2023, 12, 25}},
        {"2024-02-29", "dd/MM/yyyy", {2024, 2, 29}}, // ISO whatever the format
        {"2024/3/5", "yyyy/MM/dd", {2024, 3, 5}},
        {"31/02/2024", "dd/MM/yyyy", {}},
        {"12/25/2023", "dd/MM/yyyy", {}},
        {"3/4", "dd/MM/yyyy", {}},
        {"3/4/202", "dd/MM/yyyy", {}},
        {"hier", "dd/MM/yyyy", {}},
        {"", "dd/MM/yyyy", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadUserDate(c.text, c.format, today), c.date) << c.text << " as " << c.format;
}

TEST(Helpers, StimulationTextNamesTheActiveStimulations)
{
    QTemporaryDir dir;
    ASSERT_TRUE(CreatePracticeDatabase(dir.path()));
    {
        norv::db::Table stimu(dir.path(), "Stimulation.db");
        ASSERT_TRUE(stimu.open());
        // The two rows differ in Nom1 alone, so the first name in the text tells which row was
        // read.
        for (const char* first : {"Casque", "Mousse"}) {
            ASSERT_TRUE(stimu.append());
            stimu.setValue("Nom1", first);
            stimu.setValue("Nom2", "Prisme");
            stimu.setValue("Nom3", "Vibreur");
            ASSERT_TRUE(stimu.post());
        }
        ASSERT_TRUE(stimu.first());
        const int key = stimu.asInteger("PK_STIMU") + 1;
        EXPECT_EQ(StimulationText("1000000", key, stimu), "Yeux Fermés");
        // The first character gives the eyes, 1 for closed and 0 for open. The next ones switch on
        // Nom1, Nom2, Nom3 in order, so 0101000 keeps Mousse and Vibreur and skips Prisme.
        EXPECT_EQ(StimulationText("0101000", key, stimu), "Yeux Ouverts\rAvec pour stimulation : Mousse Vibreur");
        EXPECT_EQ(stimu.asString("Nom1"), "Mousse"); // left on the last row
        // No row has key 999. The answer comes from the first row, although the call before left
        // the table on the second.
        EXPECT_EQ(StimulationText("0101000", 999, stimu), "Yeux Ouverts\rAvec pour stimulation : Casque Vibreur");
        EXPECT_EQ(StimulationText("010100", key, stimu), "");
    }
    // The block above has destroyed the table, so the connection closes with no table open on it
    // and before the temporary folder is removed.
    norv::db::closeConnection(dir.path());
}

#include "app/core/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeView>

TEST(Helpers, FormStyleByWidgetAndTag)
{
    EditionState = 1;
    BrandId = 0;
    InitTheme();
    EXPECT_EQ(ThemeFontName, "Arial");
    EXPECT_EQ(ThemeColor, QColor(63, 169, 243));
    QWidget form;
    // The form owns the widgets made with it as parent and deletes them at the end of the test.
    // The Tag property picks the style: 20 gives the coloured 12 point title, 50 the dark
    // frameless panel, and a label without it gets 10 points.
    auto* title = new QLabel("Titre", &form);
    title->setProperty("Tag", 20);
    auto* plain = new QLabel("Texte", &form);
    auto* panel = new QFrame(&form);
    panel->setProperty("Tag", 50);
    auto* edit = new QLineEdit(&form);
    auto* tree = new QTreeView(&form);
    ApplyFormStyle(&form);
    EXPECT_EQ(title->font().pointSize(), 12);
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(63, 169, 243));
    EXPECT_EQ(plain->font().pointSize(), 10);
    EXPECT_EQ(plain->font().family(), "Liberation Sans") << "drawn in Arial's stand-in on every machine";
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(77, 77, 77));
    EXPECT_EQ(panel->frameShape(), QFrame::NoFrame);
    EXPECT_FALSE(edit->hasFrame());
    EXPECT_EQ(tree->font().pointSize(), 8);
    EditionState = 0;
}
