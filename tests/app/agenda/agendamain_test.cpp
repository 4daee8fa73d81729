// The agenda in the main window: reached from the home page, booking there lists the appointment
// on the home page at once.
#include "appenv.h"

#include "app/core/define.h"
#include "app/core/terminate.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/data/rdvstore.h"
#include "app/dialogs/options.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/agenda/agenda.h"
#include "app/pages/agenda/agendapage.h"
#include "app/pages/agenda/rdv.h"
#include "app/shell/norvmain.h"
#include "app/shell/startforms.h"
#include "app/widgets/pagecontrol.h"
#include "platform/db/query.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace norv::app;

TEST(AgendaInTheProgram, BookedFromTheAgendaPageAndListedOnTheHomePage)
{
    norv::test::AppEnv env;
    env.makeDatabase();
    {
        // The user has to exist before the program starts, since the agenda takes its
        // practitioners from Users. The inner scope ends the query before the main window opens
        // the same database.
        norv::db::Query q(env.dir() + "DATA", "insert into Users (PK_USE, NOM) values (1, 'ADMIN')");
        ASSERT_TRUE(q.exec()) << qPrintable(q.lastError());
    }
    // There is no [Agenda] section, so the agenda runs on its defaults: days from 09:00 to 18:00
    // in slots of 30 minutes.
    env.write("qoral.ini", "[Main]\nOneShot=0\n");
    env.initDefine();
    InitTheme();
    auto data = std::make_unique<TF_Data>();
    F_Data = data.get();
    auto forms = std::make_unique<StartForms>();
    // Makes ADMIN, key 1, the current user, whose appointments the home page then lists.
    fmOptions->edUser->setText("1");
    norv::test::showMainWindow();

    TfmAccueil* home = fmNorvMain->TS_Accueil->fmAccueil;
    home->B_Agenda->click();
    EXPECT_EQ(fmNorvMain->PC_PAGE->ActivePageIndex(), TfmNorvMain::PageAgenda);
    TfmAgenda* agenda = fmNorvMain->TS_Agenda->fmAgenda;
    ASSERT_NE(agenda->Store(), nullptr);
    ASSERT_EQ(agenda->Grid().Users.size(), 1u);
    EXPECT_EQ(agenda->Grid().Users[0].Name, "ADMIN");

    // A double-click on today's 10:00 books it through the editor.
    agenda->SetView(kViewDay);
    agenda->SetCurrentDate(QDate::currentDate());
    int row = -1;
    for (int r = 0; r < agenda->Grid().RowCount(); ++r)
        if (agenda->Grid().Cell(0, r) == "10:00")
            row = r;
    // Row 0 is the header and -1 means that 10:00 was not found; either would make the
    // double-click pointless.
    ASSERT_GT(row, 0);
    norv::db::Query patient(env.dir() + "DATA", "insert into Patient (PK_PAT, NOM, PRENOM) values (5, 'MOREAU', 'Anne')");
    ASSERT_TRUE(patient.exec());
    TfmRdv::Driver = [](TfmRdv& e) {
        e.SetPatient(5);
        e.btOkClick(0);
    };
    agenda->SetHoverCell(1, row);
    agenda->dayGridDblClick();
    // The driver is static, so it is cleared before another test can open the editor.
    TfmRdv::Driver = nullptr;
    EXPECT_NE(agenda->Grid().Object(1, row), nullptr);
    // Nothing here refreshes the home page: the booking alone must have brought the line in.
    ASSERT_EQ(home->sgRecap->count(), 1);
    EXPECT_EQ(home->sgRecap->item(0)->text(), "10:00:00: MOREAU Anne - 30mn");
    const QString out = QCoreApplication::applicationDirPath() + "/../walk";
    QDir().mkpath(out);
    fmNorvMain->grab().save(out + "/agenda-main.png");

    // Taken down in the reverse order of creation: the forms go first, then the global pointer is
    // cleared, then the data module it pointed to is destroyed.
    forms.reset();
    F_Data = nullptr;
    data.reset();
    ClearTerminate();
}
