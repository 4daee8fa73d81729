// The mobile synchronisation from the main menu of the program started through the real library:
// the simulated phone sends its batch, "Synchroniser" imports it, and each measurement then opens
// on the analysis page. Pictures go to build/test/walk/ for a person to look at.
#include "appenv.h"
#include "simprogram.h"

#include "app/core/mesures.h"
#include "app/core/notifier.h"
#include "app/core/pageindex.h"
#include "app/exchange/synchro.h"
#include "app/widgets/pagecontrol.h"
#include "sim/mobilephone.h"
#include "support/testenv.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace norv::app;
using norv::test::waitFor;
using norv::test::walkFolder;

TEST(SynchroOnTheSimulator, ABatchFromThePhoneOpensOnTheAnalysisPage)
{
    norv::test::AppEnv env;
    norv::test::SimulatedProgram program(env);
    ASSERT_NO_FATAL_FAILURE(program.Start("BXEN15", std::nullopt, [&] {
        env.write("qoral.INI", norv::test::readFile(env.path("qoral.INI")) + "[Synchro]\nIP=127.0.0.1\nPort=0\n");
    }));
    QAction* menu = fmNorvMain->findChild<QAction*>("mnuSynchro");
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->isEnabled());

    bool imported = false;
    QTimer::singleShot(0, fmNorvMain, [&] {
        auto* w = dynamic_cast<TfmSynchro*>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        norv::sim::PhoneBatchOptions o;
        o.secret = w->SecretKey();
        o.when = QDateTime(QDate::currentDate(), QTime(10, 0, 0));
        norv::sim::MobilePhone phone;
        phone.send("127.0.0.1", w->ListeningPort(), norv::sim::mobileBatch(o));
        const bool shown = waitFor([&] { return w->sgMobile->rowCount() == 1; }, 30000);
        w->grab().save(walkFolder() + "/synchro-received.png");
        if (!shown) {
            w->reject();
            FAIL() << w->lStatus->text().toStdString();
        }
        w->B_OK->click();
        imported = true;
    });
    menu->trigger();
    ASSERT_TRUE(imported);
    EXPECT_TRUE(env.boxes.join('|').contains("4 mesure(s) importée(s)")) << env.boxes.join('|').toStdString();

    // The patient is in the file with today's examination and its four measurements.
    TF_Data& d = *F_Data;
    ASSERT_TRUE(d.tPat.locate("NOM", "MOBILE"));
    ASSERT_FALSE(d.tExa.isEmpty());
    EXPECT_EQ(d.tExa.asString("DATE_EXA"), QDate::currentDate().toString(Qt::ISODate));
    fmNorvMain->PC_PAGE->SetActivePage(PageDetail);
    fmNorvMain->PC_PAGEChange();
    for (const char* kind : {"S", "D", "P", "C"}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(d.tMes.locate("Type", kind));
        const int recording = d.tMes.asInteger("FK_Dat");
        // A coupled measurement loads as the load dialog hands it over: pending, into a free slot.
        TMesures& m = *fmNorvMain->Mesures;
        for (int slot = 1; slot <= 4; ++slot)
            m.UnloadSlot(slot);
        m.Pending[1].Mes = d.tMes.asInteger("PK_Mes");
        emit fmNorvMain->Notifier().loadCurrentMesureAsked(1);
        QCoreApplication::processEvents();
        EXPECT_EQ(fmNorvMain->Mesures->Slots[1].Handle, recording) << env.boxes.join('|').toStdString();
        fmNorvMain->grab().save(walkFolder() + QString("/synchro-analysis-%1.png").arg(kind));
    }
}
