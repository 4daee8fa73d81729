// The patient list over a practice of 10,000 patients: reading it, one typed key, and its printed
// list made and written as PDF, beside a plain statement that only reads the same rows.
#include "app/models/patientlist.h"
#include "app/models/tablemodel.h"
#include "app/reports/recordreports.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "patients.h"
#include "ratios.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace norv;

// Sizes both the practice's table and the facts of the printed list, so the benchmarks compared in
// main work on the same number of patients.
constexpr int kPatients = 10000;

// The member order matters: folder is initialised from dir.path(), so dir must be declared first.
// The temporary directory is deleted with the object.
struct Practice {
    QTemporaryDir dir;
    QString folder = dir.path() + "/DATA";

    Practice()
    {
        bench::NewPractice(folder, kPatients);
    }
};

// Built on the first call and then shared by the benchmarks, which do not add patients to it.
Practice& practice()
{
    static Practice p;
    return p;
}

void BM_ReadPatientsOnly(benchmark::State& state)
{
    for (auto _ : state) {
        // A new query in each pass, so running and sorting the statement is timed along with
        // stepping through its rows.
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

void BM_OpenPatientList(benchmark::State& state)
{
    // Model and list are kept across passes, so each Load refills a model that already holds rows.
    // Index comes second because it works on the rows Load has just put there.
    app::TTableModel model;
    app::TPatientList list;
    for (auto _ : state) {
        app::TPatientList::Load(model, practice().folder);
        list.Index(model);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_OpenPatientList)->Unit(benchmark::kMillisecond);

void BM_TypeOneKey(benchmark::State& state)
{
    app::TTableModel model;
    app::TPatientList list;
    app::TPatientList::Load(model, practice().folder);
    list.Index(model);
    // A name typed letter by letter, then jumps to other parts of the alphabet. The index wraps
    // after eight entries, so the ninth pass looks up "M" again. Only Nearest is timed, as the
    // list was loaded before the loop.
    const QString typed[] = {"M", "MA", "MAR", "MART", "MARTI", "K", "KE", "Z"};
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(list.Nearest(typed[i++ % std::size(typed)]));
}
BENCHMARK(BM_TypeOneKey)->Unit(benchmark::kMicrosecond);

// Makes the report's input in memory, so printing is timed without a database read. The fixed date
// keeps the content the same from run to run.
app::ListPatientFacts ListFacts()
{
    app::ListPatientFacts f;
    f.header.today = QDate(2026, 12, 15);
    f.unitHeight = "cm", f.unitWeight = "kg";
    // For example i = 61 gives NOM61, Prenom61, born 1 February 1951, and "M" because 61 is odd.
    for (int i = 0; i < kPatients; ++i)
        f.patients.append({QString("NOM%1").arg(i), QString("Prenom%1").arg(i), QDate(1950 + i % 60, 1 + i % 12, 1),
                           i % 2 ? "M" : "F", "75011", "PARIS", "0102030405", {}, "172", "68"});
    return f;
}

// The printed list whole: its 10,000 lines laid out, every page drawn into a PDF.
void BM_PrintPatientList(benchmark::State& state)
{
    const app::ListPatientFacts facts = ListFacts();
    const QString pdf = practice().dir.filePath("list.pdf");
    for (auto _ : state) {
        // Each pass makes and fills its own report, so lines do not pile up from one pass to the
        // next; the PDF goes to the same path each time.
        std::optional<app::Report> report = app::MakeReport("ppListPatient");
        app::FillListPatient(*report, facts);
        benchmark::DoNotOptimize(app::WritePdf(*report, pdf));
    }
}
BENCHMARK(BM_PrintPatientList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, since that is when Qt picks its platform
    // plugin. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    practice(); // made once, outside the timings
    // Both ratios use the plain read as their base. The names must match the registered
    // benchmarks; BM_TypeOneKey runs without a ratio.
    return norv::bench::RunWithRatios(argc, argv,
                                      {{"BM_OpenPatientList", "BM_ReadPatientsOnly", norv::bench::Ratio::Cost},
                                       {"BM_PrintPatientList", "BM_ReadPatientsOnly", norv::bench::Ratio::Cost}});
}
