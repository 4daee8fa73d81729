// Prints of recordings made on the simulated plate, read back from their PDF: each names the
// measurement's own patient even when another patient is current, the composer prints both feet's
// figures and the weight of the measurement's examination, and the two-feet dynamic report prints
// the same feet from either slot of the pair.
#include "appenv.h"
#include "printedreport.h"
#include "printmodule.h"
#include "simprogram.h"

#include "app/core/fieldtexts.h"
#include "app/core/mesures.h"
#include "app/core/units.h"
#include "app/data/datamodule.h"
#include "app/dialogs/typeform.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/rapport/pizza.h"
#include "app/pages/rapport/rapportpage.h"
#include "app/reports/butterflyreport.h"
#include "app/reports/graphreport.h"
#include "app/reports/grdynlrreport.h"
#include "app/reports/medialreport.h"
#include "app/reports/fftreport.h"
#include "app/reports/mosaicreport.h"
#include "app/reports/print.h"
#include "app/reports/reportformat.h"
#include "app/reports/reportlibrary.h"
#include "app/reports/reportset.h"
#include "app/reports/seqreports.h"
#include "app/reports/tenzonereport.h"
#include "app/reports/videoreport.h"
#include "app/reports/zonereport.h"
#include "app/widgets/pagecontrol.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace norv::app;

// The order of steps carries the test: one patient and examination, a static recording, then a
// dynamic one, and at the end a second patient. Each part relies on the records and recordings
// that the earlier ones left current.
TEST(PrintsOfSimulatedRecordings, NameTheMeasurementsPatientAndPrintItsOwnFigures)
{
    norv::test::AppEnv env;
    norv::test::SimulatedProgram program(env);
    // A fatal failure inside a helper ends the helper alone; the macro makes it end the test too,
    // before the pages are used.
    ASSERT_NO_FATAL_FAILURE(program.Start("VHM48SNX"));
    fmNorvMain->TS_Accueil->fmAccueil->B_Patient->click();
    TF_Data& d = *F_Data;
    const QDate birth(1980, 3, 15);
    // The references the header prints: the examination's prescriber and pathology, the patient's
    // profession.
    ASSERT_TRUE(d.tPres.append() && d.tPres.setValue("NOM", "BERNARD") && d.tPres.setValue("PRENOM", "Luc") &&
                d.tPres.post());
    // The three references are posted before the patient and the examination, which take their
    // primary keys from the current row of each table.
    ASSERT_TRUE(d.tPath.append() && d.tPath.setValue("NOM", "Lombalgie") && d.tPath.post());
    ASSERT_TRUE(d.tProf.append() && d.tProf.setValue("Nom", "Enseignante") && d.tProf.post());
    ASSERT_TRUE(d.tPat.append() && d.tPat.setValue("NOM", "LEROY") && d.tPat.setValue("PRENOM", "Anne") &&
                d.tPat.setValue("BIRTHDT", birth) && d.tPat.setValue("POIDS", "64") &&
                d.tPat.setValue("FK_PRO", d.tProf.value("PK_PRO")) && d.tPat.post());
    // The examination's weight, which the patient's own changes after it.
    ASSERT_TRUE(d.tExa.append() && d.tExa.setValue("DATE_EXA", QDate::currentDate()) && d.tExa.setValue("Poids", "64") &&
                d.tExa.setValue("Pointure", "39") && d.tExa.setValue("Intitule", "Bilan annuel") &&
                d.tExa.setValue("FK_PRE", d.tPres.value("PK_PRE")) && d.tExa.setValue("FK_PTH", d.tPath.value("PK_PTH")) &&
                d.tExa.post());
    // Built over the main window's own measurements, so the print module sees the recordings made
    // below.
    norv::test::ScopedPrintModule print(fmNorvMain->Mesures.get());
    TF_Print& module = print.module;
    TfmPizza& pizza = *fmNorvMain->TS_Rapport->fmPizza;
    pizza.Print = &module;
    NBSetParamAcq(1, 1, 50);
    norv::ui::ScopedAnswerer answerer(norv::test::YesOrOk);

    // A static footprint, printed by the composer once the patient weighs more today.
    ASSERT_NO_FATAL_FAILURE(program.Record(fmType->B_Stat));
    // The patient now weighs 71 while the examination keeps 64. From here a print showing 71 has
    // read the wrong record.
    ASSERT_TRUE(d.tPat.edit() && d.tPat.setValue("POIDS", "71") && d.tPat.post());
    fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PageRapport);
    fmNorvMain->PC_PAGEChange();
    pizza.FormShow();
    pizza.LoadThumbnails();
    pizza.ClearReport();
    // Pairs of composer slot and element number. The number returns in the item names: element 22
    // gives the _R22S items here, and element 25 dropped after the dynamic recording gives _R25D.
    for (const auto& [slot, id] : {std::pair{0, 7}, std::pair{2, 22}}) {
        ASSERT_TRUE(pizza.CanDrop(slot, id)) << slot << " " << id;
        pizza.Drop(slot, id);
    }
    std::optional<Report> composed;
    // Keeps a copy of the finished report in place of sending it to a printer, so its items can be
    // read below.
    pizza.Deliver = [&](Report& report) { composed = report; };
    fmNorvMain->TS_Rapport->B_Rapport_Print->click();
    ASSERT_TRUE(composed);
    const QString both = composed->item("ppSurfGlob_R22S").text;
    EXPECT_EQ(composed->item("ppSurface0").text, both) << "the two-feet picture prints both feet's surface";
    const double left = composed->item("ppSurfPG_R22S").text.section(' ', 0, 0).replace(',', '.').toDouble();
    const double right = composed->item("ppSurfPD_R22S").text.section(' ', 0, 0).replace(',', '.').toDouble();
    EXPECT_GT(left, 0);
    // Each figure is rounded by itself. With one decimal, 10.04 + 10.04 prints as 10.0 and 10.0
    // but their sum 20.08 as 20.1; the tolerance lets that one tenth through.
    EXPECT_NEAR(both.section(' ', 0, 0).replace(',', '.').toDouble(), left + right, 0.11);
    EXPECT_EQ(composed->item("ppPoidsGlo_R22S").text.trimmed().section(' ', 0, 0), "64");
    const QString composerText = norv::test::printed(*composed, "measure-patient-composer");
    // The text is empty when pdftotext is not installed; the checks on the page are then left out,
    // and those on the items above still count.
    if (!composerText.isEmpty()) {
        for (const QString& wanted : {QString("LEROY Anne"), QString("64 ") + UnitWeight, QString("Pointure 39")})
            EXPECT_TRUE(composerText.contains(wanted)) << wanted.toStdString() << "\n" << composerText.toStdString();
        EXPECT_FALSE(composerText.contains("71 " + UnitWeight)) << composerText.toStdString();
    }
    ASSERT_TRUE(module.CanAttach(ChooseAttachment(2, 0, false)));
    EXPECT_TRUE(module.AttachmentReport(ChooseAttachment(2, 0, false)));

    // A dynamic measurement: its pair of slots prints the same two feet from either of them.
    ASSERT_NO_FATAL_FAILURE(program.Record(fmType->B_Dyn));
    // A snapshot by value: changing curSlot in it picks the slot to print from without moving the
    // program's own current slot.
    PrintSlots loaded = SlotsOf(*fmNorvMain->Mesures);
    ASSERT_EQ(loaded.slot[1].type, 'D');
    // Both slots hold the same recording, which is what makes the two reports comparable.
    ASSERT_EQ(loaded.slot[2].handle, loaded.slot[1].handle);
    Report fromFirst = *MakeReport("ppDyn2"), fromSecond = *MakeReport("ppDyn2");
    loaded.curSlot = 1;
    module.FillDyn2(fromFirst, loaded, false);
    loaded.curSlot = 2;
    module.FillDyn2(fromSecond, loaded, false);
    for (const char* value : {"ppDyn2L_SurfG", "ppDyn2L_SurfD", "ppDyn2L_PmaxD"}) {
        EXPECT_EQ(fromSecond.item(value).text, fromFirst.item(value).text) << value;
        // Equality alone would also hold for two empty results, so the value must be above zero as
        // well.
        EXPECT_GT(fromSecond.item(value).text.section(' ', 0, 0).replace(',', '.').toDouble(), 0) << value;
    }
    EXPECT_FALSE(fromSecond.item("ppDyn2Image3").image.isNull()) << "the right foot printed from slot 2";
    const QString dyn2Text = norv::test::printed(fromSecond, "measure-patient-dyn2-slot2");
    EXPECT_TRUE(dyn2Text.isEmpty() || dyn2Text.contains("LEROY Anne")) << dyn2Text.toStdString();

    // The composer's page attached to the examination, in each mode and from either foot's slot:
    // the right foot's results of the pair, never an empty slot's zeros.
    pizza.LoadThumbnails();
    const int pair = loaded.slot[1].handle;
    NBResultRec rightFoot{};
    // Asks the measurement library directly for the right foot on the image shown in slot 1. The
    // expected text is then built with the report's own format and unit, so it can be compared as
    // a string.
    ASSERT_GT(NBResult(pair, loaded.slot[1].curImage, 2, &rightFoot), 0);
    ASSERT_GT(rightFoot.surface, 0.0f);
    const QString rightSurface = WithUnit(FormatValue(DefaultReportLibrary().SurfFormat(), rightFoot.surface), UnitArea);
    for (int mode : {0, 1, 3})
        for (int slot : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", slot " << slot);
            // The mode is set and the page emptied before the drops, so each of the six
            // combinations starts from a blank page and nothing stays from the one before.
            pizza.SetMode(mode);
            pizza.ClearReport();
            fmNorvMain->Mesures->SetCurSlot(slot);
            // The expected surface belongs to slot 1's image, so it holds for slot 2 as long as
            // both show the same one.
            ASSERT_EQ(loaded.slot[std::size_t(slot)].curImage, loaded.slot[1].curImage);
            for (const auto& [cell, id] : {std::pair{0, 7}, std::pair{3, 25}}) {
                ASSERT_TRUE(pizza.CanDrop(cell, id)) << cell << " " << id;
                pizza.Drop(cell, id);
            }
            const std::optional<Report> attached = module.AttachmentReport(ChooseAttachment(2, 0, false));
            ASSERT_TRUE(attached);
            EXPECT_EQ(attached->item("ppSurfPD_R25D").text, rightSurface);
            // The surface under the picture and the frequency are checked in modes 0 and 1; in
            // mode 3 the right foot's surface is the check.
            if (mode <= 1) {
                EXPECT_FALSE(attached->item("ppSurface0").text.isEmpty());
                EXPECT_NE(attached->item("ppRFreq").text, "0 Hz");
            }
            if (mode == 1 && slot == 2)
                norv::test::printed(*attached, "measure-patient-composer-attached-separate");
        }
    // Back to the first mode and slot, since current() and the prints below start from the
    // program's current slot.
    pizza.SetMode(0);
    fmNorvMain->Mesures->SetCurSlot(1);

    // Another patient becomes current: the prints of the loaded measurement still name its own.
    const PrintSlot measured = SlotsOf(*fmNorvMain->Mesures).current();
    ASSERT_TRUE(d.tPat.append() && d.tPat.setValue("NOM", "DURAND") && d.tPat.post());
    // Called once the second patient is current, with a slot taken before. The name must therefore
    // be found through the measurement, and the weight through its examination: 64, not 71.
    const HeaderFacts header = module.HeaderOf(measured);
    ASSERT_FALSE(header.footer.trimmed().isEmpty());
    EXPECT_EQ(header.patient.nom, "LEROY");
    EXPECT_EQ(header.patient.examPoids, "64");
    const QString age = AgeLabel(birth, QDate::currentDate());
    // The facts stay empty apart from the header, because the header is what these prints are
    // compared on. The ppDyn2 entry is given no header: FillDyn2 has to work it out from the
    // slots. ppFFT and ppPic share one fill function and differ in the number passed.
    const struct {
        const char* report;
        std::function<void(Report&)> fill;
    } prints[] = {
        {"ppGraph", [&](Report& r) { PrepareGraphReport(r, header, {}); }},
        {"ppMosaic", [&](Report& r) { PrepareMosaicReport(r, header, {}); }},
        {"ppGrDynLR", [&](Report& r) { PrepareGrDynLRReport(r, header, {}); }},
        {"ppZone", [&](Report& r) { ZoneFacts f; f.header = header; FillZone(r, f); }},
        {"ppAnaSeq", [&](Report& r) { AnaSeqFacts f; f.header = header; FillAnaSeq(r, f); }},
        {"ppDyn2Zones", [&](Report& r) { Dyn2ZonesFacts f; f.header = header; FillDyn2Zones(r, f); }},
        {"ppButterfly", [&](Report& r) { PrepareButterflyReport(r, header, {}); }},
        {"pp10Zone", [&](Report& r) { TenZoneFacts f; f.header = header; FillTenZone(r, f); }},
        {"ppMedial", [&](Report& r) { MedialFacts f; f.header = header; FillMedial(r, f); }},
        {"ppFFT", [&](Report& r) { FftFacts f; f.header = header; FillFFT(r, 200, f); }},
        {"ppPic", [&](Report& r) { FftFacts f; f.header = header; FillFFT(r, 100, f); }},
        {"ppDyn2", [&](Report& r) { module.FillDyn2(r, SlotsOf(*fmNorvMain->Mesures), false); }},
        {"ppVideo", [&](Report& r) { VideoFacts f; f.header = header; FillVideo(r, f, DefaultReportLibrary()); }},
    };
    for (const auto& p : prints) {
        SCOPED_TRACE(p.report);
        // A fresh report for each entry, filled and then printed to its own PDF, whose text is
        // read back.
        Report r = *MakeReport(p.report);
        p.fill(r);
        const QString text = norv::test::printed(r, QString("measure-patient-") + p.report);
        // Without pdftotext the first report already ends the test as skipped, since no page text
        // can be compared.
        if (text.isEmpty())
            GTEST_SKIP() << "pdftotext is not installed";
        EXPECT_TRUE(text.contains("LEROY Anne")) << text.toStdString();
        EXPECT_TRUE(text.contains(age)) << text.toStdString();
        EXPECT_TRUE(text.contains(" " + UnitWeight)) << text.toStdString();
        // The second patient is current during the whole loop, so this name appears if any header
        // reads the current record.
        EXPECT_FALSE(text.contains("DURAND")) << text.toStdString();
        for (const char* wanted : {"Bilan annuel", "Prescripteur : BERNARD Luc", "Pathologie : Lombalgie",
                                   "Profession : Enseignante"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(wanted))) << wanted << "\n" << text.toStdString();
        // The footer lies on the page, whatever its paper.
        EXPECT_TRUE(text.contains(header.footer.trimmed())) << text.toStdString();
    }
}
