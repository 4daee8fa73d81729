// The patient search over a practice of 10,000 patients: opening the list, and one typed key,
// beside a plain statement that only reads the same rows.
#include "app/data/newdatabase.h"
#include "app/dialogs/patientsearch.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace norv;

constexpr int kPatients = 10000;

struct Practice {
    QTemporaryDir dir;
    QString folder = dir.path() + "/DATA";

    Practice()
    {
        // The tables must exist before rows can go in. A failure here or in an insert ends the
        // process through qFatal, so no timing is taken on a partly filled practice.
        if (!app::createPracticeDatabase(folder))
            qFatal("no practice database");
        QSqlDatabase d = db::connectionForFolder(folder);
        // One transaction holds all 10,000 inserts; without it each insert would be committed on
        // its own, which makes the setup far slower.
        d.transaction();
        QSqlQuery q(d);
        // Prepared once and executed for each patient. The values are bound by position, so the
        // addBindValue calls must keep the order of the columns named here.
        q.prepare("insert into Patient (NOM, PRENOM, BIRTHDT) values (?, ?, ?)");
        for (int i = 0; i < kPatients; ++i) {
            // Names spread over the alphabet, as a practice's are.
            q.addBindValue(QString("%1%2NOM%3").arg(QChar('A' + (i * 7) % 26)).arg(QChar('A' + (i * 11) % 26)).arg(i));
            q.addBindValue(QString("Prenom%1").arg(i));
            // Days stop at 28, so the date is valid in every month. For i = 30 the row is CSNOM30,
            // Prenom30, born 3 July 1980. Both leading letters depend on i % 26, so there are 26
            // pairs: names in M all start with MENOM, and typing "MA" or longer matches the start
            // of none.
            q.addBindValue(QDate(1950 + i % 60, 1 + i % 12, 1 + i % 28));
            if (!q.exec())
                qFatal("no patient row");
        }
        d.commit();
    }
};

// Built on first use and shared from then on; main makes that first call before the benchmarks
// run.
Practice& practice()
{
    static Practice p;
    return p;
}

void BM_ReadPatientsOnly(benchmark::State& state)
{
    for (auto _ : state) {
        db::Query patients(practice().folder,
                           "select PK_PAT, NOM, PRENOM, BIRTHDT from Patient order by NOM, PRENOM, BIRTHDT");
        patients.open();
        int rows = 0;
        for (bool more = patients.first(); more; more = patients.next()) {
            benchmark::DoNotOptimize(patients.value(1));
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ReadPatientsOnly)->Unit(benchmark::kMillisecond);

void BM_OpenPatientSearch(benchmark::State& state)
{
    // One dialog serves all passes, so its construction is not timed, only the repeated ShowModal
    // calls.
    app::TfmPatientSearch search;
    for (auto _ : state)
        benchmark::DoNotOptimize(search.ShowModal(practice().folder, QVariant()));
}
BENCHMARK(BM_OpenPatientSearch)->Unit(benchmark::kMillisecond);

void BM_TypeOneKey(benchmark::State& state)
{
    app::TfmPatientSearch search;
    // Gives the dialog its list before the loop, so the passes below time the typing and not the
    // loading.
    search.ShowModal(practice().folder, QVariant());
    const QString typed[] = {"M", "MA", "MAR", "MART", "MARTI", "K", "KE", "Z"};
    size_t i = 0;
    for (auto _ : state) {
        // Neighbouring entries differ, also when the index wraps from "Z" to "M", so setText
        // changes the text in every pass and the edit signals it. Setting the same text twice
        // would signal nothing.
        search.edSearchPat->setText(typed[i++ % std::size(typed)]);
        benchmark::DoNotOptimize(search.CurrentRow());
    }
}
BENCHMARK(BM_TypeOneKey)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Takes the benchmark library's own options out of argc and argv, so it has to come before the
    // run.
    benchmark::Initialize(&argc, argv);
    practice(); // made once, outside the timings
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
