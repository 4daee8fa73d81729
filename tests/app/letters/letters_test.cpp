// The letter editor on a practice database: the proposed name, saving once as a document of the
// patient, the letter's own file, merge fields, pictures, earlier letters, printing; and the
// mail-merge file.
#include "appenv.h"

#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/core/theme.h"
#include "app/core/units.h"
#include "app/data/datamodule.h"
#include "app/data/mailmerge.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/loaddocs.h"
#include "app/exports/publi.h"
#include "app/pages/courrier/courrier.h"
#include "app/pages/courrier/letterrules.h"
#include "app/reports/letterreport.h"
#include "app/reports/reportlibrary.h"
#include "app/reports/reportrender.h"
#include "app/widgets/filedial.h"
#include "app/widgets/radiogroup.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/rtf/rtf.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QTableView>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace norv::app;
using norv::db::Table;

namespace {

TEST(LetterRules, ProposedNamePictureSizeAndRuler)
{
    // The last argument is the number of letters already there, and the proposal takes the next
    // one on three digits: 2 gives 003 and 9 gives 010. Blanks and both kinds of slash become
    // underscores.
    EXPECT_EQ(ProposedLetterName("", "DURAND", "PAUL", 2), "DURAND_PAUL_003");
    EXPECT_EQ(ProposedLetterName("", "LE GALL", "Marie Anne", 0), "LE_GALL_Marie_Anne_001");
    EXPECT_EQ(ProposedLetterName("lettre du 3.rtf", "DURAND", "PAUL", 2), "lettre_du_3.rtf") << "the open letter's";
    EXPECT_EQ(ProposedLetterName("", "../X", "a\\b", 9), ".._X_a_b_010") << "no way out of the letters' folder";

    struct Case {
        QSize picture, maximum, expected;
    };
    // The smaller of the two ratios applies to both sides: 1200x900 in 300x400 takes 300/1200 and
    // gives 300x225, while 300x900 takes 400/900 and gives 133x400. A picture that already fits is
    // not enlarged, and one without width gives an invalid QSize.
    for (const Case& c : {Case{{1200, 900}, {300, 400}, {300, 225}},
                          Case{{300, 900}, {300, 400}, {133, 400}},
                          Case{{1200, 900}, {600, 800}, {600, 450}},
                          Case{{200, 100}, {300, 400}, {200, 100}},
                          Case{{512, 512}, {300, 400}, {300, 300}},
                          Case{{0, 10}, {300, 400}, {}}})
        EXPECT_EQ(ScaledPictureSize(c.picture, c.maximum), c.expected) << c.picture.width() << "x" << c.picture.height();

    EXPECT_EQ(RulerFirstIndent(50, 0), 33);
    // The third argument is the first-line result from the line above. The left indent is counted
    // from it, so 55 - 33 leaves 22.
    EXPECT_EQ(RulerLeftIndent(80, 0, 33), 55 - 33);
    EXPECT_EQ(RulerRightIndent(760, 0, 650), 81 - 12);
}

TEST(LetterRules, MergeFieldTexts)
{
    LetterFacts f;
    f.prenom = "Paul";
    f.nom = "DURAND";
    f.taille = "172";
    f.poids = "70";
    f.adresse = "3 rue des Lilas";
    f.cp = "69003";
    f.ville = "Lyon";
    // The date, its format and the units are passed as arguments, so the expected texts do not
    // change with the day of the run.
    const QDate today(2026, 12, 15);
    EXPECT_EQ(MergeFieldText(1, f, "cm", "kg", today, "dd/MM/yyyy"), "15/12/2026");
    EXPECT_EQ(MergeFieldText(2, f, "cm", "kg", today, "dd/MM/yyyy"), "Paul DURAND") << "first name first";
    EXPECT_EQ(MergeFieldText(4, f, "cm", "kg", today, "dd/MM/yyyy"), "3 rue des Lilas 69003 Lyon");
    EXPECT_EQ(MergeFieldText(5, f, "cm", "kg", today, "dd/MM/yyyy"), "172 cm");
    EXPECT_EQ(MergeFieldText(6, f, "cm", "kg", today, "dd/MM/yyyy"), "70 kg");
    EXPECT_EQ(MergeFieldText(9, f, "cm", "kg", today, "dd/MM/yyyy"), "") << "no prescriber, no text";
    EXPECT_EQ(MergeFieldText(10, f, "cm", "kg", today, "dd/MM/yyyy"), "");
    // The line break inside the address becomes a blank, so the address takes one line and the
    // letterhead five.
    EXPECT_EQ(LetterheadLines("Cabinet", "1 place Bellecour\r\n69002 Lyon", "04", "c@x.fr", "www.x.fr"),
              (QStringList{"Cabinet", "1 place Bellecour 69002 Lyon", "04", "c@x.fr", "www.x.fr"}));
}

// A footprint drawn in one colour per view, so the picture tells which was asked for.
struct FakeFootprints : ReportLibrary {
    QList<std::tuple<int, int, int>> asked; // recording, foot, view
    QImage FootPicture(int id, int, int foot, int view, QSize size) override
    {
        // Each request is noted in order, so a test can check which recording, foot and view the
        // editor chose. The second parameter is not used.
        asked << std::tuple{id, foot, view};
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(40 * view, 0, 200));
        return image;
    }
};

// gtest builds a new fixture for each test, so no test sees another's rows or files. The
// unique_ptrs own the data module and the dialogs; the globals F_Data, fmLoadDocs and F_Confirm
// merely point to them and are valid between SetUp and TearDown.
struct Letters : ::testing::Test {
    norv::test::AppEnv env;
    std::unique_ptr<TF_Data> data;
    std::unique_ptr<TfmLoadDocs> docs;
    std::unique_ptr<TF_Confirm> confirm;

    // DURAND PAUL (two letters and a PDF already) prescribed by Dr Jean MARTIN; LE GALL Marie
    // without prescriber; a practice.
    void SetUp() override
    {
        env.makeDatabase();
        const QString folder = env.path("DATA");
        {
            Table pres(folder, "Pres");
            ASSERT_TRUE(pres.open() && pres.append());
            pres.setValue("NOM", "MARTIN");
            pres.setValue("PRENOM", "Jean");
            pres.setValue("ADRESSE", "2 quai Perrache");
            pres.setValue("CP", "69002");
            pres.setValue("VILLE", "Lyon");
            ASSERT_TRUE(pres.post());
            Table pat(folder, "Patient");
            ASSERT_TRUE(pat.open());
            for (auto [nom, prenom] : {std::pair{"DURAND", "PAUL"}, {"LE GALL", "Marie"}}) {
                ASSERT_TRUE(pat.append());
                pat.setValue("NOM", nom);
                pat.setValue("PRENOM", prenom);
                pat.setValue("BIRTHDT", QDate(1980, 5, 1));
                pat.setValue("TAILLE", "172");
                pat.setValue("POIDS", "70");
                pat.setValue("POINTURE", "42");
                pat.setValue("ADRESSE", "3 rue des Lilas");
                pat.setValue("CP", "69003");
                pat.setValue("VILLE", "Lyon");
                ASSERT_TRUE(pat.post());
            }
            Table exa(folder, "Examen");
            ASSERT_TRUE(exa.open() && exa.append());
            // The foreign keys are written as plain numbers. This counts on new tables that number
            // their rows from 1, so DURAND is patient 1 and MARTIN prescriber 1.
            exa.setValue("FK_Pat", 1);
            exa.setValue("DATE_EXA", QDate(2026, 12, 2));
            exa.setValue("FK_PRE", 1);
            exa.setValue("PRESCDT", QDate(2026, 11, 20));
            exa.setValue("Note", "Douleurs plantaires");
            ASSERT_TRUE(exa.post());
            Table doc(folder, "Docs");
            ASSERT_TRUE(doc.open());
            // TYPE 1 marks a letter, and the PDF has TYPE 3. With two letters the next proposed
            // number is 003; counting the PDF as well would give 004. These are rows without
            // files, so a test that needs a file writes it itself.
            for (auto [nom, type] : {std::pair{"DURAND_PAUL_001.rtf", 1}, {"DURAND_PAUL_002.rtf", 1}, {"scan.pdf", 3}}) {
                ASSERT_TRUE(doc.append());
                doc.setValue("FK_PAT", 1);
                doc.setValue("FK_EXA", 1);
                doc.setValue("NOM", nom);
                doc.setValue("TYPE", type);
                ASSERT_TRUE(doc.post());
            }
            Table clefs(folder, "Clefs");
            ASSERT_TRUE(clefs.open());
            // The new database may already hold a practice row. Editing it instead of appending
            // keeps the table at one row.
            if (clefs.isEmpty())
                ASSERT_TRUE(clefs.append());
            else
                ASSERT_TRUE(clefs.edit());
            clefs.setValue("Nom", "Cabinet du Parc");
            clefs.setValue("Adresse", "1 place Bellecour\r\n69002 Lyon");
            clefs.setValue("Tel", "04 78 00 00 00");
            clefs.setValue("Mail", "cabinet@example.org");
            clefs.setValue("Web", "www.cabinet-du-parc.fr");
            ASSERT_TRUE(clefs.post());
        }
        // The tables of the block above are destroyed by now, so the connection closes with none
        // of them open, before TF_Data is built on the filled database.
        norv::db::closeConnection(folder);
        // The settings have to be on disk before initDefine runs.
        env.write("qoral.ini", "[Main]\nOneShot=0\n");
        env.initDefine();
        InitTheme();
        data = std::make_unique<TF_Data>();
        // The global is set before the dialogs are built, and TearDown undoes these steps in
        // reverse: each pointer is cleared first, then its object is deleted.
        F_Data = data.get();
        docs = std::make_unique<TfmLoadDocs>();
        fmLoadDocs = docs.get();
        confirm = std::make_unique<TF_Confirm>();
        F_Confirm = confirm.get();
        // Set after initDefine, so that the merge fields read "172 cm" and not a unit left by the
        // settings.
        UnitHeight = "cm";
        UnitWeight = "kg";
        // The letter belongs to the patient on the current row of tPat. The tests start on DURAND,
        // and the homonym test changes patient by moving this table.
        ASSERT_TRUE(F_Data->tPat.locate("NOM", "DURAND"));
    }
    void TearDown() override
    {
        // Driver is static and would outlast the test, so it is emptied to keep one test's choice
        // out of the next.
        TfmLoadDocs::Driver = {};
        F_Confirm = nullptr;
        confirm.reset();
        fmLoadDocs = nullptr;
        docs.reset();
        F_Data = nullptr;
        data.reset();
    }

    // Gives the first column of the first row as a number, so it serves for a field such as FLAG1
    // as well as for a count. A query that fails or finds no row gives -1, which none of the
    // expected counts equals.
    int count(const QString& sql) const
    {
        norv::db::Query q(F_Data->DB);
        q.setSql(sql);
        return q.open() && !q.isEmpty() ? q.value(0).toInt() : -1;
    }
    // Answers file dialogs with `answer(proposed name)`, remembering what was proposed.
    void answerFiles(TfmCourrier& letter, std::function<QString(const QString&)> answer)
    {
        // The answer is copied into the hook, because this function has returned by the time a
        // dialog is opened. The two lists belong to the fixture, which outlives the letter made
        // inside a test.
        letter.ChooseFile = [this, answer](TFileDial& dialog) {
            proposed << dialog.FileName;
            folders << dialog.InitialDir;
            return answer(dialog.FileName);
        };
    }
    // One entry is added per file dialog, in order, so proposed.value(1) is the name offered by
    // the second save.
    QStringList proposed, folders;
};

TEST_F(Letters, SavesOnceAsTheLetterOfThePatientAndKeepsItsOwnFile)
{
    TfmCourrier letter;
    // The first proposal has no extension, while the open letter's name already ends in .rtf.
    // Adding it without this test would name the second save DURAND_PAUL_003.rtf.rtf and so make
    // another letter.
    answerFiles(letter, [](const QString& name) { return MailsDir + (name.endsWith(".rtf") ? name : name + ".rtf"); });
    letter.Editor->setPlainText("Cher confrère,");
    // Replacing the whole text leaves a QTextEdit document unmodified, so the flag is set by hand.
    letter.SetModified(true);
    EXPECT_EQ(letter.StatusPanel[1]->text(), QString::fromUtf8("Modifié"));

    letter.B_Save_DocClick();
    EXPECT_EQ(proposed, QStringList{"DURAND_PAUL_003"});
    EXPECT_EQ(folders, QStringList{MailsDir});
    const QString file = MailsDir + "DURAND_PAUL_003.rtf";
    EXPECT_EQ(letter.LetterPath(), file);
    EXPECT_EQ(letter.StatusPanel[2]->text(), "DURAND_PAUL_003.rtf");
    EXPECT_FALSE(letter.Modified());
    EXPECT_EQ(letter.StatusPanel[1]->text(), "");
    // The save must write one row tied to both the patient and the examination; a row lacking
    // either key would make this count 0.
    EXPECT_EQ(count("select count(*) from Docs where NOM = 'DURAND_PAUL_003.rtf' and TYPE = 1 and FK_PAT = 1 and "
                    "FK_EXA = 1"),
              1);

    // Saving again proposes the open letter and adds no second row.
    letter.Editor->append("Suite.");
    letter.B_Save_DocClick();
    EXPECT_EQ(proposed.value(1), "DURAND_PAUL_003.rtf");
    // Comparing in capitals also catches a second row whose name differs only in case.
    EXPECT_EQ(count("select count(*) from Docs where upper(NOM) = 'DURAND_PAUL_003.RTF'"), 1);
    // The three letters are the two rows of SetUp and the one saved here, so the second save added
    // nothing.
    EXPECT_EQ(count("select count(*) from Docs where FK_PAT = 1 and TYPE = 1"), 3);

    // Leaving with changes saves into the letter's own file, whatever document the table shows.
    ASSERT_TRUE(F_Data->tDocs.locate("NOM", "scan.pdf"));
    letter.Editor->append(QString::fromUtf8("Très cordialement."));
    ASSERT_TRUE(letter.Modified());
    env.confirmAnswer = norv::ui::Ok;
    // This letter has a file, so the answer Ok saves it and lets the user leave. A letter without
    // a file answers false to the same Ok, as the next test shows.
    EXPECT_TRUE(letter.CanLeave());
    EXPECT_FALSE(letter.Modified());
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file is read back through the RTF reader because accented letters may be stored as
    // escapes, so searching the raw bytes for the sentence would not be reliable.
    QTextDocument back;
    QTextCursor c(&back);
    ASSERT_TRUE(norv::rtf::read(saved.readAll(), c));
    EXPECT_TRUE(back.toPlainText().contains(QString::fromUtf8("Très cordialement.")));
    // The documents table stands on scan.pdf. A save that took its name from that row would have
    // created this file.
    EXPECT_FALSE(QFileInfo::exists(MailsDir + "scan.pdf"));
}

TEST_F(Letters, ANewLetterKeepsItsChangesUntilSavedOrDropped)
{
    TfmCourrier letter;
    letter.Editor->setPlainText("Brouillon");
    letter.SetModified(true);
    env.confirmAnswer = norv::ui::Ok; // "save it?" yes: the user stays to save
    EXPECT_FALSE(letter.CanLeave());
    EXPECT_TRUE(letter.Modified());
    env.confirmAnswer = norv::ui::Cancel; // no: dropped
    EXPECT_TRUE(letter.CanLeave());
    EXPECT_FALSE(letter.Modified());
    // One question per CanLeave call and no other message.
    EXPECT_EQ(env.boxes.size(), 2);
}

TEST_F(Letters, MergeFieldsLetterheadAndPictures)
{
    TfmCourrier letter;
    // This is a copy of the editor's cursor at the same position. Qt moves both past text inserted
    // there, so the separators and the fields follow each other without setting the caret again.
    QTextCursor c = letter.Editor->textCursor();
    letter.InsertMergeField(2);
    c.insertText(" / ");
    letter.InsertMergeField(5);
    c.insertText(" / ");
    letter.InsertMergeField(9);
    c.insertText(" / ");
    letter.InsertMergeField(10);
    c.insertText(" / ");
    letter.InsertMergeField(8);
    c.insertText(" / ");
    letter.InsertMergeField(12);
    // The prescriber and his address come from row 1 of Pres through the examination's FK_PRE, and
    // the date and the note from the examination itself. The date is formatted with the same
    // global as the editor uses, so the test holds for any short format.
    EXPECT_EQ(letter.Editor->toPlainText().toStdString(),
              ("PAUL DURAND / 172 cm / Jean MARTIN / 2 quai Perrache 69002 Lyon / " +
               QDate(2026, 11, 20).toString(ShortDateFormat) + " / Douleurs plantaires")
                  .toStdString());

    letter.InsertMergeField(14);
    const QTextDocument& doc = *letter.Editor->document();
    EXPECT_EQ(doc.firstBlock().text(), "Cabinet du Parc");
    EXPECT_TRUE(doc.firstBlock().blockFormat().alignment() & Qt::AlignHCenter);
    EXPECT_EQ(doc.findBlockByNumber(1).text(), "1 place Bellecour 69002 Lyon");
    EXPECT_EQ(doc.findBlockByNumber(4).text(), "www.cabinet-du-parc.fr");
    // The letterhead takes blocks 0 to 4, above the text and not at the caret. The former first
    // line becomes block 5 and must not take over the centring.
    EXPECT_TRUE(doc.findBlockByNumber(5).text().startsWith("PAUL DURAND")) << "the letter keeps its first line";
    EXPECT_FALSE(doc.findBlockByNumber(5).blockFormat().alignment() & Qt::AlignHCenter);

    // A static measurement in slot 1: its footprint, scaled to the small size.
    TMesures mesures{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    // The handle is what reaches FootPicture as the recording, so 7 here and 8 later tell which
    // slot was drawn.
    mesures.Slots[1].Handle = 7;
    mesures.Slots[1].TypeMes = 'S';
    mesures.Slots[1].CurImage = 1;
    mesures.CurSlot = 1;
    FakeFootprints library;
    letter.Mesures = &mesures;
    letter.Library = &library;
    // The trees are not expected to follow the slots by themselves: this call is repeated after
    // each change of the slots. A static slot shows the static tree and hides the dynamic one.
    letter.UpdateImageTrees();
    EXPECT_FALSE(letter.P_Stat->isHidden());
    EXPECT_FALSE(letter.TVEmpreintes->isHidden());
    EXPECT_TRUE(letter.TVEmpreintesDyn->isHidden());
    letter.InsertFootprint(8);
    ASSERT_EQ(library.asked.size(), 1);
    EXPECT_EQ(std::get<0>(library.asked[0]), 7);
    EXPECT_EQ(std::get<2>(library.asked[0]), 2) << "iso-pressures";
    // From here on pictures go in at the large size. The first footprint keeps the small one.
    letter.ImgSize->setChecked(true);
    letter.InsertFootprint(9);

    // A dynamic pair: the right foot is drawn from the second slot of the pair.
    mesures.Slots[1].TypeMes = 'D';
    mesures.Slots[2].TypeMes = 'D';
    mesures.Slots[2].CurImage = 1;
    mesures.Slots[2].Handle = 8;
    letter.UpdateImageTrees();
    EXPECT_FALSE(letter.TVEmpreintesDyn->isHidden());
    EXPECT_EQ(letter.TVEmpreintes->topLevelItem(0)->text(0), "Images - Pied gauche");
    letter.InsertFootprint(16);
    // CurSlot is still 1, yet the right foot, foot 2, is asked from handle 8, which is in slot 2.
    EXPECT_EQ(library.asked.last(), (std::tuple{8, 2, 6}));

    std::vector<QSizeF> shown;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                // These are the dimensions shown in the letter, which can be smaller than the
                // stored picture.
                const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                shown.push_back({f.width(), f.height()});
            }
    // The pictures come in document order. The small size brings a 512x512 footprint down to
    // 300x300; the large one leaves both later footprints at 512x512, since they fit.
    EXPECT_EQ(shown, (std::vector<QSizeF>{{300, 300}, {512, 512}, {512, 512}}));
    // mesures was declared after letter and is therefore destroyed first, so the pointer is
    // cleared while both still exist.
    letter.Mesures = nullptr;
}

TEST_F(Letters, EarlierLettersReopenAndMissingFilesOfferToDropTheirReference)
{
    TfmCourrier letter;
    answerFiles(letter, [](const QString& name) { return MailsDir + name + ".rtf"; });
    QTextCursor c = letter.Editor->textCursor();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText("Objet : bilan", bold);
    letter.B_Save_DocClick();
    // The editor and the path are emptied first, so the text checked further down can only have
    // come from the file.
    letter.B_Lettre_RAZClick();
    EXPECT_EQ(letter.Editor->toPlainText(), "");
    EXPECT_EQ(letter.LetterPath(), "");

    // The list shows the patient's letters only; the one chosen opens with its formats.
    TfmLoadDocs::Driver = [](TfmLoadDocs& d) {
        // The driver plays the user once the list is shown: it picks a row and closes the window.
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Courriers antérieurs"));
        // The rows are 001, 002 and the 003 just saved; scan.pdf is left out because of its type.
        EXPECT_EQ(d.dbgDocs->model()->rowCount(), 3);
        // The row is found by its file name in column 1, so the test does not depend on the order
        // of the list.
        for (int row = 0; row < d.dbgDocs->model()->rowCount(); ++row)
            if (d.dbgDocs->model()->index(row, 1).data().toString() == "DURAND_PAUL_003.rtf")
                d.dbgDocs->selectRow(row);
        d.accept();
    };
    letter.B_Lettre_RechercheClick();
    EXPECT_EQ(letter.Editor->toPlainText(), "Objet : bilan");
    EXPECT_EQ(letter.StatusPanel[2]->text(), "DURAND_PAUL_003.rtf");
    EXPECT_EQ(letter.LetterPath(), MailsDir + "DURAND_PAUL_003.rtf");
    EXPECT_FALSE(letter.Modified());
    EXPECT_EQ(letter.Editor->document()->firstBlock().begin().fragment().charFormat().fontWeight(), QFont::Bold);

    // A letter whose file is gone: the reference goes on yes, and the examination's count stays.
    TfmLoadDocs::Driver = [](TfmLoadDocs& d) {
        for (int row = 0; row < d.dbgDocs->model()->rowCount(); ++row)
            if (d.dbgDocs->model()->index(row, 1).data().toString() == "DURAND_PAUL_001.rtf")
                d.dbgDocs->selectRow(row);
        d.accept();
    };
    // Messages of the earlier steps are dropped, so that the size below counts this reopening
    // alone.
    env.boxes.clear();
    letter.B_Lettre_RechercheClick();
    EXPECT_EQ(env.boxes.size(), 1);
    EXPECT_TRUE(env.boxes.value(0).startsWith("Le fichier n'existe pas"));
    EXPECT_EQ(count("select count(*) from Docs where NOM = 'DURAND_PAUL_001.rtf'"), 0);
    // FLAG1 was not set by SetUp and reads 0. Taking the letter off the count would lower it.
    EXPECT_EQ(count("select FLAG1 from Examen where PK_Exa = 1"), 0);
    EXPECT_EQ(letter.Editor->toPlainText(), "Objet : bilan") << "the letter shown stays";
}

TEST_F(Letters, DeletingALetterLeavesTheExaminationsDocumentCount)
{
    // The examination has its scan attached; letters are not counted.
    ASSERT_TRUE(F_Data->tExa.locate("PK_Exa", 1) && F_Data->tExa.edit());
    F_Data->tExa.setValue("FLAG1", 1);
    ASSERT_TRUE(F_Data->tExa.post());
    // SetUp made only the row. With the file there too, the test can see that deleting removes
    // both.
    norv::test::writeFile(MailsDir + "DURAND_PAUL_002.rtf", "{\\rtf1 lettre}");
    TfmLoadDocs::Driver = [](TfmLoadDocs& d) {
        for (int row = 0; row < d.dbgDocs->model()->rowCount(); ++row)
            if (d.dbgDocs->model()->index(row, 1).data().toString() == "DURAND_PAUL_002.rtf")
                d.dbgDocs->selectRow(row);
        d.B_DeleteClick();
        // The window is closed without a choice, so the deletion must already be done by the
        // button and not wait for an accept.
        d.reject();
    };
    env.confirmAnswer = norv::ui::Ok;
    docs->ShowModal(1);
    EXPECT_EQ(count("select count(*) from Docs where NOM = 'DURAND_PAUL_002.rtf'"), 0);
    EXPECT_FALSE(QFileInfo::exists(MailsDir + "DURAND_PAUL_002.rtf"));
    EXPECT_EQ(count("select FLAG1 from Examen where PK_Exa = 1"), 1);
}

TEST_F(Letters, HomonymsNeverShareALetter)
{
    // A second DURAND PAUL, born another day, with no letter yet.
    ASSERT_TRUE(F_Data->tPat.append());
    F_Data->tPat.setValue("NOM", "DURAND");
    F_Data->tPat.setValue("PRENOM", "PAUL");
    F_Data->tPat.setValue("BIRTHDT", QDate(1990, 1, 1));
    ASSERT_TRUE(F_Data->tPat.post());
    // Read after the post, when the row has its key.
    const int other = F_Data->tPat.asInteger("PK_PAT");
    // The content is a marker: if the other patient's save overwrote this file, the text would no
    // longer be "premier".
    norv::test::writeFile(MailsDir + "DURAND_PAUL_001.rtf", "premier");

    TfmCourrier letter;
    QString chosen;
    // chosen is held by reference, so the test can change the next answer. Left empty, it accepts
    // the proposed name.
    answerFiles(letter, [&chosen](const QString& name) { return MailsDir + (chosen.isEmpty() ? name + ".rtf" : chosen); });
    letter.Editor->setPlainText("Lettre de l'homonyme");
    letter.B_Save_DocClick();
    // This patient has no letters, so the count alone would propose 001. Names already taken are
    // passed over, which leads to 003.
    EXPECT_EQ(proposed.value(0), "DURAND_PAUL_003"); // not the other patient's 001 or 002
    EXPECT_EQ(count(QString("select count(*) from Docs where NOM = 'DURAND_PAUL_003.rtf' and FK_PAT = %1").arg(other)), 1);

    // Choosing the other patient's letter by hand is refused: its file and row stay.
    letter.B_Lettre_RAZClick();
    letter.Editor->setPlainText("Autre lettre");
    chosen = "DURAND_PAUL_001.rtf";
    env.boxes.clear();
    letter.B_Save_DocClick();
    ASSERT_EQ(env.boxes.size(), 1);
    EXPECT_TRUE(env.boxes[0].contains("courrier d'un autre patient")) << qPrintable(env.boxes[0]);
    EXPECT_EQ(norv::test::readFile(MailsDir + "DURAND_PAUL_001.rtf"), "premier");
    // The refused save must not hand the row over either: it still belongs to patient 1.
    EXPECT_EQ(count("select FK_PAT from Docs where NOM = 'DURAND_PAUL_001.rtf'"), 1);
    EXPECT_EQ(count(QString("select count(*) from Docs where FK_PAT = %1").arg(other)), 1);

    // The first patient's next letter skips the number its homonym took.
    ASSERT_TRUE(F_Data->tPat.locate("PK_PAT", 1));
    chosen.clear();
    letter.B_Lettre_RAZClick();
    letter.B_Save_DocClick();
    // Patient 1 has two letters, so the count gives 003; that name belongs to the homonym now, so
    // 004 is proposed.
    EXPECT_EQ(proposed.last(), "DURAND_PAUL_004");
}

TEST_F(Letters, TypingGoesOnInTheLetterAfterAFieldIsInserted)
{
    TfmCourrier letter;
    letter.show();
    letter.activateWindow();
    // A window becomes active some time after activateWindow, when the system says so, and
    // keyboard focus needs an active window. Events are therefore processed until that happens,
    // for a minute at most.
    QDeadlineTimer shown(60000);
    while (!letter.isActiveWindow() && !shown.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(letter.isActiveWindow());
    QTreeWidget* fields = letter.TVCommun;
    fields->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), fields);
    QTreeWidgetItem* name = fields->topLevelItem(0)->child(0);
    ASSERT_NE(name, nullptr);
    // The signal is emitted directly in place of two mouse clicks. Its handler has to insert the
    // field and also hand the focus to the editor.
    emit fields->itemDoubleClicked(name, 0);
    EXPECT_EQ(QApplication::focusWidget(), letter.Editor);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    // The key goes to whichever widget has the focus, as a real one would. Sent straight to the
    // editor, it would pass even with the focus left in the tree.
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : fields, &key);
    EXPECT_TRUE(letter.Editor->toPlainText().endsWith("x")) << qPrintable(letter.Editor->toPlainText());
}

TEST_F(Letters, TemplatesAndTextFilesLoadAtTheCaret)
{
    TfmCourrier letter;
    const QString tpl = DocsDir + "modele.ltr";
    QFile f(tpl);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1\\ansi {\\b Madame, Monsieur,}\\par}");
    f.close();
    const QString txt = DocsDir + "notes.txt";
    QFile t(txt);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    // Byte E9 is é in Latin-1 but is not valid UTF-8 here, so the loader must fall back to an
    // 8-bit reading. The literal is cut in two because the c that follows is a hexadecimal digit
    // and would be taken into the escape.
    t.write("Pr\xe9" "cision"); // an 8-bit text from another program
    t.close();
    letter.ChooseFile = [&](TFileDial& d) {
        // Templates are looked for in DocsDir, whereas the patient's letters go to MailsDir.
        EXPECT_EQ(d.InitialDir, DocsDir);
        EXPECT_TRUE(d.Filter.contains("*.ltr"));
        return tpl;
    };
    letter.B_Lettre_LoadClick();
    EXPECT_TRUE(letter.Editor->toPlainText().startsWith("Madame, Monsieur,"));
    EXPECT_TRUE(letter.LoadLetter(txt, false));
    EXPECT_TRUE(letter.Editor->toPlainText().contains(QString::fromUtf8("Précision")));

    // A template saved is a copy: the letter keeps its changes.
    letter.SetModified(true);
    letter.ChooseFile = [&](TFileDial&) { return DocsDir + "copie.rtf"; };
    letter.B_Lettre_SaveClick();
    EXPECT_TRUE(QFileInfo::exists(DocsDir + "copie.rtf"));
    EXPECT_TRUE(letter.Modified());
    // Unlike B_Save_DocClick, saving a template gives the letter no path and leaves the modified
    // flag set.
    EXPECT_EQ(letter.LetterPath(), "");

    env.boxes.clear();
    // A file that cannot be found gives one message and false, and the text already in the editor
    // stays.
    EXPECT_FALSE(letter.LoadLetter(DocsDir + "absent.rtf", true));
    EXPECT_EQ(env.boxes.size(), 1);
    EXPECT_TRUE(letter.Editor->toPlainText().contains("Madame")) << "unchanged";
}

TEST_F(Letters, PrintsEveryPageAndShowsTheEditor)
{
    TfmCourrier letter;
    letter.resize(1100, 760);
    letter.InsertMergeField(14);
    QTextCursor c = letter.Editor->textCursor();
    c.movePosition(QTextCursor::End);
    c.insertBlock();
    c.insertText(QString::fromUtf8("Cher confrère,"));
    // Seventy lines are enough to run past one page, so the printing of later pages is tested.
    for (int i = 0; i < 70; ++i) {
        c.insertBlock();
        c.insertText(QStringLiteral("Ligne %1 du compte rendu de l'examen podologique.").arg(i + 1));
    }
    c.insertBlock();
    // c is a separate copy, so the editor's caret is moved to it; otherwise the picture would go
    // in where the caret was left.
    letter.Editor->setTextCursor(c);
    QImage picture(1200, 900, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    letter.InsertScaledPicture(picture, 300, 400);
    c.movePosition(QTextCursor::End);
    c.insertBlock();
    c.insertText("Fin de la lettre.");

    const Report report = LetterReport(*letter.Editor->document());
    // A lower bound, because the exact number of pages depends on the fonts.
    EXPECT_GE(report.pageCount(), 2);
    const QString pdf = norv::test::walkFolder() + "/letter.pdf";
    ASSERT_TRUE(WritePdf(report, pdf));
    QProcess text;
    // Needs the pdftotext program on the machine; without it the wait fails and the test stops.
    // The final dash sends the text to standard output.
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains("Cabinet du Parc"));
    EXPECT_TRUE(out.contains(QString::fromUtf8("Cher confrère")));
    EXPECT_TRUE(out.contains("Ligne 70 du compte rendu")) << "the last page is printed too";
    EXPECT_TRUE(out.contains("Fin de la lettre."));
    // pdftotext ends each page with a form feed, so their number must equal the report's pages.
    EXPECT_EQ(out.count('\f'), report.pageCount());
    // Pages are numbered from 0, hence the count less one.
    const QImage last = PageImage(report, report.pageCount() - 1, 48);
    EXPECT_TRUE(norv::test::drawn(last));

    letter.show();
    letter.Editor->moveCursor(QTextCursor::Start);
    QCoreApplication::processEvents();
    letter.grab().save(norv::test::walkFolder() + "/letter-editor.png");
}

TEST_F(Letters, RulerIndentsAndSettings)
{
    // Replaces the file written by SetUp, and must come before the editor is built, since the
    // constructor places the ruler items from it.
    env.write("qoral.ini", "[Main]\nOneShot=0\n[Courrier]\nImgSize=1\nFirstInd=62\nRightInd=700\n");
    {
        TfmCourrier letter;
        EXPECT_TRUE(letter.ImgSize->isChecked());
        EXPECT_EQ(letter.RightInd->x(), kRulerStoredMaxRight) << "a stored 700 reads as 675";
        EXPECT_EQ(letter.FirstInd->x(), 62);
        letter.Editor->setPlainText("Un paragraphe.");
        letter.Editor->moveCursor(QTextCursor::Start);

        // The first-line item dropped further right indents the paragraph's first line only.
        letter.FirstInd->move(110, letter.FirstInd->y());
        // Moving the item changes no text. It is the release of the button that makes the editor
        // apply the new position to the paragraph.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(6, 6), QPointF(6, 6), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(letter.FirstInd, &release);
        const QTextBlockFormat f = letter.Editor->document()->firstBlock().blockFormat();
        // Qt starts the first line at leftMargin plus textIndent, so the sum is compared with the
        // ruler. The positive textIndent checked next shows that the other lines start further
        // left.
        EXPECT_NEAR(f.leftMargin() + f.textIndent(), RulerFirstIndent(110, 0) * 4.0 / 3.0, 0.01);
        EXPECT_GT(f.textIndent(), 0);

        // The right item stops at 745.
        letter.RightInd->move(800, letter.RightInd->y());
        // sendEvent does not take ownership, so the same event on the stack can be sent again.
        QCoreApplication::sendEvent(letter.RightInd, &release);
        // Two limits apply: 675 when a stored position is read, 745 when the item is dropped.
        EXPECT_EQ(letter.RightInd->x(), kRulerMaxRight);
    }
    // Read after the block has destroyed the letter, by which time the positions are saved. A file
    // that cannot be opened gives an empty text, and both checks then fail.
    const QString ini = [&] {
        QFile f(SettingsPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }();
    EXPECT_TRUE(ini.contains("RightInd=745"));
    EXPECT_TRUE(ini.contains("FirstInd=110"));
}

// ---------------------------------------------------------------- mail merge

struct MailMerge : Letters {
    void SetUp() override
    {
        // The base set-up comes first: the rows below are added through F_Data->DB and refer to
        // the patients and the prescriber it creates.
        Letters::SetUp();
        // A second pathology and examinations: DURAND (MARTIN, 2026, pathology 1), LE GALL (no
        // prescriber, 2025, pathology 2), and an examination of a patient who is gone.
        Table path(F_Data->DB, "Path.DB");
        ASSERT_TRUE(path.open());
        for (const char* nom : {"Hallux valgus", "Fasciite"}) {
            ASSERT_TRUE(path.append() && path.setValue("NOM", nom) && path.post());
        }
        norv::db::Query q(F_Data->DB);
        q.setSql("update Examen set FK_PTH = 1 where PK_Exa = 1");
        ASSERT_TRUE(q.exec());
        Table exa(F_Data->DB, "Examen.DB");
        ASSERT_TRUE(exa.open());
        // LE GALL gets two examinations with the same pathology, so a list made per examination
        // would name her twice. Patient 99 does not exist.
        for (auto [pat, date, pth] : {std::tuple{2, QDate(2025, 6, 1), 2}, {99, QDate(2026, 3, 1), 1},
                                       {2, QDate(2025, 7, 1), 2}}) {
            ASSERT_TRUE(exa.append());
            exa.setValue("FK_Pat", pat);
            exa.setValue("DATE_EXA", date);
            exa.setValue("FK_PTH", pth);
            exa.setValue("FK_PRE", 0);
            ASSERT_TRUE(exa.post());
        }
        Table pat(F_Data->DB, "Patient.DB");
        ASSERT_TRUE(pat.open() && pat.locate("NOM", "LE GALL") && pat.edit());
        // An empty field, a separator and a line break inside a value are the cases the file
        // format has to cope with.
        pat.setValue("ADRESSE", "");
        pat.setValue("VILLE", "Saint-Malo; port\r\nBretagne");
        ASSERT_TRUE(pat.post());
    }
    // Keeps just the names, in the order the rows come. It uses EXPECT because gtest's ASSERT
    // macros return without a value and cannot be used in a function that returns one.
    QStringList lines(const MailMergeChoice& choice)
    {
        std::vector<MailMergeRow> rows;
        QString error;
        EXPECT_TRUE(MailMergeRows(F_Data->DB, choice, rows, error)) << error.toStdString();
        QStringList out;
        for (const MailMergeRow& r : rows)
            out << r.nom;
        return out;
    }
};

TEST_F(MailMerge, EachCriterionChoosesItsPatientsOnce)
{
    const QDate from(2026, 1, 1), to(2026, 12, 31);
    struct Case {
        const char* what;
        MailMergeChoice choice;
        QStringList expected;
    };
    // A choice holds the criterion, the key of the pathology or prescriber, whether dates count,
    // and the two dates. The key is 0 where the criterion needs none, and the dates stay empty
    // when the flag is off.
    const Case cases[] = {
        {"all", {MergeCriterion::All, 0, false, {}, {}}, {"DURAND", "LE GALL"}},
        {"all in 2026", {MergeCriterion::All, 0, true, from, to}, {"DURAND"}},
        {"pathology 2", {MergeCriterion::Pathology, 2, false, {}, {}}, {"LE GALL"}},
        {"pathology 1, a missing patient writes nothing", {MergeCriterion::Pathology, 1, false, {}, {}}, {"DURAND"}},
        {"pathology 2 in 2026", {MergeCriterion::Pathology, 2, true, from, to}, {}},
        {"prescriber 1 in 2026", {MergeCriterion::Prescriber, 1, true, from, to}, {"DURAND"}},
        {"prescriber 1 in 2025", {MergeCriterion::Prescriber, 1, true, QDate(2025, 1, 1), QDate(2025, 12, 31)}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lines(c.choice), c.expected) << c.what;

    std::vector<MailMergeRow> rows;
    QString error;
    // A default choice takes the patients without regard to dates, so both are written.
    ASSERT_TRUE(MailMergeRows(F_Data->DB, {}, rows, error));
    const QByteArray file = MailMergeText(rows);
    EXPECT_TRUE(file.startsWith("\xEF\xBB\xBF")) << "UTF-8 with its mark";
    // The empty address keeps its place as two separators in a row. The line break in the town
    // becomes a blank, and its semicolon makes the field quoted. The last row ends with CR LF too.
    EXPECT_EQ(file.mid(3), QByteArray("DURAND;PAUL;3 rue des Lilas;69003;Lyon\r\n"
                                      "LE GALL;Marie;;69003;\"Saint-Malo; port Bretagne\"\r\n"));
}

TEST_F(MailMerge, TheWindowChecksDatesAndWritesTheFile)
{
    TfmPubli publi;
    EXPECT_EQ(publi.rgCritere->ItemIndex(), 0);
    EXPECT_TRUE(publi.cbPath->isHidden());
    publi.rgCritere->SetItemIndex(2);
    // The handler is called by hand after the index is set; it is what shows the list that goes
    // with the criterion.
    publi.rgCritereClick();
    EXPECT_FALSE(publi.cbPres->isHidden());
    EXPECT_EQ(publi.cbPres->currentText(), "MARTIN");

    publi.cbDate->setChecked(true);
    publi.grab().save(norv::test::walkFolder() + "/publipostage.png");
    publi.meDateDeb->setText("01/01/20");
    // Tells whether the file dialog was opened. The dates must be checked first, so a wrong one
    // asks for no file name.
    bool asked = false;
    publi.ChooseFile = [&](TFileDial&) {
        asked = true;
        return QString();
    };
    publi.B_OKClick();
    // The whole list is compared, so exactly one message may appear.
    EXPECT_EQ(env.boxes, QStringList{"Format incorrect pour les dates ... Corrigez S.V.P. !"});
    EXPECT_FALSE(asked);
    EXPECT_EQ(publi.result(), 0) << "the window stays open";

    publi.meDateDeb->setText("01/01/2026");
    publi.meDateFin->setText("31/12/2026");
    const QString out = env.path("publi.csv");
    publi.ChooseFile = [&](TFileDial& d) {
        EXPECT_EQ(d.DefaultExt, "csv");
        return out;
    };
    publi.B_OKClick();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // LE GALL is left out: her examinations are of 2025 and have no prescriber. The file is opened
    // without text mode, so the mark and the CR LF are compared byte for byte.
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF" "DURAND;PAUL;3 rue des Lilas;69003;Lyon\r\n"));
    EXPECT_EQ(publi.result(), QDialog::Accepted);
}

} // namespace
