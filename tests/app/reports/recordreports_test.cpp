// The patient card, examination sheet and patient list reports: what each label prints from the
// facts given, the list's pages, and a card written to PDF and read back.
#include "app/reports/recordreports.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QFont>
#include <QFontMetricsF>
#include <cmath>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// An unknown name records a failure and yields an empty report under that name, so the calling
// test goes on to its own checks instead of reading an empty optional. The check is an EXPECT
// because an ASSERT can only leave a function that returns void.
Report made(const char* name)
{
    std::optional<Report> r = MakeReport(name);
    EXPECT_TRUE(r.has_value()) << name;
    return r ? std::move(*r) : Report(name, {});
}

// The base facts of the card tests, which copy them and change what each case needs. The sex is a
// lower-case letter here and an upper-case one in the male variant. The header's printDate is left
// at its default, and the card then hides its date.
FichePatientFacts card()
{
    FichePatientFacts f;
    f.header.practice = "Cabinet des Tilleuls";
    f.header.today = QDate(2026, 12, 14);
    f.nom = "DURAND";
    f.prenom = "Anne";
    f.adresse = "3 rue des Lilas";
    f.cp = "69001";
    f.ville = "Lyon";
    f.telPerso = "04 00 00 00 01";
    f.mail = "anne@example.org";
    f.dateNais = "01/05/1980";
    f.sexe = "f";
    f.taille = "170";
    // The weight is text with its decimal comma already in it, and the card only adds a space and
    // the unit: "61,5" prints as "61,5 kg".
    f.poids = "61,5";
    f.pointure = "40";
    f.profession = "Coureur";
    f.pied = "Droit";
    f.unitHeight = "cm";
    f.unitWeight = "kg";
    return f;
}

// Passing "-" sends the text to standard output, so no second file is left behind. The
// simplified() call turns the padding that -layout adds, and the line breaks, into single spaces,
// so a phrase is found wherever it sits on the page.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftotext"), {"-layout", pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

} // namespace

TEST(RecordReports, PatientCardPrintsTheEditsWithUnitsAndSexWord)
{
    Report r = made("ppFichePatient");
    FillFichePatient(r, card());
    EXPECT_EQ(r.item("ppFPNom").text, "DURAND");
    EXPECT_EQ(r.item("ppFPVille").text, "Lyon");
    EXPECT_EQ(r.item("ppFPMail").text, "anne@example.org");
    EXPECT_EQ(r.item("ppFPSexe").text, "Féminin");
    EXPECT_EQ(r.item("ppFPTaille").text, "170 cm");
    EXPECT_EQ(r.item("ppFPPoids").text, "61,5 kg");
    EXPECT_EQ(r.item("ppFPPointure").text, "40");
    EXPECT_EQ(r.item("ppFPCabinet").text, "Cabinet des Tilleuls");
    EXPECT_FALSE(r.shown(r.item("ppFPSystemVariable")));

    // A fresh copy of the facts and a fresh report, so that no text from the first fill can
    // satisfy the checks below.
    FichePatientFacts f = card();
    f.sexe = "M";
    f.header.printDate = true;
    Report male = made("ppFichePatient");
    FillFichePatient(male, f);
    EXPECT_EQ(male.item("ppFPSexe").text, "Masculin");
    EXPECT_TRUE(male.shown(male.item("ppFPSystemVariable")));
    EXPECT_EQ(male.item("ppFPSystemVariable").text, "14/12/2026");

    // A sex never chosen is not printed as a woman.
    f.sexe.clear();
    Report none = made("ppFichePatient");
    FillFichePatient(none, f);
    EXPECT_EQ(none.item("ppFPSexe").text, "");
}

TEST(RecordReports, ExaminationSheet)
{
    // Only the facts checked below are set; the check list names three boxes out of the whole
    // sheet.
    ExamenFacts f;
    f.nom = "DURAND";
    f.prenom = "Anne";
    f.prescriber = "Dr MARTIN";
    f.pathology = "Talalgie";
    f.classe = "Adulte";
    // Captions count from 1 to 11 like the labels ppExaLab_1 to ppExaLab_11, and element 0 stays
    // unused. The printed label adds " :" to the caption.
    for (int n = 1; n <= 11; ++n)
        f.paramCaption[n] = QString("Critère %1").arg(n);
    // The same index ties a caption to its two values: the left one prints in ppExaParamG_1 and
    // the right one in ppExaParamD_1.
    f.paramLeft[1] = "Creux";
    f.paramRight[1] = "Plat";
    f.checks = {{"cbAI_G", true}, {"cbSport", true}, {"cbVille", false}};

    struct {
        const char* what;
        QString prescDate, formule;
        QString presc;
    } cases[] = {
        {"without prescription date nor foot type", "", "", "Adressé par Dr MARTIN"},
        {"with both", "02/12/2026", "Pied grec", "Adressé par Dr MARTIN - 02/12/2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        f.prescDate = c.prescDate;
        f.formule = c.formule;
        // A new report for each case, so an empty foot type is not confused with text left by
        // another case.
        Report r = made("ppExamen");
        FillExamen(r, f);
        // The " - " belongs to the date: without a prescription date the line ends at the
        // prescriber's name, with no dangling separator.
        EXPECT_EQ(r.item("ppExaPresc").text, c.presc);
        EXPECT_EQ(r.item("ppExaFormule").text, c.formule);
        EXPECT_EQ(r.item("ppExaPath").text, "Talalgie");
        EXPECT_EQ(r.item("ppExaClasse").text, "Adulte");
        EXPECT_EQ(r.item("ppExaLab_1").text, "Critère 1 :");
        EXPECT_EQ(r.item("ppExaLab_11").text, "Critère 11 :");
        EXPECT_EQ(r.item("ppExaParamG_1").text, "Creux");
        EXPECT_EQ(r.item("ppExaParamD_1").text, "Plat");
        // Every box of the sheet is in the layout; only the ticked ones carry a cross.
        for (const ExamCheck& box : kExamChecks) {
            // A box given as false and a box that the facts do not mention are both expected to
            // print empty.
            const bool ticked = QString(box.box) == "cbAI_G" || QString(box.box) == "cbSport";
            EXPECT_EQ(r.item(box.box).text, ticked ? "X" : "") << box.box;
        }
    }
}

TEST(RecordReports, PatientListRunsOverPagesWithTitlesAndNumbers)
{
    ListPatientFacts f;
    f.header.today = QDate(2026, 12, 14);
    f.unitHeight = "cm";
    f.unitWeight = "kg";
    // Odd numbers are men and even ones women. Patient 1 has a mobile but no private phone, and
    // patient 2 has no height, so the first two rows cover the fallbacks checked below.
    for (int n = 1; n <= 120; ++n)
        f.patients.append({QString("NOM%1").arg(n), "Prénom", QDate(1980, 5, 1), n % 2 ? "M" : "F", "69001", "Lyon",
                           n == 1 ? "" : "04", n == 1 ? "06 11" : "", n == 2 ? "" : "170", "60"});
    // Row 121. A birth date of 1 January 1900 means that the date is unknown, so neither the date
    // nor an age may print.
    f.patients.append({"SANSDATE", "", QDate(1900, 1, 1), "", "", "", "", "", "", ""});
    Report r = made("ppListPatient");
    FillListPatient(r, f);

    EXPECT_EQ(r.item("ppListNom_1").text, "NOM1");
    // Born on 1 May 1980 and printed on 14 December 2026: the birthday has passed that year, so
    // 2026 - 1980 = 46.
    EXPECT_EQ(r.item("ppListAge_1").text, "46 ans");
    EXPECT_EQ(r.item("ppListSex_1").text, "Masculin");
    EXPECT_EQ(r.item("ppListTel_1").text, "06 11"); // the mobile when there is no private phone
    EXPECT_EQ(r.item("ppListMesures_1").text, "170 cm / 60 kg");
    // With no height the weight stands alone, without the " / " that joins the two.
    EXPECT_EQ(r.item("ppListMesures_2").text, "60 kg");
    EXPECT_EQ(r.item("ppListBirthDT_121").text, ""); // the unknown birth date
    EXPECT_EQ(r.item("ppListAge_121").text, "");
    // Every value fits its column, the last one too (report pixels at 96 per inch).
    for (const char* name : {"ppListMesures_1", "ppListSex_1", "ppListAge_1", "ppListHeadMesures", "ppListHeadTel"}) {
        const ReportItem& cell = r.item(name);
        QFont font;
        // Points are 1/72 inch, so 9 points make 9 x 96 / 72 = 12 pixels. The size and the bold
        // face are set before measuring because both change the width of the text.
        font.setPixelSize(int(std::lround(cell.pointSize * 96.0 / 72.0)));
        font.setBold(cell.bold);
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(cell.text), cell.rect.width()) << name;
        EXPECT_LE(cell.rect.right(), r.item("ppListTitre").rect.right() + 1) << name;
    }
    // Page 2 and a later page are both needed to check the numbered item names, so a shorter list
    // stops the test here.
    ASSERT_GT(r.pageCount(), 2);
    for (int page = 0; page < r.pageCount(); ++page) {
        // Items of the first page keep their plain name and later pages add their number: page
        // index 1 looks up "ppListTitre2". The item's page field counts from 0 while the printed
        // number counts from 1.
        const QString suffix = page ? QString::number(page + 1) : QString();
        EXPECT_EQ(r.item("ppListTitre" + suffix).page, page);
        EXPECT_EQ(r.item("ppListPatientPages" + suffix).text, QString("Page %1").arg(page + 1));
    }
    // Rows follow each other down a page and never cross its foot.
    double bottom = 0;
    int page = 0;
    for (int n = 1; n <= 121; ++n) {
        const ReportItem& cell = r.item(QString("ppListNom_%1").arg(n));
        // The variables page and bottom hold the place of the previous row. On the same page a row
        // may not start above that bottom; otherwise it must be on the very next page, so no page
        // is skipped.
        if (cell.page == page)
            EXPECT_GE(cell.rect.top(), bottom) << n;
        else
            EXPECT_EQ(cell.page, page + 1) << n;
        // The first page's number line serves as the foot for every page, since item rectangles
        // are measured within their own page.
        EXPECT_LT(cell.rect.bottom(), r.item("ppListPatientPages").rect.top()) << n;
        page = cell.page;
        bottom = cell.rect.bottom();
    }
}

TEST(RecordReports, PatientCardAsPdf)
{
    Report r = made("ppFichePatient");
    FillFichePatient(r, card());
    const QString dir = QCoreApplication::applicationDirPath() + "/output";
    QDir().mkpath(dir);
    const QString pdf = dir + "/patient_card.pdf"; // kept for a person to look at
    ASSERT_TRUE(WritePdf(r, pdf));
    // The skip comes after the PDF has been written, so writing is still checked on a machine
    // without the tool.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString text = pdfText(pdf);
    for (const char* wanted : {"Fiche patient", "DURAND", "Anne", "3 rue des Lilas", "Féminin", "61,5 kg", "Coureur"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(wanted))) << wanted << "\n" << text.toStdString();
}
