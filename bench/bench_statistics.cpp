// The statistics window's work over a practice of 10,000 patients with two examinations each: the
// counters and the three series of each kind, beside a plain statement that only reads the
// patients' rows.
#include "app/data/statistics.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "patients.h"
#include "ratios.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace norv;

constexpr int kPatients = 10000;
// Texts of differing form: decimal comma, decimal point, a leading zero and an empty one. The fill
// takes them by p % 8, so each goes to 1,250 of the 10,000 patients.
const char* const kSizes[] = {"38", "39,0", "40.0", "41,5", "42", "9", "09", ""};

struct Practice {
    QTemporaryDir dir;
    // Declared after dir because it is initialised from dir's path, and members are built in
    // declaration order.
    QString folder = dir.path() + "/DATA";

    Practice()
    {
        QSqlDatabase d = bench::NewPractice(folder, kPatients);
        // One transaction holds the more than 30,000 statements below, so that they are not
        // committed one by one.
        d.transaction();
        QSqlQuery q(d);
        // Keys 1 to 40 are set by hand, as the rows below refer to them through remainders of 40.
        for (int n = 1; n <= 40; ++n) {
            q.exec(QString("insert into Path (PK_PTH, NOM) values (%1, 'PATHOLOGIE %1')").arg(n));
            q.exec(QString("insert into Pres (PK_PRE, NOM, PRENOM) values (%1, 'DOCTEUR%1', 'A')").arg(n));
            q.exec(QString("insert into Prof (PK_PRO, Nom) values (%1, 'METIER %1')").arg(n));
        }
        q.prepare("update Patient set SEXE = ?, POINTURE = ?, FK_PRO = ?, DATE_PAT = ?, FK_USE = 1 where PK_PAT = ?");
        // The remainders are linked: odd patients are "M" and only meet the odd entries of kSizes,
        // even ones are "F" and meet the even entries.
        for (int p = 1; p <= kPatients; ++p) {
            q.addBindValue(p % 2 ? "M" : "F");
            q.addBindValue(kSizes[p % 8]);
            q.addBindValue(1 + p % 40);
            // Patient 7 gets 2022-08-01. The years run from 2015 to 2024, wider than the filter's
            // 2016 to 2022 in BM_Statistic.
            q.addBindValue(QDate(2015 + p % 10, 1 + p % 12, 1).toString(Qt::ISODate));
            q.addBindValue(p);
            if (!q.exec())
                qFatal("no patient update");
        }
        q.prepare("insert into Examen (FK_PAT, FK_PTH, FK_PRE, FK_USE) values (?, ?, ?, 1)");
        for (int p = 1; p <= kPatients; ++p)
            for (int e = 0; e < 2; ++e) {
                q.addBindValue(p);
                // A patient's two examinations get neighbouring keys, wrapping at 40: patient 39
                // gets 40, then 1.
                q.addBindValue(1 + (p + e) % 40);
                q.addBindValue(1 + (p * 3 + e) % 40);
                if (!q.exec())
                    qFatal("no examination row");
            }
        d.commit();
    }
};

Practice& practice()
{
    static Practice p;
    return p;
}

void BM_ReadPatientsOnly(benchmark::State& state)
{
    for (auto _ : state) {
        // Built inside the loop, so each iteration pays for opening the query as well as for
        // reading the rows.
        db::Query patients(practice().folder, "select PK_PAT, SEXE, POINTURE, FK_PRO from Patient");
        patients.open();
        int rows = 0;
        for (bool more = patients.first(); more; more = patients.next())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ReadPatientsOnly)->Unit(benchmark::kMillisecond);

// What the window computes for one kind: the counters, then all, men and women.
void BM_Statistic(benchmark::State& state)
{
    const auto kind = app::TStatKind(state.range(0));
    app::TStatistics stats(practice().folder);
    app::TStatFilter filter;
    filter.From = QDate(2016, 1, 1);
    filter.To = QDate(2022, 12, 31);
    for (auto _ : state) {
        benchmark::DoNotOptimize(stats.Counters(filter));
        for (auto sex : {app::TStatSex::All, app::TStatSex::Male, app::TStatSex::Female})
            if (!stats.Series(kind, sex, filter))
                state.SkipWithError("refused");
    }
}
BENCHMARK(BM_Statistic)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must exist before practice() opens the database, since Qt loads its SQL drivers as plugins.
    QCoreApplication app(argc, argv);
    practice(); // made once, outside the timings
    // Kinds 2 and 3 are timed too, but have no ratio here.
    return norv::bench::RunWithRatios(argc, argv, {{"BM_Statistic/0", "BM_ReadPatientsOnly", norv::bench::Ratio::Cost},
                                                   {"BM_Statistic/1", "BM_ReadPatientsOnly", norv::bench::Ratio::Cost}});
}
