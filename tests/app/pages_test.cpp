// Pages built and driven on their own, without the main window: the patient page over a small
// database, the acquisition page's entry and its plate-test buttons, the analysis page following
// the settings.
#include "appenv.h"

#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/data/newdatabase.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/masks.h"
#include "app/pages/patient/patientpage.h"
#include "platform/db/database.h"
#include "platform/db/table.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;
using norv::db::Table;

// Builds pages alone and makes the calls that would otherwise come from the program around them.
// The patient page reads a table filled here and is entered again after the table moves. The
// acquisition page is checked by the switches that reach the environment's library and by its
// signal for the plate test. The analysis page follows the application settings, and a signal of
// the model counts its redraws. The date masks are a plain table of formats and results.
TEST(Pages, PatientPageShowsTheCurrentPatient)
{
    norv::test::AppEnv env;
    env.makeDatabase();
    const QString folder = env.path("DATA");
    {
        // The rows are written in a block of their own, so these tables are gone before the page's
        // tables open the same folder.
        Table pat(folder, "Patient");
        ASSERT_TRUE(pat.open());
        for (auto [name, town] : {std::pair{"MARTIN", "Lyon"}, {"DUPONT", "Metz"}}) {
            ASSERT_TRUE(pat.append());
            pat.setValue("NOM", name);
            pat.setValue("VILLE", town);
            pat.setValue("BIRTHDT", QDate(1970, 3, 14));
            ASSERT_TRUE(pat.post());
        }
        Table prof(folder, "Prof");
        ASSERT_TRUE(prof.open() && prof.append());
        prof.setValue("Nom", "Coureur");
        ASSERT_TRUE(prof.post());
    }
    {
        Table patients(folder, "Patient");
        // Not opened here, unlike patients: FillProfessions has to deliver the row from a table in
        // this state.
        Table professions(folder, "Prof");
        ASSERT_TRUE(patients.open());
        TPatientPage page(&patients, 1.0);
        EXPECT_EQ(page.objectName(), "TS_Patient");
        page.Enter({});
        EXPECT_EQ(page.T_Nom->text(), "MARTIN");
        EXPECT_EQ(page.T_Ville->currentText(), "Lyon");
        EXPECT_EQ(page.T_BirthDT->text(), "14/03/1970");
        EXPECT_FALSE(page.T_Nom->isEnabled()); // browsing

        // Moving the table comes first and Enter follows, since the test relies on Enter to bring
        // the new row into the fields.
        ASSERT_TRUE(patients.next());
        page.Enter({});
        EXPECT_EQ(page.T_Nom->text(), "DUPONT");

        page.UnitsChanged("kg", "m");
        EXPECT_EQ(page.lPatKG->text(), "kg");
        EXPECT_EQ(page.lPatm->text(), "m");
        page.FillProfessions(professions);
        ASSERT_EQ(page.T_Prof->count(), 1);
        EXPECT_EQ(page.T_Prof->itemText(0), "Coureur");
        page.Relayout(1132, 1.0);
        EXPECT_EQ(page.P_Pat1->width(), 540);
        EXPECT_EQ(page.P_Pat3->x(), 564);
    }
    // The page and the tables ended with their blocks, so none of them is still alive when the
    // folder's connection closes.
    norv::db::closeConnection(folder);

    // Without data the page still stands.
    TPatientPage bare(nullptr, 1.0);
    // The fields Valider requires are in colour while editing, and only then.
    bare.SetEditMode(true);
    for (QLineEdit* field : {bare.T_Nom, bare.T_Prenom, bare.T_Poids, bare.T_Pointure, bare.T_Taille, bare.T_BirthDT})
        EXPECT_EQ(field->palette().color(QPalette::Active, QPalette::Base), TPatientPage::kMandatoryColour)
            << field->objectName().toStdString();
    // The counterexample: a field outside the required ones keeps its usual colour even while
    // editing.
    EXPECT_NE(bare.T_LieuNais->palette().color(QPalette::Active, QPalette::Base), TPatientPage::kMandatoryColour);
    bare.SetEditMode(false);
    EXPECT_NE(bare.T_Nom->palette().color(QPalette::Active, QPalette::Base), TPatientPage::kMandatoryColour);
    bare.Enter({});
    // Without a table there is no binder, and Enter must cope with that and leave the fields
    // empty.
    EXPECT_EQ(bare.Binder(), nullptr);
    EXPECT_TRUE(bare.T_Nom->text().isEmpty());
}

TEST(Pages, AcquisitionPageSetsItsSwitchesAndAsksForThePlateTest)
{
    norv::test::AppEnv env;
    TAcquisitionPage page(1.0);
    PageEntry entry;
    entry.switches.page = 4;
    entry.switches.kind = 'D';
    entry.switches.acqTalon = 0;
    entry.switches.acqPos = 1;
    entry.switches.gaitLine = true;
    page.Enter(entry);
    QList<QPair<int, int>> expected;
    // The expected pairs come from the same AcquisitionSwitches function, so this checks that
    // Enter sends that list whole, in order and with nothing added, not that its values are right.
    for (const auto& [n, v] : AcquisitionSwitches(entry.switches))
        expected << qMakePair(n, v);
    EXPECT_EQ(env.library.switches, expected);
    EXPECT_EQ(page.ToolPanel(), page.TB_Acqui);

    int asked = 0;
    QObject::connect(&page, &TAcquisitionPage::plateTestAsked, [&] { ++asked; });
    page.B_Mes_Test->click();
    page.B_Podoscope->click();
    // Both buttons raise the same signal, so one click on each makes two.
    EXPECT_EQ(asked, 2);
    page.EnableLiveViews(false);
    EXPECT_FALSE(page.btLive->isEnabled());
    EXPECT_FALSE(page.btElectro->isEnabled());
}

TEST(Pages, AnalysisPageRedrawsWhenTheDrawingSettingsChange)
{
    norv::test::AppEnv env;
    // The null arguments are enough because the test uses the model for its signal.
    TMesures model{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    int redraws = 0;
    // Part of every redraw of the analysis view.
    QObject::connect(&model, &TMesures::colourScaleRepaintAsked, [&] { ++redraws; });
    TAnalysePage page(1.0);
    page.FollowSettings(model);
    // The redraw is queued: wait for it with a deadline, then let anything queued behind it run.
    auto redrawsAfter = [&](const std::function<void()>& change) {
        redraws = 0;
        change();
        const QDeadlineTimer deadline(60000);
        QCoreApplication::processEvents();
        while (redraws == 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // A second redraw still waiting in the queue is counted here; without this pass the result
        // could read 1 by mistake.
        QCoreApplication::processEvents();
        return redraws;
    };
    Settings& s = AppSettings();
    EXPECT_EQ(redrawsAfter([&] { s.set("Shape0", 0x123456u); }), 1) << "background colour";
    // Flipping the stored value makes this a real change whatever the setting was before.
    EXPECT_EQ(redrawsAfter([&] { s.set("TextIso", !s.flag("TextIso")); }), 1) << "iso texts";
    EXPECT_EQ(redrawsAfter([&] { s.set("PercentRisk", 60); }), 1) << "risk threshold";
    // The seven values are set without returning to the event loop, so their redraws must merge
    // into one queued call.
    EXPECT_EQ(redrawsAfter([&] {
                  for (int n = 1; n <= 7; ++n)
                      s.set(QString("Zone%1").arg(n), unsigned(n));
              }),
              1)
        << "one action, one redraw";

    // Settings that do not change the drawing leave it alone.
    redraws = 0;
    s.set("Preview", !s.flag("Preview"));
    // No redraw is expected, so there is nothing to wait for; two passes give a wrongly queued one
    // the chance to show.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(redraws, 0);
}

TEST(Pages, DateMaskOnlyForDatesOfFixedLength)
{
    // In Qt's mask syntax 0 takes an optional digit, and the space after the semicolon is the
    // blank character. The mask is empty for one-letter days and months, for a two-digit year,
    // although its length is fixed, and for mixed separators.
    const struct {
        const char* format;
        QString mask;
    } cases[] = {{"dd/MM/yyyy", "00/00/0000; "}, {"MM/dd/yyyy", "00/00/0000; "}, {"dd.MM.yyyy", "00.00.0000; "},
                 {"yyyy-MM-dd", "0000-00-00; "}, {"d/M/yyyy", ""},            {"dd/MM/yy", ""},
                 {"dd/MM-yyyy", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(DateMask(c.format), c.mask) << c.format;
}
