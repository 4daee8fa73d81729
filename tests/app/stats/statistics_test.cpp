// The statistics and the patient lists over a small practice: counts per patient, the date and user
// filters, shoe sizes read as typed, list filters taken literally, and both prints.
#include "appenv.h"

#include "app/data/statistics.h"
#include "app/dialogs/patlists.h"
#include "app/dialogs/stat.h"
#include "app/reports/reportrender.h"
#include "platform/db/query.h"
#include "support/testenv.h"

#include <QAbstractAxis>
#include <QChart>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QBarSet>
#include <QCoreApplication>
#include <QChartView>
#include <QAbstractBarSeries>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// Each test starts from its own database of five patients, six examinations and three
// measurements, few enough to count by hand. SetUp writes them through patient, exam and exec; the
// tests read them back through series, PatientList or a window, and some add or blank rows first.
// The expected counts rest on exactly these rows, so a change here means recounting them in
// several tests.
struct Practice : ::testing::Test {
    norv::test::AppEnv env;
    QString db;

    void SetUp() override
    {
        env.makeDatabase();
        env.initDefine();
        db = env.dir() + "DATA";
        exec("insert into Path (PK_PTH, NOM) values (1, 'HALLUX'), (2, 'PIED PLAT')");
        // Keys 1 and 2 share a surname and differ in the first name, and key 3 has neither: the
        // three cases that correspondents must keep apart.
        exec("insert into Pres (PK_PRE, NOM, PRENOM) values (1, 'MARTIN', 'Jean'), (2, 'MARTIN', 'Paul'), "
             "(3, NULL, NULL)");
        exec("insert into Prof (PK_PRO, Nom) values (1, 'MARIN'), (2, 'ENSEIGNANT')");
        // key, sex, created, user, shoe size, profession
        patient(1, "M", "2024-03-01", 3, "9.0", 1);
        // Patients 1 to 3 have one size typed three ways. Patient 3 alone was created before 2024,
        // and patients 1 and 2 alone belong to user 3, which is what the filters pick on.
        patient(2, "F", "2024-06-01", 3, "9,0", 1);
        patient(3, "M", "2023-01-01", 1, "09", 2);
        // Profession 0 matches no row of Prof, so patient 4 is in no profession series.
        patient(4, "F", "2024-02-02", 1, "41,5", 0);
        // With a blank size and no examination, patient 5 is missing from the sizes, pathologies
        // and correspondents, yet counts among the professions and in NbPat.
        patient(5, "M", "2024-05-05", 1, "", 2);
        // Patient 1 has two examinations of the same pathology and one of another.
        exam(1, 1, 2, 1, 3);
        exam(2, 1, 2, 1, 3);
        // A second pathology and a second correspondent put patient 1 in two bars of one series,
        // so the bars can add up to more than the patients examined: 2 + 3 against 4.
        exam(3, 1, 1, 2, 3);
        exam(4, 2, 2, 1, 3);
        exam(5, 3, 2, 3, 1);
        // Prescriber 0 matches no correspondent: patient 4 counts for HALLUX but not under the
        // correspondent with the empty name.
        exam(6, 4, 1, 0, 1);
        exec("insert into Mesure (FK_Exa, FK_USE, Type) values (1, 3, 'S'), (2, 3, 'S'), (5, 1, 'D')");
    }
    // A failed ASSERT_TRUE leaves this helper only; the failure is recorded and the calling test
    // goes on. The same holds for patient and exam.
    void exec(const QString& sql) const
    {
        norv::db::Query q(db, sql);
        ASSERT_TRUE(q.exec()) << qPrintable(q.lastError());
    }
    // The values are bound, so the size is stored as typed, with its comma, point or blank. The
    // name follows from the key, PATIENT1 for key 1, which lets the lists be checked by name.
    void patient(int key, const char* sex, const char* created, int user, const char* size, int prof) const
    {
        norv::db::Query q(db, "insert into Patient (PK_PAT, NOM, PRENOM, SEXE, DATE_PAT, FK_USE, POINTURE, FK_PRO, "
                              "BIRTHDT) values (?, ?, 'Anne', ?, ?, ?, ?, ?, '1980-04-05')");
        q.setParams({key, QString("PATIENT%1").arg(key), sex, created, user, size, prof});
        ASSERT_TRUE(q.exec()) << qPrintable(q.lastError());
    }
    void exam(int key, int patient, int pathology, int prescriber, int user) const
    {
        norv::db::Query q(db, "insert into Examen (PK_EXA, FK_PAT, FK_PTH, FK_PRE, FK_USE) values (?, ?, ?, ?, ?)");
        q.setParams({key, patient, pathology, prescriber, user});
        ASSERT_TRUE(q.exec()) << qPrintable(q.lastError());
    }
    // Opens its own TStatistics for each call, so nothing carries over between two series. ASSERT
    // needs a void function, hence EXPECT here: a failed query is reported with its error and then
    // reads as an empty series.
    std::vector<TStatRow> series(TStatKind kind, TStatSex sex, const TStatFilter& filter = {}) const
    {
        TStatistics stats(db);
        const auto rows = stats.Series(kind, sex, filter);
        EXPECT_TRUE(rows) << qPrintable(stats.LastError());
        return rows.value_or(std::vector<TStatRow>{});
    }
};

using Rows = std::vector<TStatRow>;

} // namespace

TEST_F(Practice, APatientCountsOncePerPathologyAndCorrespondent)
{
    // PIED PLAT comes from examinations 1, 2, 4 and 5, but 1 and 2 are both of patient 1, so
    // patients 1, 2 and 3 make 3. HALLUX has patients 1 and 4.
    EXPECT_EQ(series(TStatKind::Pathologies, TStatSex::All), (Rows{{"HALLUX", 2}, {"PIED PLAT", 3}}));
    EXPECT_EQ(series(TStatKind::Pathologies, TStatSex::Male), (Rows{{"HALLUX", 1}, {"PIED PLAT", 2}}));
    EXPECT_EQ(series(TStatKind::Pathologies, TStatSex::Female), (Rows{{"HALLUX", 1}, {"PIED PLAT", 1}}));
    // Two correspondents of one name stay apart, one without a name is counted too; a
    // correspondent has no sex series.
    EXPECT_EQ(series(TStatKind::Correspondants, TStatSex::All),
              (Rows{{"", 1}, {"MARTIN Jean", 2}, {"MARTIN Paul", 1}}));
    EXPECT_EQ(series(TStatKind::Correspondants, TStatSex::Female), series(TStatKind::Correspondants, TStatSex::All));
    EXPECT_EQ(series(TStatKind::Professions, TStatSex::All), (Rows{{"ENSEIGNANT", 2}, {"MARIN", 2}}));
}

TEST_F(Practice, TheDateFilterHoldsForEverySeriesAndTheUserFilterForTheirPatients)
{
    TStatFilter in2024;
    // The year is matched with the patient's creation date, since the examinations here carry
    // none. It drops patient 3: PIED PLAT falls from 3 to 2, the unnamed correspondent disappears
    // and ENSEIGNANT keeps patient 5 alone.
    in2024.From = QDate(2024, 1, 1);
    in2024.To = QDate(2024, 12, 31);
    const struct {
        TStatKind kind;
        TStatSex sex;
        Rows expected;
    } cases[] = {
        {TStatKind::Pathologies, TStatSex::All, {{"HALLUX", 2}, {"PIED PLAT", 2}}},
        {TStatKind::Pathologies, TStatSex::Male, {{"HALLUX", 1}, {"PIED PLAT", 1}}},
        {TStatKind::Pathologies, TStatSex::Female, {{"HALLUX", 1}, {"PIED PLAT", 1}}},
        {TStatKind::Correspondants, TStatSex::All, {{"MARTIN Jean", 2}, {"MARTIN Paul", 1}}},
        {TStatKind::Pointures, TStatSex::All, {{"09", 2}, {"41,5", 1}}},
        {TStatKind::Pointures, TStatSex::Male, {{"09", 1}}},
        {TStatKind::Pointures, TStatSex::Female, {{"09", 1}, {"41,5", 1}}},
        {TStatKind::Professions, TStatSex::All, {{"ENSEIGNANT", 1}, {"MARIN", 2}}},
        {TStatKind::Professions, TStatSex::Male, {{"ENSEIGNANT", 1}, {"MARIN", 1}}},
        {TStatKind::Professions, TStatSex::Female, {{"MARIN", 1}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(series(c.kind, c.sex, in2024), c.expected) << int(c.kind) << ' ' << int(c.sex);

    // Both filters apply together. User 3 keeps patients 1 and 2, so HALLUX loses patient 4, and
    // ENSEIGNANT goes altogether rather than staying with a count of 0.
    TStatFilter user3 = in2024;
    user3.User = 3;
    EXPECT_EQ(series(TStatKind::Pathologies, TStatSex::All, user3), (Rows{{"HALLUX", 1}, {"PIED PLAT", 2}}));
    EXPECT_EQ(series(TStatKind::Professions, TStatSex::All, user3), (Rows{{"MARIN", 2}}));
}

TEST_F(Practice, TheUserFilterChangesTheExaminationAndMeasurementCountsOnly)
{
    TStatistics stats(db);
    const auto all = stats.Counters({});
    ASSERT_TRUE(all) << qPrintable(stats.LastError());
    EXPECT_EQ(all->NbPat, 5);
    EXPECT_EQ(all->NbExa, 6);
    EXPECT_EQ(all->NbMes, 3);
    TStatFilter user3;
    user3.User = 3;
    const auto mine = stats.Counters(user3);
    ASSERT_TRUE(mine);
    // The patient count stays at 5 although user 3 has two patients. The other two follow the user
    // on their own rows: examinations 1 to 4, and the measurements of examinations 1 and 2.
    EXPECT_EQ(mine->NbPat, 5);
    EXPECT_EQ(mine->NbExa, 4);
    EXPECT_EQ(mine->NbMes, 2);
}

TEST_F(Practice, ShoeSizesCountTogetherAndThePatientFileKeepsThemAsTyped)
{
    // A point becomes a comma, a zero decimal or a trailing comma goes, and a one-digit whole part
    // gets a leading zero, so 9.0 turns into 09. A missing whole part becomes a single 0, and
    // blank stays blank.
    const std::pair<const char*, const char*> sizes[] = {
        {"9,0", "09"}, {"9.0", "09"}, {"09", "09"}, {"9", "09"}, {"42.0", "42"},
        {"38,", "38"}, {",5", "0,5"}, {"41,5", "41,5"}, {"", ""},
    };
    for (const auto& [typed, counted] : sizes)
        EXPECT_EQ(NormalisedPointure(typed), counted) << typed;

    EXPECT_EQ(series(TStatKind::Pointures, TStatSex::All), (Rows{{"09", 3}, {"41,5", 1}}));
    // Read after the series has run: the grouping works on a normalised copy and must leave the
    // stored text alone.
    norv::db::Query q(db, "select POINTURE from Patient order by PK_PAT");
    ASSERT_TRUE(q.open());
    QStringList stored;
    for (bool more = q.first(); more; more = q.next())
        stored << q.value(0).toString();
    EXPECT_EQ(stored, (QStringList{"9.0", "9,0", "09", "41,5", ""}));
}

TEST_F(Practice, ListsGroupPatientsAndTakeTheFilterLiterally)
{
    // Every correspondent, named or not, with each of his patients once.
    auto pres = PatientList(db, TListKind::Correspondant, {});
    ASSERT_TRUE(pres);
    QStringList lines;
    for (const TListRow& r : *pres)
        lines << r.Group + "|" + r.Patient;
    EXPECT_EQ(lines, (QStringList{"|PATIENT3 Anne", "MARTIN Jean|PATIENT1 Anne", "MARTIN Jean|PATIENT2 Anne",
                                  "MARTIN Paul|PATIENT1 Anne"}));
    EXPECT_EQ(pres->front().BirthDt, QDate(1980, 4, 5));
    // Two examinations of one pathology list the patient once under it.
    auto path = PatientList(db, TListKind::Pathologie, "pied");
    ASSERT_TRUE(path);
    // Patients 1, 2 and 3, found although the filter is typed in lower case.
    EXPECT_EQ(path->size(), 3u);

    exec("insert into Prof (PK_PRO, Nom) values (10, 'L''ECOLE'), (11, 'A\"B'), (12, '100%SPORT'), "
         "(13, '100XSPORT'), (14, 'A_C'), (15, 'ABC')");
    // One patient for each new profession, with keys 30 to 35, because the list shows a group
    // through its patients.
    for (int key = 10; key <= 15; ++key)
        patient(20 + key, "F", "2024-01-01", 1, "", key);
    // The filter matches the start of a name: % alone finds nothing although 100%SPORT contains
    // one. As plain characters, 100% must not bring in 100XSPORT, nor A_ bring in ABC, which they
    // would as LIKE wildcards.
    const std::pair<const char*, QStringList> filters[] = {
        {"L'", {"L'ECOLE"}},
        {"a\"", {"A\"B"}},
        {"100%", {"100%SPORT"}},
        {"A_", {"A_C"}},
        {"%", {}},
        {"\\", {}},
        {"' OR 1=1 --", {}},
    };
    for (const auto& [typed, groups] : filters) {
        QString error;
        const auto rows = PatientList(db, TListKind::Profession, typed, &error);
        ASSERT_TRUE(rows) << typed << ' ' << qPrintable(error);
        QStringList got;
        for (const TListRow& r : *rows)
            got << r.Group;
        EXPECT_EQ(got, groups) << typed;
    }
}

TEST_F(Practice, TheStatisticsWindowPrintsItsChartAndItsList)
{
    TfmStat stat(db);
    // No user is chosen, so the window counts the patients of all users.
    stat.UserFilter = [] { return std::optional<int>(); };
    stat.SetKind(TStatKind::Correspondants);
    EXPECT_TRUE(stat.rbMale->isHidden());
    stat.SetKind(TStatKind::Pathologies);
    ASSERT_TRUE(stat.Compute());
    stat.resize(1000, 700);
    stat.show();
    EXPECT_EQ(stat.Rows(), (Rows{{"HALLUX", 2}, {"PIED PLAT", 3}}));
    // Changing the sex recounts at once, without another call to Compute. The choice goes back to
    // all below, because the date checks expect the counts for both sexes.
    stat.rbMale->setChecked(true);
    EXPECT_EQ(stat.Rows(), (Rows{{"HALLUX", 1}, {"PIED PLAT", 2}}));
    stat.rbAll->setChecked(true);

    // A date that does not read recomputes nothing.
    env.boxes.clear();
    stat.cbDate->click();
    EXPECT_TRUE(stat.B_ValidFiltre->isEnabled());
    // Dates are typed day first, and February has no 31st. The refusal must show one box and leave
    // the earlier rows standing.
    stat.meDateDeb->setText("31/02/2024");
    stat.B_ValidFiltre->click();
    EXPECT_EQ(env.boxes, QStringList{"Format incorrect pour les dates ... Corrigez S.V.P. !"});
    EXPECT_EQ(stat.Rows(), (Rows{{"HALLUX", 2}, {"PIED PLAT", 3}}));
    stat.meDateDeb->setText("01/01/2024");
    stat.meDateFin->setText("31/12/2024");
    stat.B_ValidFiltre->click();
    EXPECT_EQ(stat.Rows(), (Rows{{"HALLUX", 2}, {"PIED PLAT", 2}}));
    // Clearing the filter counts everybody again at once.
    stat.cbDate->click();
    EXPECT_EQ(stat.Rows(), (Rows{{"HALLUX", 2}, {"PIED PLAT", 3}}));

    const QString out = norv::test::walkFolder();
    stat.grab().save(out + "/stat-window.png");
    std::optional<Report> printed;
    // Takes a copy of the report in place of showing it. Emptying printed before the next print
    // makes sure that the checks after it see a new report.
    stat.ShowReport = [&](Report& r) { printed = r; };
    stat.btPrint->click();
    ASSERT_TRUE(printed);
    EXPECT_TRUE(WritePdf(*printed, out + "/stat-chart-plain.pdf"));
    printed.reset();
    stat.cbColor->setChecked(true);
    stat.btPrint->click();
    ASSERT_TRUE(printed);
    EXPECT_EQ(printed->name(), "ppStat");
    EXPECT_EQ(printed->item("ppStatTitle").text, "Pathologies");
    // The examinations are counted themselves, 6 in all, not summed from the bars, which give 2 +
    // 3.
    EXPECT_EQ(printed->item("ppStatNbExa").text, "Nombre d'examens : 6");
    EXPECT_TRUE(norv::test::drawn(printed->item("ppStatImg").image));
    EXPECT_TRUE(WritePdf(*printed, out + "/stat-chart.pdf"));
    stat.grab().save(out + "/stat-window-colours.png");

    // "3D": the bars become boxes drawn over the chart, on screen and in print, with their marks.
    stat.cbColor->setChecked(false);
    // Taken after the colours are switched off again, so that the 3D box is the one setting that
    // differs between the compared pictures.
    const QImage flatScreen = stat.ch->grab().toImage();
    stat.btPrint->click();
    // The next print overwrites printed; this QImage keeps the flat picture for the comparison.
    const QImage flatPrint = printed->item("ppStatImg").image;
    stat.cb3D->setChecked(true);
    EXPECT_NE(stat.ch->grab().toImage(), flatScreen);
    stat.btPrint->click();
    EXPECT_NE(printed->item("ppStatImg").image, flatPrint);
    EXPECT_TRUE(WritePdf(*printed, out + "/stat-chart-3d.pdf"));
    // Objects given to deleteLater wait for this explicit send, as processEvents alone does not
    // free them at the same loop level. The picture below is then taken without leftovers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    stat.grab().save(out + "/stat-window-3d.png");
    EXPECT_EQ(stat.series->barSets()[0]->color(), QColor(Qt::transparent)) << "the boxes stand for the bars";
    stat.cb3D->setChecked(false);
    EXPECT_NE(stat.series->barSets()[0]->color(), QColor(Qt::transparent)) << "flat again, the chart's own bars";

    stat.rbList->setChecked(true);
    EXPECT_TRUE(stat.dbg->isVisibleTo(&stat));
    EXPECT_FALSE(stat.panGraph->isVisibleTo(&stat));
    stat.btPrint->click();
    EXPECT_EQ(printed->name(), "ppStatList");
    EXPECT_EQ(printed->item("ppStatListCol1").text, "Pathologies");
    // Cells are named by column, then row, both from 1: row 2 holds PIED PLAT and its count of 3.
    EXPECT_EQ(printed->item("ppStatListCell1_2").text, "PIED PLAT");
    EXPECT_EQ(printed->item("ppStatListCell2_2").text, "3");
    EXPECT_TRUE(WritePdf(*printed, out + "/stat-list.pdf"));
}

TEST_F(Practice, AFilteredListPrintsItsRowsOnAsManyPagesAsTheyTake)
{
    // Each new patient has one examination sent by MARTIN Paul. The 4 rows of the basic practice
    // and these 120 make the 124 expected below, and 123 once the unnamed correspondent's row
    // goes.
    for (int n = 0; n < 120; ++n) {
        patient(100 + n, "M", "2024-01-01", 1, "", 0);
        exam(100 + n, 100 + n, 0, 2, 1);
    }
    TfmList list(db);
    list.SetKind(TListKind::Correspondant);
    EXPECT_TRUE(list.dbgPres->isVisibleTo(&list));
    EXPECT_EQ(list.presModel->rowCount(), 124);
    // The correspondent without a name is left out by any filter.
    list.edFilter->setText("MAR");
    EXPECT_EQ(list.presModel->rowCount(), 123);
    std::optional<Report> printed;
    list.ShowReport = [&](Report& r) { printed = r; };
    list.btPrint->click();
    ASSERT_TRUE(printed);
    EXPECT_EQ(printed->name(), "ppListPres");
    EXPECT_EQ(printed->pageCount(), 3);
    EXPECT_EQ(printed->item("ppListPresTitle").text, "Liste des patients par correspondant");
    EXPECT_EQ(printed->item("ppListPresCell1_1").text, "MARTIN Jean");
    // The group prints once at the head of its lines.
    EXPECT_EQ(printed->item("ppListPresCell1_2").text, "");
    EXPECT_TRUE(WritePdf(*printed, norv::test::walkFolder() + "/list-pres.pdf"));

    list.SetKind(TListKind::Profession);
    EXPECT_EQ(list.pathModel->headerData(0, Qt::Horizontal).toString(), "Profession");
    list.edFilter->setText("MAR");
    // Patients 1 and 2 are MARIN; the 120 added ones have profession 0 and stay out.
    ASSERT_EQ(list.Rows().size(), 2u);
    list.btPrint->click();
    EXPECT_EQ(printed->name(), "ppListProf");
    EXPECT_EQ(printed->item("ppListProfCol1").text, "Profession");
}

TEST_F(Practice, AnEmptyChartSaysWhy)
{
    // The examinations remain but none names a pathology, so the series is empty while the patient
    // file is not.
    exec("update Examen set FK_PTH = NULL");
    TfmStat stat(db);
    stat.UserFilter = [] { return std::optional<int>(); };
    stat.SetKind(TStatKind::Pathologies);
    ASSERT_TRUE(stat.Compute());
    EXPECT_TRUE(stat.Rows().empty());
    EXPECT_TRUE(stat.lVide->isVisibleTo(&stat));
    for (QAbstractAxis* axis : stat.chart->axes())
        EXPECT_FALSE(axis->isVisible());
    EXPECT_EQ(stat.lVide->text(), QString::fromUtf8("Rien à afficher : pour les patients, aucun examen n'a de pathologie "
                                                    "renseignée."));
    stat.rbFemale->setChecked(true);
    EXPECT_TRUE(stat.lVide->text().contains("pour les femmes"));
    stat.SetKind(TStatKind::Professions);
    ASSERT_TRUE(stat.Compute());
    EXPECT_FALSE(stat.Rows().empty());
    EXPECT_FALSE(stat.lVide->isVisibleTo(&stat));
    for (QAbstractAxis* axis : stat.chart->axes())
        EXPECT_TRUE(axis->isVisible());

    EXPECT_EQ(EmptyStatText(TStatKind::Pointures, TStatSex::Male, true, 5),
              QString::fromUtf8("Rien à afficher : pour les hommes retenus par le filtre, aucune pointure n'est renseignée."));
    // With 0 patients the text speaks of the empty file, whatever the kind and sex; with 5, as
    // above, it names the sex, the filter and the missing detail.
    EXPECT_EQ(EmptyStatText(TStatKind::Correspondants, TStatSex::Female, false, 0),
              QString::fromUtf8("Aucun patient dans le fichier : rien à compter."));
}
