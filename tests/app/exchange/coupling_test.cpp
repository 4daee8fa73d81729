// Coupling files from practice programs applied to a practice database: both encodings, the
// language tables, the birth-date question, deletions, and files that do not read.
#include "appenv.h"

#include "app/exchange/couplingcommand.h"
#include "app/exchange/linkfolder.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "support/testenv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace norv::app;
using norv::db::Table;

namespace {

// Reads a sample file as raw bytes, since its encoding is part of what is tested. A file that
// cannot be opened gives empty bytes, which then shows as a failed read in the test.
QByteArray fixture(const QString& name)
{
    QFile f(QString(NORV_FIXTURES) + "/coupling/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One field per line with CRLF ends, closed by a line holding #. Records can therefore be joined
// with + to make a file of several: {"X", "Deux"} gives X, Deux and # on three lines.
QByteArray record(const QStringList& lines) { return (lines.join("\r\n") + "\r\n#\r\n").toUtf8(); }

// Builds the long form of a record, 17 lines. Counted from 0, line15 is the line that has to be an
// integer, so a test can spoil that one alone.
QStringList longRecord(const QString& letter, const QString& nom, const QString& line15 = "7")
{
    return {letter, nom, "Anne", "01/05/1980", "2", "60", "170", "40", "", "", "", "", "", "", "", line15, ""};
}

// Each test drops a file into the link folder, calls read() to apply it, then looks at the Patient
// table through pat. The database starts with one patient, DURAND Anne, whose key is 1.
struct Coupling : ::testing::Test {
    norv::test::AppEnv env;
    std::unique_ptr<Table> pat;
    QString link;
    // Keys of patients treated as in use. The target's callback looks here at each call, so a test
    // can change the list between two reads.
    QList<int> held;
    std::unique_ptr<TCouplingTarget> target;

    void SetUp() override
    {
        env.makeDatabase();
        link = env.path("link");
        // The reader refuses a folder that others may write to, so the link folder has to be made
        // private before anything is dropped in it.
        ASSERT_TRUE(MakePrivateFolder(link));
        pat = std::make_unique<Table>(env.path("DATA"), "Patient");
        ASSERT_TRUE(pat->open());
        ASSERT_TRUE(pat->append());
        pat->setValue("NOM", "DURAND");
        pat->setValue("PRENOM", "Anne");
        pat->setValue("BIRTHDT", QDate(1980, 5, 1));
        pat->setValue("POIDS", "58");
        ASSERT_TRUE(pat->post());
        // The target works on *pat, so the table must be open first, and the tests see its changes
        // through the same object.
        target = std::make_unique<TCouplingTarget>(TCouplingTarget{*pat, 12, [this](int k) { return held.contains(k); },
                                                                   env.path("audit.log"), {}});
    }
    void TearDown() override
    {
        // The table is released first, so that it no longer uses the connection when that is
        // closed.
        pat.reset();
        norv::db::closeConnection(env.path("DATA"));
    }
    void drop(const QString& name, const QByteArray& bytes) const { norv::test::writeFile(link + "/" + name, bytes); }
    bool read() { return ReadLinkFolder(link, *target); }
    // Also moves pat to the row found; the field checks that follow a find() read that row.
    bool find(const QString& nom, const QString& prenom) { return pat->locate(QStringList{"NOM", "PRENOM"}, {nom, prenom}); }
    // Walks the whole table and so leaves pat away from its row: call find() or locate() again
    // before reading fields. The comparison is exact, so the name is given in capitals, as stored.
    int count(const QString& nom)
    {
        int n = 0;
        for (bool more = pat->first(); more && !pat->eof(); more = pat->next())
            n += pat->asString("NOM") == nom;
        return n;
    }
    // A log that does not exist yet reads as empty text.
    QString audit() const
    {
        QFile f(env.path("audit.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST(CouplingText, BothEncodingsReadTheSame)
{
    // Three forms of the same name: plain UTF-8, UTF-8 with a byte order mark, which is dropped,
    // and bytes that are not valid UTF-8, which are read as Windows-1252, where 0x80 is the euro
    // sign.
    EXPECT_EQ(DecodeCouplingText("H\xC3\xA9l\xC3\xA8ne"), "Hélène");
    EXPECT_EQ(DecodeCouplingText("\xEF\xBB\xBFH\xC3\xA9l\xC3\xA8ne"), "Hélène");
    EXPECT_EQ(DecodeCouplingText("H\xE9l\xE8ne \x80"), "Hélène €");
}

TEST(CouplingText, OutgoingTextIsInTheWesternCodePage)
{
    EXPECT_EQ(EncodeCouplingText("Cœur 5 € é"), QByteArray("C\x9C" "ur 5 \x80 \xE9"));
    EXPECT_EQ(DecodeCouplingText(EncodeCouplingText("Œuvre")), "Œuvre");
    // A character the code page lacks becomes one question mark, so the text around it is kept.
    EXPECT_EQ(EncodeCouplingText(QString("a") + QChar(0x4E00) + "b"), "a?b");
}

TEST(CouplingText, Decimals)
{
    EXPECT_FLOAT_EQ(ParseDecimal("62,5"), 62.5f);
    EXPECT_FLOAT_EQ(ParseDecimal("62.5"), 62.5f);
    // Blank text counts as 0 and not as an error.
    EXPECT_FLOAT_EQ(ParseDecimal(" "), 0.f);
}

TEST(CouplingText, NumbersOutsideTheirFieldAreUnknown)
{
    struct Case {
        const char* text;
        std::int16_t expected;
    };
    // The fields hold 16 bits, up to 32767. A larger number becomes 0, unknown, instead of
    // wrapping: 70000 would otherwise turn into 4464. Fractions are rounded, so 171,6 gives 172.
    for (const Case& c : {Case{"172", 172}, Case{"171,6", 172}, Case{"-12", -12}, Case{"32767", 32767},
                          Case{"70000", 0}, Case{"-40000", 0}, Case{"1e30", 0}, Case{"nan", 0}, Case{"inf", 0}}) {
        TCommand command;
        // arg() fills both %1 places, so one text tests height and sex together.
        ASSERT_TRUE(ReadCouplageIni(QString("[Patient]\nNom=Petit\nSexe=%1\n[DossierMedical]\nTaille=%1\n").arg(c.text),
                                    command));
        EXPECT_EQ(command.Height, c.expected) << c.text;
        EXPECT_EQ(command.Sex, c.expected) << c.text;
    }
    // Weight and shoe size: not a finite, plausible number is unknown.
    for (const auto& [text, expected] : std::initializer_list<std::pair<const char*, float>>{
             {"62,5", 62.5f}, {"nan", 0}, {"inf", 0}, {"-inf", 0}, {"1e30", 0}, {"-3", 0}}) {
        TCommand command;
        ASSERT_TRUE(ReadCouplageIni(
            QString("[Patient]\nNom=Petit\n[DossierMedical]\nPoids=%1\nPointure=%1\n").arg(text), command));
        // A negative number is unknown here, -3 giving 0, whereas the height above keeps -12.
        EXPECT_EQ(command.Weight, expected) << text;
        EXPECT_EQ(command.ShoeSize, expected) << text;
    }
}

TEST_F(Coupling, ExchangeFileInEitherEncodingCreatesItsPatientsAndGoes)
{
    // Both rounds use the same database, so the second file meets the patients created by the
    // first.
    for (const char* name : {"exchange_utf8.txt", "exchange_cp1252.txt"}) {
        SCOPED_TRACE(name);
        drop("EXCHANGE.TXT", fixture(name));
        ASSERT_TRUE(read());
        EXPECT_FALSE(QFileInfo::exists(link + "/EXCHANGE.TXT"));
        EXPECT_TRUE(QDir(link).entryList(QDir::Files).isEmpty()); // nothing left aside

        ASSERT_TRUE(find("LEFÈVRE", "Hélène"));
        EXPECT_EQ(pat->value("BIRTHDT").toDate(), QDate(1975, 4, 12));
        EXPECT_EQ(pat->asString("SEXE"), "F");
        EXPECT_EQ(pat->asString("POIDS"), "62.5");
        EXPECT_EQ(pat->asString("TAILLE"), "168");
        EXPECT_EQ(pat->asString("POINTURE"), "39");
        EXPECT_EQ(pat->asString("VILLE"), "Besançon");
        EXPECT_EQ(pat->asString("NOTE"), "Semelles à revoir");
        EXPECT_EQ(pat->asString("BIRTHPLACE"), "Nîmes");
        // A marks a patient created by the file, M one that was changed: the first round creates,
        // the second updates.
        EXPECT_EQ(pat->asString("FLAG"), QString(name) == "exchange_utf8.txt" ? "A" : "M");

        // A short record with empty weight and height lines.
        ASSERT_TRUE(find("MULLER", "Jérôme"));
        EXPECT_EQ(pat->asString("SEXE"), "M");
        // An empty weight line in an exchange record is stored as 1, while a COUPLAGE.INI without
        // a weight gives 55.
        EXPECT_EQ(pat->asString("POIDS"), "1");
        EXPECT_EQ(pat->asString("TAILLE"), "160");
        EXPECT_EQ(pat->asString("POINTURE"), "38");
        EXPECT_EQ(pat->value("DATE_PAT").toDate(), QDate::currentDate());
    }
    // The second file named the same patients: they were updated, not doubled.
    EXPECT_EQ(count("LEFÈVRE"), 1);
}

TEST_F(Coupling, OtherBirthDateAsks)
{
    const QString question = "Ce patient existe avec une autre date de naissance.";
    // No: a second patient, flagged as modified, with the height of a new one.
    env.confirmAnswer = norv::ui::No;
    // Durand matches the stored DURAND by name and first name, but the birth date is not
    // 01/05/1980, so the question is asked.
    drop("EXCHANGE.TXT", record({"M", "Durand", "Anne", "02/01/1990", "2", "", ""}));
    ASSERT_TRUE(read());
    ASSERT_EQ(env.boxes.size(), 1);
    EXPECT_TRUE(env.boxes[0].startsWith(question));
    EXPECT_EQ(count("DURAND"), 2);
    // The fixture's patient has key 1, so the one added by this file has key 2.
    ASSERT_TRUE(pat->locate("PK_PAT", 2));
    EXPECT_EQ(pat->asString("FLAG"), "M");
    EXPECT_EQ(pat->asString("TAILLE"), "160");
    ASSERT_TRUE(pat->locate("PK_PAT", 1));
    EXPECT_EQ(pat->value("BIRTHDT").toDate(), QDate(1980, 5, 1));

    // Yes: the patient takes the new birth date and keeps the height the file leaves empty.
    ASSERT_TRUE(pat->append() && pat->setValue("NOM", "MARTIN") && pat->setValue("PRENOM", "Paul") &&
                pat->setValue("BIRTHDT", QDate(1970, 1, 1)) && pat->setValue("TAILLE", "175") && pat->post());
    env.confirmAnswer = norv::ui::Yes;
    env.boxes.clear();
    // The birth year differs from the stored 1970 and the last two lines, weight and height, are
    // empty.
    drop("EXCHANGE.TXT", record({"M", "Martin", "Paul", "01/01/1971", "1", "", ""}));
    ASSERT_TRUE(read());
    ASSERT_EQ(env.boxes.size(), 1);
    EXPECT_TRUE(env.boxes[0].startsWith(question));
    EXPECT_EQ(count("MARTIN"), 1);
    ASSERT_TRUE(find("MARTIN", "Paul"));
    EXPECT_EQ(pat->value("BIRTHDT").toDate(), QDate(1971, 1, 1));
    EXPECT_EQ(pat->asString("FLAG"), "M");
    EXPECT_EQ(pat->asString("TAILLE"), "175");
}

TEST_F(Coupling, CouplageIni)
{
    struct Case {
        QByteArray birth;
        QDate expected;
    };
    // A date is written as year, month and day in eight digits. One that does not read is not
    // refused but replaced: 1975 alone gives 2 February 1992, and letters inside the date give 3
    // March 1993.
    for (const Case& c : {Case{"19750412", QDate(1975, 4, 12)}, Case{"1975", QDate(1992, 2, 2)},
                          Case{"1975AB12", QDate(1993, 3, 3)}}) {
        drop("COUPLAGE.INI", "[Patient]\nNom=Petit\nPrenom=Luc\nDateNaissance=" + c.birth + "\n");
        ASSERT_TRUE(read());
        EXPECT_FALSE(QFileInfo::exists(link + "/COUPLAGE.INI"));
        // The birth date is part of the search because the three cases carry the same name.
        ASSERT_TRUE(pat->locate(QStringList{"NOM", "BIRTHDT"}, {"PETIT", c.expected})) << c.birth.constData();
        // No weight, height or shoe size: the defaults of a new patient.
        EXPECT_EQ(pat->asString("POIDS"), "55");
        EXPECT_EQ(pat->asString("TAILLE"), "160");
        EXPECT_EQ(pat->asString("POINTURE"), "38");
    }
    drop("COUPLAGE.INI", fixture("couplage_cp1252.ini"));
    ASSERT_TRUE(read());
    ASSERT_TRUE(find("GARÇON", "Zoé"));
    EXPECT_EQ(pat->asInteger("FLAG1"), 4711);
    EXPECT_EQ(pat->asString("ADRESSE"), "1 place du Marché");
    EXPECT_EQ(pat->asString("NOTE"), "ligne 1\r\nligne 2");
    EXPECT_EQ(pat->asString("SEXE"), "F");
    EXPECT_EQ(pat->asInteger("CLASSE"), 1) << "an adult";

    // Counted back from today, so the patient is six years old whenever the test runs.
    const QByteArray child = QDate::currentDate().addYears(-6).toString("yyyyMMdd").toLatin1();
    drop("COUPLAGE.INI", "[Patient]\nNom=Petit\nPrenom=Léa\nDateNaissance=" + child + "\n");
    ASSERT_TRUE(read());
    ASSERT_TRUE(find("PETIT", "Léa"));
    EXPECT_EQ(pat->asInteger("CLASSE"), 0) << "a child";
}

TEST_F(Coupling, SexLettersFollowTheLanguage)
{
    struct Case {
        int language;
        QString nom, sex, letter;
    };
    // The stored letter depends on the language: sex 2 is W under 7 but M under 10, where sex 1 is
    // H. An M therefore cannot be interpreted without the language, and a number other than 1 or 2
    // is stored as a space.
    for (const Case& c : {Case{7, "WEBER", "2", "W"}, Case{7, "BAUER", "1", "M"}, Case{10, "GARCIA", "1", "H"},
                          Case{10, "LOPEZ", "2", "M"}, Case{12, "ROUX", "3", " "}}) {
        // Changing the language on the existing target takes effect at the next read.
        target->language = c.language;
        drop("EXCHANGE.TXT", record({"A", c.nom, "X", "01/01/1970", c.sex, "70", "170"}));
        ASSERT_TRUE(read());
        ASSERT_TRUE(find(c.nom, "X"));
        EXPECT_EQ(pat->asString("SEXE"), c.letter) << c.nom.toStdString();
    }
}

TEST_F(Coupling, SelectAndDelete)
{
    // R of an unknown patient says so; S of an unknown patient changes nothing.
    drop("EXCHANGE.TXT", record({"R", "Inconnu", "Jean", "01/01/1970"}) + record({"S", "Inconnu", "Jean", "01/01/1970"}));
    ASSERT_TRUE(read());
    // A single box for the two records: it comes from R, and S stays silent.
    EXPECT_EQ(env.boxes, QStringList{"Introuvable : INCONNU Jean"});
    EXPECT_EQ(count("DURAND"), 1);

    const QByteArray del = record({"S", "Durand", "Anne", "01/05/1980"});
    // Held by a loaded measurement: refused, as on the patient page.
    held = {1};
    env.boxes.clear();
    drop("EXCHANGE.TXT", del);
    // The read succeeds although the deletion is refused: the refusal is shown and logged but does
    // not fail the file.
    ASSERT_TRUE(read());
    EXPECT_EQ(count("DURAND"), 1);
    EXPECT_EQ(env.boxes, QStringList{"Cette référence est en cours d'utilisation ... Suppression impossible !"});
    // Applied unattended: no question, whatever a question's answer would be.
    held.clear();
    env.confirmAnswer = norv::ui::Cancel;
    env.boxes.clear();
    drop("EXCHANGE.TXT", del);
    ASSERT_TRUE(read());
    EXPECT_EQ(count("DURAND"), 0);
    EXPECT_TRUE(env.boxes.isEmpty()) << qPrintable(env.boxes.join('|'));

    const QStringList lines = audit().split('\n', Qt::SkipEmptyParts);
    // One line for the refused deletion and one for the completed one; the earlier R and S of an
    // unknown patient left none.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains("en cours d'utilisation"));
    EXPECT_TRUE(lines[1].contains("patient supprimé (clé 1) : DURAND Anne") && lines[1].endsWith("[EXCHANGE.TXT]"));
}

TEST_F(Coupling, FilesThatDoNotRead)
{
    // A long record whose line 15 is not an integer: nothing applies and the file stays as it was.
    const QByteArray bad = record(longRecord("A", "Premier")) + record(longRecord("A", "Second", "7b"));
    drop("EXCHANGE.TXT", bad);
    // The first record is well formed, yet PREMIER is not created either: the long form is checked
    // for the whole file before anything is applied.
    EXPECT_FALSE(read());
    EXPECT_EQ(norv::test::readFile(link + "/EXCHANGE.TXT"), bad);
    EXPECT_FALSE(find("PREMIER", "Anne"));
    EXPECT_EQ(QDir(link).entryList(QDir::Files), QStringList{"EXCHANGE.TXT"});

    // A record that is not taken stops the read: the records before it apply, it and the records
    // after it are kept aside, and the file goes.
    const QByteArray rest = record({"X", "Deux", "B"}) + record({"A", "Trois", "C"});
    // X is not a record letter the reader takes, so this is where the read stops.
    drop("EXCHANGE.TXT", record({"A", "Un", "A"}) + rest);
    EXPECT_TRUE(read());
    EXPECT_TRUE(find("UN", "A"));
    EXPECT_FALSE(find("TROIS", "C"));
    EXPECT_FALSE(QFileInfo::exists(link + "/EXCHANGE.TXT"));
    // The records set aside keep their exact bytes, including the CRLF ends and the closing #.
    EXPECT_EQ(norv::test::readFile(RejectedPath(link + "/EXCHANGE.TXT")), rest);
}

TEST_F(Coupling, OnlyAPrivateFolderIsRead)
{
    drop("EXCHANGE.TXT", record({"A", "Intrus", "X"}));
    // The owner keeps full rights, so the refusal comes from the check of the folder's permissions
    // and not from an unreadable folder.
    QFile::setPermissions(link, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteOther |
                                    QFile::ReadOther | QFile::ExeOther);
    EXPECT_FALSE(read());
    EXPECT_FALSE(find("INTRUS", "X"));
    EXPECT_TRUE(QFileInfo::exists(link + "/EXCHANGE.TXT"));
    EXPECT_FALSE(PrivateFolder(link));

    // A file others may write is not taken either, nor a link standing for the file.
    QFile::setPermissions(link, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The folder is private again, which leaves the file's own permissions as the reason for the
    // refusal.
    QFile::setPermissions(link + "/EXCHANGE.TXT", QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther);
    EXPECT_FALSE(read());
    // The name must be free first, since QFile::link does not replace an existing file.
    QFile::remove(link + "/EXCHANGE.TXT");
    norv::test::writeFile(env.path("elsewhere.txt"), record({"A", "Intrus", "X"}));
    QFile::link(env.path("elsewhere.txt"), link + "/EXCHANGE.TXT");
    EXPECT_FALSE(read());
    EXPECT_FALSE(find("INTRUS", "X"));
}

TEST_F(Coupling, ExchangeFileOfTheSearchIsLeftEmpty)
{
    const QString path = link + "/from_practice.txt";
    norv::test::writeFile(path, record({"A", "Vide", "V"}));
    // A file read by its path may have another name than EXCHANGE.TXT; it is emptied after use and
    // not removed.
    EXPECT_TRUE(ReadExchangeFile(path, *target));
    EXPECT_TRUE(find("VIDE", "V"));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    // Nothing is left to apply, and an empty file counts as not read.
    EXPECT_FALSE(ReadExchangeFile(path, *target));
}

} // namespace
