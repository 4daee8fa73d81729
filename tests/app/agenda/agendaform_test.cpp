// The agenda page's form over a small practice database: booking through the editor and the
// free-slot finder, moves by dragging, deleting, today's list, the range selector, and the print.
#include "app/core/notifier.h"
#include "app/core/pageindex.h"
#include "app/data/newdatabase.h"
#include "app/data/rdvstore.h"
#include "app/pages/agenda/agenda.h"
#include "app/pages/agenda/agendaview.h"
#include "app/pages/agenda/dispo.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/agenda/param.h"
#include "app/pages/agenda/plagehoraire.h"
#include "app/pages/agenda/rdv.h"
#include "app/pages/agenda/rech.h"
#include "app/reports/report.h"
#include "app/reports/reportrender.h"
#include "app/widgets/rangeselector.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTableView>
#include <QTableWidget>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// Column numbers in the week tests count from this day: with one practitioner column 1 is Monday
// and column 7 is Sunday.
const QDate kMonday(2025, 3, 10);

// Pictures and the PDF go to a walk folder beside the executable's own folder. mkpath creates it
// when missing, and the ".." is resolved by absolutePath before a caller appends a file name.
QString outputFolder()
{
    const QString dir = QCoreApplication::applicationDirPath() + "/../walk";
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

// Member order matters, since C++ destroys in reverse: the temporary folder goes last, the
// settings outlive the page that holds a pointer to them, and the answerer goes before the boxes
// and answer its lambda uses.
struct AgendaForm : ::testing::Test {
    QTemporaryDir dir;
    QString folder;
    TAgendaSettings settings;
    std::unique_ptr<TfmAgenda> agenda;
    std::unique_ptr<TfmRdv> editor;
    QStringList boxes;
    // Read again at each message box, so a test can switch between Yes and No from one call to the
    // next.
    int answer = norv::ui::Yes;
    std::unique_ptr<norv::ui::ScopedAnswerer> answerer;
    int beeps = 0;

    void SetUp() override
    {
        // The same string serves as the database folder and as the name of the connection that
        // queries open and TearDown closes.
        folder = dir.filePath("DATA");
        QString error;
        // A fatal failure here leaves SetUp at once, and googletest then skips the test body, so
        // no test runs without its database.
        ASSERT_TRUE(CreatePracticeDatabase(folder, &error)) << qPrintable(error);
        exec("insert into Users (PK_USE, NOM) values (10, 'DUPONT')");
        exec("insert into Users (PK_USE, NOM) values (11, 'MARTIN')");
        exec("insert into Patient (PK_PAT, NOM, PRENOM, TELOFF) values (1, 'DURAND', 'Camille', '01 02 03 04 05')");
        exec("insert into Patient (PK_PAT, NOM, PRENOM) values (2, 'LEROY', 'Paul')");
        // Message boxes are answered here without a user. Each text is kept in order, which lets
        // tests check both what was said and how many boxes came up.
        answerer = std::make_unique<norv::ui::ScopedAnswerer>([this](const norv::ui::Box& b) {
            boxes << b.text;
            return answer;
        });
        // Only DUPONT uses the agenda at the start, so in the day view column 1 is his and column
        // 0 holds the times. MARTIN joins through useBoth.
        settings.Praticiens = {{10, "DUPONT", true}, {11, "MARTIN", false}};
        editor = std::make_unique<TfmRdv>();
        // A plain global pointer that owns nothing. It has to be set before a test opens the
        // editor, and TearDown clears it while the editor still exists.
        fmRdv = editor.get();
        agenda = std::make_unique<TfmAgenda>();
        agenda->resize(1200, 800);
        agenda->SetSettings(&settings);
        // No notifier is attached here; the test of the popup menu attaches one and opens the
        // agenda again.
        agenda->Attach(folder, nullptr, nullptr);
        // Refused drops are counted through this hook instead of sounding.
        agenda->Beep = [this] { ++beeps; };
        agenda->OpenAgenda(1);
        agenda->SetCurrentDate(kMonday);
    }
    void TearDown() override
    {
        // The drivers are static and outlive the test, while their lambdas hold references to its
        // local variables. Left in place, one would run in the next test on variables that are
        // gone.
        TfmRdv::Driver = nullptr;
        TfmDispo::Driver = nullptr;
        TfmRech::Driver = nullptr;
        fmRdv = nullptr;
        // The page goes before the connection is closed, so that nothing it holds still uses the
        // database; the temporary folder is removed after that.
        agenda.reset();
        norv::db::closeConnection(folder);
    }
    // Returns void because ASSERT_TRUE needs it. A failed statement ends only this helper and
    // marks the test failed; the caller carries on with its next line.
    void exec(const QString& sql)
    {
        norv::db::Query q(folder, sql);
        ASSERT_TRUE(q.exec()) << qPrintable(q.lastError());
    }
    // Writes straight to the store, so the grid knows nothing of the new row until
    // LoadAppointments is called. The result is the key that tests later pass to Get and compare
    // with.
    int add(const QDate& d, const char* time, int length, int user = 10, int patient = 1, int objet = 0)
    {
        TRdvRow r;
        r.Date = d;
        r.Heure = time;
        r.Duree = length;
        r.FkUse = user;
        r.FkPat = patient;
        r.Objet = objet;
        return agenda->Store()->Insert(r);
    }
    // Finds a row by the text of the time column, so tests do not depend on the number of header
    // rows. A time that is not shown gives -1.
    int row(const char* time) const
    {
        for (int r = 0; r < agenda->Grid().RowCount(); ++r)
            if (agenda->Grid().Cell(0, r) == time)
                return r;
        return -1;
    }
    // The users are read from the changed settings first, then the grid is rebuilt with their
    // columns. Each day of the week view then takes two columns, the first practitioner's before
    // the second's.
    void useBoth()
    {
        settings.Praticiens[1].UsesAgenda = true;
        agenda->LoadUsers();
        agenda->BuildGrid(0);
    }
};

} // namespace

TEST_F(AgendaForm, BooksThroughTheEditorOnlyWithAPatientAndAFreeLength)
{
    agenda->SetView(kViewDay);
    // Leaves exactly two free slots from 10:00, so 60 minutes fit and 90 do not.
    add(kMonday, "11:00:00", 30);
    agenda->LoadAppointments();
    // A new appointment needs a patient picked; Cancel in the pick keeps none.
    int step = 0;
    // A driver acts as the user while its window is open. Typing LE finds LEROY, done(2) closes
    // the pick as a cancel, and done(1) further down accepts the patient found.
    TfmRech::Driver = [](TfmRech& pick) {
        pick.Edit2Change("LE");
        pick.done(2);
    };
    // The whole booking happens inside this one opening of the editor: a refused btOkClick(0)
    // shows a box and leaves the window ready for the next step.
    TfmRdv::Driver = [&](TfmRdv& e) {
        EXPECT_EQ(e.PatientKey(), 0);
        e.btOkClick(0);
        EXPECT_EQ(boxes.size(), 1); // refused without a patient
        e.btFindClick();
        EXPECT_EQ(e.PatientKey(), 0);
        // Each btFindClick runs the driver set at that moment, so the pick can be given a new one
        // from inside the editor's own driver.
        TfmRech::Driver = [](TfmRech& pick) {
            pick.Edit2Change("LE");
            pick.done(1);
        };
        e.btFindClick();
        EXPECT_EQ(e.PatientKey(), 2);
        // Moved to another patient then cancelled: the one picked before stays.
        TfmRech::Driver = [](TfmRech& pick) {
            pick.Edit2Change("DU");
            pick.done(2);
        };
        e.btFindClick();
        EXPECT_EQ(e.PatientKey(), 2);
        // 90 minutes from 10:00 runs into 11:00.
        e.SetLength(90);
        e.btOkClick(0);
        EXPECT_EQ(boxes.last(), "Le créneau n'est pas disponible sur cette durée");
        // 60 minutes cover the 10:00 and 10:30 rows and end just where the 11:00 appointment
        // starts, which does not count as an overlap.
        e.SetLength(60);
        e.btOkClick(0);
        ++step;
    };
    // The double-click acts on the hovered cell, so the hover has to be set first, as the mouse
    // would do.
    agenda->SetHoverCell(1, row("10:00"));
    agenda->dayGridDblClick();
    // Shows that the driver ran to its end, and once; the expectations inside it would go
    // unnoticed if the editor never opened.
    EXPECT_EQ(step, 1);
    const TCellObject* o = agenda->Grid().Object(1, row("10:00"));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->PatientText, "LEROY Paul");
    // The first slot of an appointment carries the object; the slots it runs on into hold a code
    // starting with "&", here the second half of the hour.
    EXPECT_EQ(agenda->Grid().Cell(1, row("10:30")).left(1), "&");

    // Annuler changes nothing, and the first drag after it moves the appointment.
    TfmRdv::Driver = [](TfmRdv& e) { e.btOkClick(1); };
    agenda->SetHoverCell(1, row("10:00"));
    agenda->dayGridDblClick();
    agenda->dayGridMouseDown(1, row("10:00"));
    // Stops the test if the press did not arm the drag, since the drop that follows would then
    // prove nothing.
    ASSERT_TRUE(agenda->DragArmed());
    agenda->dayGridDragDrop(1, row("14:00"));
    EXPECT_NE(agenda->Grid().Object(1, row("14:00")), nullptr);
    EXPECT_EQ(agenda->Grid().Object(1, row("10:00")), nullptr);
    // A grey cell opens nothing.
    agenda->SetView(kViewWeek);
    TfmRdv::Driver = [](TfmRdv&) { ADD_FAILURE() << "no editor on a grey cell"; };
    // Column 7 is Sunday, which is not a worked day, so its cells are grey at any hour.
    agenda->SetHoverCell(7, row("10:00"));
    agenda->dayGridDblClick();
}

TEST_F(AgendaForm, WeekButtonsMoveToTheMonday)
{
    const QDate wednesday = kMonday.addDays(2);
    // Wednesday 12 March, kept as it is until the week view is chosen.
    agenda->SetCurrentDate(wednesday); // the first display starts on any day
    EXPECT_EQ(agenda->Grid().CurrentDate, wednesday);
    agenda->SetView(kViewWeek);
    EXPECT_EQ(agenda->Grid().CurrentDate, kMonday);
    agenda->ChangeDate(1);
    EXPECT_EQ(agenda->Grid().CurrentDate, kMonday.addDays(7));
    agenda->SetView(kViewDay);
    // In the day view the step is one day: from Monday 17 March back to Sunday 16, six days after
    // kMonday.
    agenda->ChangeDate(0);
    EXPECT_EQ(agenda->Grid().CurrentDate, kMonday.addDays(6));
    agenda->SetView(kViewWeek);
    // Argument 2 goes to today, after 0 for back and 1 for forward; the week view then settles on
    // that week's Monday.
    agenda->ChangeDate(2);
    const QDate today = QDate::currentDate();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday: a Thursday gives 1 - 4, three days back,
    // and a Sunday goes back six.
    EXPECT_EQ(agenda->Grid().CurrentDate, today.addDays(1 - today.dayOfWeek()));
}

TEST_F(AgendaForm, DragsOneSlotRefusedTwoAcceptedAndAcrossTheWeek)
{
    agenda->SetView(kViewDay);
    const int key = add(kMonday, "10:00:00", 60);
    agenda->LoadAppointments();
    agenda->dayGridMouseDown(1, row("10:00"));
    ASSERT_TRUE(agenda->DragArmed());
    // The target is only one row below the start, inside the hour the appointment itself fills.
    // The refusal beeps and leaves the stored time alone.
    agenda->dayGridDragDrop(1, row("10:30"));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(agenda->Store()->Get(key)->Heure, "10:00:00");

    // Two slots down, by the mouse: pressed on the appointment, moved, released on 11:00.
    QTableView* view = agenda->dayGrid;
    // The view has to be shown for its cells to have real positions, which the mouse events below
    // are aimed at.
    agenda->show();
    agenda->LoadAppointments();
    const auto centre = [&](int r) { return view->visualRect(agenda->Model()->index(r, 1)).center(); };
    // Events go to the viewport, where a table view receives its mouse input, and sendEvent
    // returns once they are handled. The buttons argument holds those still down, so it is empty
    // for a release.
    const auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
        QMouseEvent e(type, p, view->viewport()->mapToGlobal(p), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &e);
    };
    send(QEvent::MouseButtonPress, centre(row("10:00")), Qt::LeftButton);
    // A short first move of 10 pixels starts the gesture before the pointer jumps to the target
    // row.
    send(QEvent::MouseMove, centre(row("10:00")) + QPoint(0, 10), Qt::LeftButton);
    send(QEvent::MouseMove, centre(row("11:00")), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, centre(row("11:00")), Qt::NoButton);
    // Read back from the store by key, which shows the move was saved and not merely drawn; the
    // length must come through unchanged.
    const std::optional<TRdvRow> moved = agenda->Store()->Get(key);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->Heure, "11:00:00");
    EXPECT_EQ(moved->Duree, 60);
    // A plain click, then two drags in a row: each lands.
    const auto drag = [&](const char* from, const char* to) {
        send(QEvent::MouseButtonPress, centre(row(from)), Qt::LeftButton);
        send(QEvent::MouseMove, centre(row(from)) + QPoint(0, 10), Qt::LeftButton);
        send(QEvent::MouseMove, centre(row(to)), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, centre(row(to)), Qt::NoButton);
    };
    // Press and release with no move between: the click must move nothing and leave no state
    // behind that would upset the next two drags.
    send(QEvent::MouseButtonPress, centre(row("11:00")), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, centre(row("11:00")), Qt::NoButton);
    drag("11:00", "10:00");
    EXPECT_EQ(agenda->Store()->Get(key)->Heure, "10:00:00");
    drag("10:00", "11:00");
    EXPECT_EQ(agenda->Store()->Get(key)->Heure, "11:00:00");
    agenda->grab().save(outputFolder() + "/agenda-day.png");

    // The week of two practitioners: Monday of the first to Wednesday of the second.
    useBoth();
    agenda->SetView(kViewWeek);
    const int n = 2;
    // Columns are 1 + day * n + practitioner, both counted from 0. Wednesday is day 2 and the
    // second practitioner is 1, so with n = 2 the column is 1 + 4 + 1 = 6.
    const int monday1 = 1, wednesday2 = n * 2 + 2;
    agenda->dayGridMouseDown(monday1, row("11:00"));
    // One drop changes the date, the time and the practitioner together, and the three are checked
    // on the stored row.
    agenda->dayGridDragDrop(wednesday2, row("14:30"));
    const std::optional<TRdvRow> across = agenda->Store()->Get(key);
    EXPECT_EQ(across->Date, kMonday.addDays(2));
    EXPECT_EQ(across->Heure, "14:30:00");
    EXPECT_EQ(across->FkUse, 11);
    EXPECT_NE(agenda->Grid().Object(wednesday2, row("14:30")), nullptr);
    agenda->grab().save(outputFolder() + "/agenda-week.png");
    // The wheel scrolls one row, or one column with Shift.
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(100, 100);
        // The pixel delta is left empty, so the scroll rests on the angle delta alone, where 120
        // is one notch and a negative value scrolls down.
        QWheelEvent e(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view->viewport(), &e);
    };
    // Both positions are taken before the wheel moves, so the checks hold wherever the view
    // happens to stand.
    const int top = view->verticalScrollBar()->value(), left = view->horizontalScrollBar()->value();
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(view->verticalScrollBar()->value(), top + 1);
    wheel(-120, Qt::ShiftModifier);
    EXPECT_EQ(view->horizontalScrollBar()->value(), left + 1);
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(view->verticalScrollBar()->value(), top);
    // Scrolled, the dates, names and times stay in place.
    view->verticalScrollBar()->setValue(4);
    view->horizontalScrollBar()->setValue(3);
    agenda->grab().save(outputFolder() + "/agenda-week-scrolled.png");
}

TEST_F(AgendaForm, PopupDeletesAfterAskingAndSaysAFailure)
{
    agenda->SetView(kViewDay);
    const int key = add(kMonday, "09:00:00", 30);
    agenda->LoadAppointments();
    agenda->SetHoverCell(1, row("09:00"));
    // With No the menu still asks, and that question is the first of the two expected in boxes.
    answer = norv::ui::No;
    agenda->popEditMenu(1);
    EXPECT_TRUE(agenda->Store()->Get(key));
    answer = norv::ui::Yes;
    int changes = 0;
    // Connected after the refused delete, so the count covers the confirmed one alone.
    QObject::connect(agenda.get(), &TfmAgenda::appointmentsChanged, [&] { ++changes; });
    agenda->popEditMenu(1);
    EXPECT_FALSE(agenda->Store()->Get(key));
    EXPECT_EQ(agenda->Grid().Object(1, row("09:00")), nullptr);
    EXPECT_EQ(changes, 1);
    // Compares the whole list, so an extra error box would fail the test as well.
    EXPECT_EQ(boxes, (QStringList{"Voulez-vous supprimer ce rendez-vous ?", "Voulez-vous supprimer ce rendez-vous ?"}));
    // Examen opens the patient's examination page.
    TNotifier notifier;
    agenda->Attach(folder, &notifier, nullptr);
    // After the new Attach the agenda is opened again, and its view and date are set anew before
    // an appointment is added.
    agenda->OpenAgenda(1);
    agenda->SetView(kViewDay);
    agenda->SetCurrentDate(kMonday);
    add(kMonday, "15:00:00", 30);
    agenda->LoadAppointments();
    QList<int> pages;
    QObject::connect(&notifier, &TNotifier::showPage, [&](int page) { pages << page; });
    agenda->SetHoverCell(1, row("15:00"));
    agenda->popEditMenu(3);
    // The page is asked for through the notifier's signal, and exactly once; no main window is
    // needed.
    EXPECT_EQ(pages, QList<int>{PageExamen});
    // A delete the database refuses is said, and the appointment stays shown.
    const int kept = add(kMonday, "09:00:00", 30);
    // The trigger aborts each delete on Rdv with the text 'verrou', while inserts and reads still
    // work. It vanishes with this test's temporary database.
    exec("create trigger keep before delete on Rdv begin select raise(abort, 'verrou'); end");
    agenda->LoadAppointments();
    agenda->SetHoverCell(1, row("09:00"));
    // The question is answered Yes, so two boxes come up; the last one must be the error.
    agenda->popEditMenu(1);
    EXPECT_TRUE(agenda->Store()->Get(kept));
    EXPECT_NE(agenda->Grid().Object(1, row("09:00")), nullptr);
    EXPECT_TRUE(boxes.last().startsWith("Erreur : le rendez-vous n'a pas pu être supprimé")) << qPrintable(boxes.last());
}

TEST_F(AgendaForm, BooksAProposalOfTheFinderAndListsToday)
{
    agenda->SetView(kViewDay);
    // Tuesday is taken from 09:00 to 10:00. The finder is expected to start on that day, the one
    // after the Monday shown, so its first proposal is Tuesday 10:00.
    add(kMonday.addDays(1), "09:00:00", 60);
    int booked = 0;
    TfmDispo::Driver = [](TfmDispo& finder) {
        finder.btTrouverClick();
        ASSERT_GE(finder.Proposals().size(), 2u);
        EXPECT_EQ(finder.sg->item(0, 0)->text(), kMonday.addDays(1).toString("dd/MM/yyyy") + " - 10:00");
        // Clicks the second proposal, 10:30, so that the editor's time shows which line was chosen
        // and not just the first one.
        finder.sgClick(1);
    };
    TfmRdv::Driver = [&](TfmRdv& e) {
        EXPECT_EQ(e.eTime->text(), "10:30");
        // Sets the patient directly, without the pick window. The length is left as the editor
        // offers it, and the list below shows it as 30 minutes.
        e.SetPatient(1);
        e.btOkClick(0);
        ++booked;
    };
    agenda->bDispoClick();
    EXPECT_EQ(booked, 1);
    // A copy, so that switching AffActe on below does not alter the settings the page points to.
    TAgendaSettings s = settings;
    const QStringList today = agenda->Store()->TodayList(10, s, kMonday.addDays(1));
    EXPECT_EQ(today, (QStringList{"09:00:00: DURAND Camille - 60mn", "10:30:00: DURAND Camille - 30mn"}));
    s.AffActe = true;
    // With AffActe on, the line names the purpose in place of the patient; purpose 0, the default
    // of add, reads "Examen Clinique".
    EXPECT_EQ(agenda->Store()->TodayList(10, s, kMonday.addDays(1)).first(), "09:00:00: Examen Clinique - 60mn");
}

TEST_F(AgendaForm, PrintsTheWeekOfTwoPractitioners)
{
    // Two practitioners is the most the week print accepts, which the refusal with three further
    // down confirms.
    useBoth();
    agenda->SetView(kViewWeek);
    add(kMonday, "10:00:00", 60, 10, 1, 1);
    add(kMonday.addDays(1), "14:00:00", 30, 11, 2, 4);
    agenda->LoadAppointments();
    std::optional<Report> printed;
    // Takes the place of the preview. The report is copied because the reference is only lent
    // during the call, while the checks come after it.
    agenda->ShowReport = [&](Report& r) { printed = r; };
    agenda->bPrintClick();
    ASSERT_TRUE(printed);
    EXPECT_EQ(printed->paper().orientation, QPageLayout::Landscape);
    EXPECT_TRUE(printed->item("ppAgenTitle").text.startsWith("Agenda du 10 mars 2025 au 16 mars 2025 (Semaine 11)"))
        << qPrintable(printed->item("ppAgenTitle").text);
    const QImage& picture = printed->item("ppImage1").image;
    ASSERT_FALSE(picture.isNull());
    const QString pdf = outputFolder() + "/agenda-week.pdf";
    ASSERT_TRUE(WritePdf(*printed, pdf));
    // The text of the PDF is checked only where pdftotext can be run. Without the tool
    // waitForFinished returns false and the check is skipped.
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    if (text.waitForFinished(20000) && text.exitCode() == 0) {
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_TRUE(out.contains("Agenda du 10 mars 2025")) << qPrintable(out);
    }
    // The line between the two practitioners of a day starts below the date row; between days it
    // runs from the top.
    const int rows = agenda->Grid().RowCount(), columns = agenda->Grid().ColumnCount();
    // The sums below repeat the picture's layout: 5 pixels of margin on each side, equal columns,
    // and a time column that takes up what rounding leaves over.
    const QImage p = agenda->RenderGridPicture(1000, 600);
    const int rh = qRound(590.0 / rows);
    const int first = qRound(990.0 / columns);
    // With 15 columns, first is 66 and tw0 is 40. Then cw is 950 / 14 rounded to 68 and tw is 990
    // - 14 * 68 = 38, which puts between at 111 and dayEdge at 179.
    const int tw0 = std::max(40, qRound(0.6 * first));
    const int cw = qRound(double(1000 - 10 - tw0) / (columns - 1));
    const int tw = 1000 - 10 - (columns - 1) * cw;
    const int between = 5 + tw + cw, dayEdge = 5 + tw + 2 * cw;
    // Height 6 lies just inside the top margin, in the date row, where one date spans both
    // practitioners and so no line may cut it.
    EXPECT_EQ(p.pixelColor(between, 6), QColor(Qt::white));
    EXPECT_EQ(p.pixelColor(dayEdge, 6), QColor(192, 192, 192));
    // Half a row below the date row, in the row of names, where the line between practitioners
    // must be present.
    EXPECT_EQ(p.pixelColor(between, 5 + rh + rh / 2), QColor(192, 192, 192));

    // Three practitioners in the week: refused.
    settings.Praticiens.push_back({12, "PETIT", true});
    agenda->LoadUsers();
    agenda->BuildGrid(0);
    // Emptied so that the report of the first print is not taken for a new one.
    printed.reset();
    agenda->bPrintClick();
    EXPECT_FALSE(printed);
    EXPECT_EQ(boxes.last(), "Pour une meilleure lisibilité, l'impression est limitée à 2 utilisateurs");
    // The day view prints in portrait.
    agenda->SetView(kViewDay);
    // The three practitioners are still active, so this also shows that the limit belongs to the
    // week and not to the day.
    agenda->bPrintClick();
    ASSERT_TRUE(printed);
    EXPECT_EQ(printed->paper().orientation, QPageLayout::Portrait);
    EXPECT_EQ(printed->item("ppAgenTitle").text, "Agenda du lundi 10 mars 2025");
}

TEST(RangeSelector, SettersAndMouse)
{
    TRangeSelector s;
    // 12 pixels are kept free at each end. With the 15 hours from 6 to 21 set below, one hour is
    // 288 / 15 = 19.2 pixels.
    s.resize(312, 48); // a track of 288 pixels
    s.SetMin(6);
    s.SetMax(21);
    s.SetSelStart(9);
    s.SetSelEnd(18);
    int changes = 0;
    QObject::connect(&s, &TRangeSelector::changed, [&] { ++changes; });
    // A start beyond the end pushes the end along, so both become 19, and the signal is sent once
    // for the two changes.
    s.SetSelStart(19);
    EXPECT_EQ(s.SelStart(), 19);
    EXPECT_EQ(s.SelEnd(), 19);
    EXPECT_EQ(changes, 1);
    // A value above Max is refused outright and not cut down to 21: the end stays at 19 and no
    // signal is sent.
    s.SetSelEnd(22);
    EXPECT_EQ(s.SelEnd(), 19);
    EXPECT_EQ(changes, 1);
    s.SetSelStart(9);
    s.SetSelEnd(18);
    changes = 0;

    // Unlike the helper for the grid, this one takes the button that changed apart from those
    // held: a move carries NoButton with the left button still down.
    const auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, p, s.mapToGlobal(p), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&s, &e);
    };
    // Drag the start thumb 96 pixels right: 5 hours.
    const QPoint start = s.StartThumb().center();
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(s.PartState(), TRangeSelector::kStartPressed);
    // 96 / 19.2 = 5, which takes the start from 9 to 14 and leaves the end at 18.
    send(QEvent::MouseMove, start + QPoint(96, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPoint(96, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(s.SelStart(), 14);
    // The bar moves whole, and stops before its end would pass Max.
    const QPoint bar = s.BarRect().center();
    send(QEvent::MouseButtonPress, bar, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(s.PartState(), TRangeSelector::kBarPressed);
    send(QEvent::MouseMove, bar + QPoint(38, 0), Qt::NoButton, Qt::LeftButton);   // +1.98 hours
    // 100 pixels are about 5.2 hours and would take the end from 18 to 23.2. The move is dropped
    // whole, so the bar stays where the 38-pixel move put it and is not pushed up against 21.
    send(QEvent::MouseMove, bar + QPoint(100, 0), Qt::NoButton, Qt::LeftButton);  // would pass 21
    send(QEvent::MouseButtonRelease, bar + QPoint(100, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_NEAR(s.SelStart(), 14 + 38 * 15.0 / 288, 1e-9);
    EXPECT_NEAR(s.SelLength(), 4, 1e-9);
    // Disabled: every part disabled, drags ignored.
    s.setEnabled(false);
    // The exact value from before the press; the comparison needs no tolerance because nothing may
    // have been recomputed.
    const double before = s.SelStart();
    send(QEvent::MouseButtonPress, s.StartThumb().center(), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(s.PartState(), TRangeSelector::kDisabled);
    send(QEvent::MouseMove, s.StartThumb().center() + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(s.SelStart(), before);
    // A double-click on the end thumb asks for its value; the press of the double-click drags nothing.
    s.setEnabled(true);
    QStringList asked;
    // The first function answers message boxes, the second the input prompt: it writes the typed
    // text and returns true as if Ok were pressed. The decimal comma must read as 20.5.
    norv::ui::ScopedAnswerer typed([](const norv::ui::Box&) { return int(norv::ui::Ok); },
                                   [&](const QString& caption, const QString& prompt, QString& value) {
                                       asked << caption + '|' + prompt;
                                       value = "20,5";
                                       return true;
                                   });
    const QPoint end = s.EndThumb().center();
    // Qt delivers a double-click as press, release, double-click, release; the move is slipped in
    // while the button is held down the second time.
    send(QEvent::MouseButtonPress, end, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, end, Qt::LeftButton, Qt::LeftButton);
    // 40 pixels to the left would take about two hours off the end if the double-click had started
    // a drag.
    send(QEvent::MouseMove, end + QPoint(-40, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, end + QPoint(-40, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(asked, QStringList{"Final value|Enter new final value:"});
    EXPECT_DOUBLE_EQ(s.SelEnd(), 20.5);
    // A range of no width divides by nothing.
    TRangeSelector flat;
    flat.resize(0, 0);
    flat.SetMin(5);
    flat.SetMax(5);
    EXPECT_EQ(flat.ValueToX(5), 12);
    flat.grab();
}

TEST_F(AgendaForm, HomePageListsTodayOfTheCurrentUser)
{
    // Dated today by the clock, as the home page lists the current day and not the date shown in
    // the agenda.
    add(QDate::currentDate(), "08:30:00", 45, 10, 2);
    add(QDate::currentDate(), "09:00:00", 30, 11, 1); // another practitioner's
    TfmAccueil home;
    home.Database = folder;
    // The key of DUPONT. The list is limited to this user, so one line is expected although two
    // appointments are stored.
    home.CurrentUser = [] { return 10; };
    home.RefreshTodayList();
    ASSERT_EQ(home.sgRecap->count(), 1);
    EXPECT_EQ(home.sgRecap->item(0)->text(), "08:30:00: LEROY Paul - 45mn");
    home.resize(1000, 600);
    home.grab().save(outputFolder() + "/accueil-today.png");
}

TEST(AgendaParam, AnnulerPutsTheValuesBackAndOkSavesThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("qoral.INI");
    // The window works on this object through a pointer, so the effect of each close can be read
    // here afterwards.
    TAgendaSettings s;
    s.Praticiens = {{1, "DUPONT", true}};
    TfmParam param;
    param.SetSettings(&s, path);
    TfmParam::Driver = [](TfmParam& p) {
        // 18 and 9 are the nine hours from 09:00 to 18:00 divided by 30 and by 60 minutes.
        EXPECT_EQ(p.Label6->text(), "18 examens courts / jour");
        EXPECT_EQ(p.Label7->text(), "9 examens longs / jour");
        p.eStatut[1]->setText("Rappelé");
        p.shortD->setValue(20);
        p.CheckBox[5]->setChecked(true);
        // Closes as Annuler after a name, a length and a worked day were changed; none of it may
        // reach the settings or create the file.
        p.done(2);
    };
    EXPECT_EQ(param.ShowModal(), 2);
    EXPECT_EQ(s.StatutNames[1], "Confirmé");
    EXPECT_EQ(s.Slot(), 30);
    EXPECT_FALSE(QFile::exists(path));
    TfmParam::Driver = [](TfmParam& p) {
        EXPECT_EQ(p.eStatut[1]->text(), "Confirmé"); // the edits of the cancelled use are gone
        p.eStatut[1]->setText("Rappelé");
        // click() emits clicked as a user's click does, which setChecked() would not.
        p.CheckBox7->click(); // DUPONT no longer uses the agenda
        p.nOkClick();
    };
    EXPECT_EQ(param.ShowModal(), 1);
    EXPECT_TRUE(param.PractitionersChanged());
    EXPECT_EQ(s.StatutNames[1], "Rappelé");
    // A fresh object filled from the file alone, which shows the values were written and not just
    // kept in memory.
    TAgendaSettings back;
    back.Load(path);
    // The practitioner is passed in as active, and the flag saved in the file overrides that.
    back.SetPractitioners({{1, "DUPONT", true}});
    EXPECT_EQ(back.StatutNames[1], "Rappelé");
    EXPECT_FALSE(back.Praticiens[0].UsesAgenda);

    // The ranges window saves when it closes, by its close box too.
    TfmPlageHoraire::Driver = [](TfmPlageHoraire& w) {
        w.chkPerso->setChecked(true);
        w.RangeSelector[0]->SetSelStart(10);
        w.close();
    };
    // Opens the ranges window, whose driver above turns custom ranges on, moves Monday's start to
    // 10 and closes it with no Ok.
    param.Button1Click();
    TfmPlageHoraire::Driver = nullptr;
    TfmParam::Driver = nullptr;
    TAgendaSettings ranges;
    ranges.Load(path);
    EXPECT_TRUE(ranges.PlageActive);
    EXPECT_EQ(ranges.Ranges[0].SelStart, 10);
    // The live settings have to follow too, besides the file read back above.
    EXPECT_TRUE(s.PlageActive);
}
