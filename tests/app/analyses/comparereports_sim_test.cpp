// The side-by-side, comparison and referral reports filled from recordings made through the
// library on the simulated plate and walkway, drawn by the library itself, printed to PDF (kept in
// the test output folder) and read back.
#include "simlibrary.h"
#include "printedreport.h"

#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/reports/compreports.h"
#include "app/reports/ludetailreport.h"
#include "app/reports/print.h"
#include "app/reports/referreport.h"
#include "app/reports/reportlibrary.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"
#include "app/reports/sidebyside.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

using namespace norv::app;

namespace {

using norv::test::printed;

// The result is built directly in the caller's variable, so `TMesures m = model()` neither copies
// nor moves the slots.
TMesures model() { return TMesures{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}; }

class SimulatedCompare : public norv::test::SimulatedLibrary {
protected:
    // Records on the plate the test has already started, loads the result into `slot` and returns
    // its handle. The checks are EXPECT because ASSERT can't be used in a function that returns a
    // value; the caller has to notice a bad recording itself.
    int record(TMesures& m, int slot, char kind)
    {
        NBSetParamAcq(1, 1, 20);
        // The timer has to be set before NBCreate, which returns only when the recording is over:
        // the validation must arrive while that call is still running.
        if (kind == 'S') // the operator validates the live picture
            QTimer::singleShot(600, [] { NBValidate(); });
        std::uint16_t delay = 0;
        // A static recording passes 0 as the first argument, a dynamic one 1.
        const int id = NBCreate(kind == 'S' ? 0 : 1, 70, &delay, 1, 0);
        EXPECT_GT(id, 0) << env.boxes.join('|').toStdString();
        MesureRow row;
        row.type = QString(QChar(kind));
        row.patName = "LEROY Jeanne";
        row.examDate = "01/12/2026";
        row.mesNote = QString("Mesure %1").arg(slot);
        EXPECT_EQ(m.LoadMesure(slot, id, row), TMesures::Loaded) << env.boxes.join('|').toStdString();
        return id;
    }
};

using SimulatedWalkCompare = norv::test::SimulatedWalkway;

} // namespace

TEST_F(SimulatedCompare, StaticAndDynamicSideBySideComparedAndReferred)
{
    const ScopedLibrary scoped(real);
    start("[PLATE]\nInterface=USB\nNAME=VHM48SNX\nSimulator=1\n");
    AppSettings().load();
    TMesures m = model();
    record(m, 1, 'S');
    // A dynamic recording takes two slots, one for each foot, so loading it in slot 3 also fills
    // slot 4. Slot 2 stays free on purpose: the reports below must cope with the gap.
    record(m, 3, 'D');
    ASSERT_GT(m.Slots[4].Handle, 0) << "the dynamic measurement's second foot";
    m.CurSlot = 1;
    ReportLibrary& lib = DefaultReportLibrary();

    SideBySideFacts f;
    // Taken once the slots are filled and indexed by slot number: column[1] is the stance,
    // column[3] and column[4] are the two feet of the step.
    f.column = CompareSlotsOf(m);
    f.unitArea = "cm²";
    f.unitPressure = "kPa";
    Report two = *MakeReport("pp2imgs");
    Fill2Images(two, f, lib);
    EXPECT_TRUE(norv::test::drawn(two.item("pp2imgsImg1").image));
    EXPECT_EQ(two.item("pp2imgsImg2").rect.width(), 0) << "slot 2 is free";
    const QString twoText = printed(two, "sim_two_images");
    // When no text comes back from the printed file, only the checks on the text are skipped;
    // those on the report's items still count.
    if (!twoText.isEmpty()) {
        EXPECT_TRUE(twoText.contains("Statique")) << twoText.toStdString();
        EXPECT_TRUE(twoText.contains(two.item("pp2imgsSurf1").text)) << twoText.toStdString();
    }
    // Only the first character is compared, so "0" and a value below one such as "0.4" both fail.
    EXPECT_NE(two.item("pp2imgsSurf1").text.left(1), "0") << "the stance has a surface";

    Report four = *MakeReport("pp4imgs");
    Fill4Images(four, f, lib);
    for (int s : {1, 3, 4})
        EXPECT_TRUE(norv::test::drawn(four.item("pp4imgsImage" + QString::number(s)).image)) << s;
    EXPECT_TRUE(four.item("pp4imgsImage2").image.isNull());
    const QString fourText = printed(four, "sim_four_images");
    if (!fourText.isEmpty()) {
        EXPECT_TRUE(fourText.contains("Dynamique")) << fourText.toStdString();
    }

    // The two feet come from the two slots of the one dynamic recording, and the four pictures
    // checked below are all filled from them.
    SynthDynFacts synth;
    synth.left = f.column[3].slot;
    synth.right = f.column[4].slot;
    synth.unitArea = "cm²";
    synth.unitPressure = "kPa";
    Report dyn = *MakeReport("ppSynthDyn");
    FillSynthDyn(dyn, synth, lib);
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(norv::test::drawn(dyn.item("ppSynthDynImage" + QString::number(k)).image)) << k;
    printed(dyn, "sim_synthdyn");

    PodoCompFacts podo;
    // The lists are indexed by slot number, so entry 0 is a filler, and entry 2 is blank with a
    // weight of 0 because that slot is free.
    podo.count = 4;
    podo.column = f.column;
    podo.titles = {"", "1 : statique", "", "3 : dynamique", "4 : dynamique"};
    podo.examWeights = {0, 70, 0, 70, 70};
    podo.unitArea = "cm²";
    podo.unitPressure = "kPa";
    podo.unitWeight = "kg";
    Report comp = *MakeReport("ppPodoComp");
    FillPodoComp(comp, podo, lib);
    EXPECT_EQ(comp.pageCount(), 2);
    EXPECT_FALSE(comp.item("ppComp_GHS1").text.isEmpty());
    EXPECT_TRUE(comp.item("ppComp_GHS3").text.isEmpty()) << "no fore and rear values of one dynamic foot";
    EXPECT_TRUE(norv::test::drawn(comp.item("ppPodoCompImage3").image));
    printed(comp, "sim_podocomp");

    // The referral text without a helper: the built-in sentences from the static footprint.
    const ReferValues values = ReferValuesOf(f.column[1].slot, 0.5f, lib);
    ReferStaFacts refer;
    refer.slot = f.column[1].slot;
    refer.unitArea = "cm²";
    refer.unitPressure = "kPa";
    // The sentences are made here and handed over as finished text. They are in Spanish whatever
    // the language of the other reports, which is why the printed page is searched for a Spanish
    // phrase.
    refer.text = BuildStaticInterpretation(values, "cm²", "kPa");
    EXPECT_GT(values.whole[0].surface, 0);
    Report ref = *MakeReport("ppReferSta");
    FillReferSta(ref, refer, lib);
    EXPECT_TRUE(norv::test::drawn(ref.item("ppRefImage").image));
    const QString refText = printed(ref, "sim_refersta");
    if (!refText.isEmpty()) {
        EXPECT_TRUE(refText.contains("La superficie total de los dos pies es")) << refText.toStdString();
    }
}

TEST_F(SimulatedWalkCompare, AWalkBesideAnEmptySlotAndInTheThirdOfFour)
{
    const ScopedLibrary scoped(real);
    NBSetParamAcq(5, 2, 100);
    std::uint16_t video = 0;
    const int id = NBCreate(1, 70.0f, &video, 1, 0);
    ASSERT_GT(id, 0) << env.boxes.join('|').toStdString();
    TMesures m = model();
    // The slot is filled by hand instead of through LoadMesure, so each field the report needs has
    // to be set here. One past the last image selects the whole walk: with 200 images, CurImage is
    // 201.
    m.Slots[1].Handle = id;
    m.Slots[1].TypeMes = 'T';
    m.Slots[1].NbImages = NBNbImg(id);
    m.Slots[1].CurImage = m.Slots[1].NbImages + 1; // the whole walk
    m.Slots[1].ViewMode = 1;
    m.Slots[1].PatName = "LEROY Jeanne";
    m.Slots[1].MesTime = "10:15";
    m.CurSlot = 1;
    ReportLibrary& lib = DefaultReportLibrary();

    SideBySideFacts f;
    f.column = CompareSlotsOf(m);
    f.spacio1 = SpacioRows(id);
    // Handle 0 stands for the empty side, which must give rows without a recording behind them.
    f.spacio2 = SpacioRows(0);
    Report compare = *MakeReport("ppLUCompare");
    FillLUCompare(compare, f, lib);
    const ReportItem& walk = compare.item("ppPict1");
    EXPECT_TRUE(norv::test::drawn(walk.image));
    EXPECT_GT(walk.image.height(), walk.image.width()) << "the walk stands upright";
    EXPECT_TRUE(compare.item("ppPict2").image.isNull());
    EXPECT_EQ(compare.item("ppNomPatient2").text, "");
    EXPECT_TRUE(compare.item("ppCompLabel1").text.contains("Durée du Pas (ms)"))
        << compare.item("ppCompLabel1").text.toStdString();
    const QString text = printed(compare, "sim_lucompare");
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains("LEROY Jeanne")) << text.toStdString();
    }

    // The walk in slot 3 of four: a third as high as wide, no values.
    SideBySideFacts third;
    // Only the third column is given; the others keep their defaults and count as free slots.
    third.column[3] = f.column[1];
    Report four = *MakeReport("pp4imgs");
    Fill4Images(four, third, lib);
    const ReportItem& item = four.item("pp4imgsImage3");
    // The height depends on the size of the walkway: an item 300 wide is 150 high when NBSize
    // gives 8192 and 100 high otherwise. The division is between integers, as the expected height
    // is a whole number.
    EXPECT_EQ(item.rect.height(), item.rect.width() / (NBSize(id) == 8192 ? 2 : 3));
    EXPECT_TRUE(norv::test::drawn(item.image));
    EXPECT_FALSE(four.shown(four.item("pp4imgsLab31")));
    printed(four, "sim_four_images_walk");
}
