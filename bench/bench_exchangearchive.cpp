// Exchange archives of 20 patients, each with one examination of three dynamic recordings of 1,000
// images of 64 x 64 as the library stores them (deflated): written, then read into a practice that
// holds none of them, beside copying the archives' bytes from one folder to another.
#include "app/core/define.h"
#include "app/exports/examexport.h"
#include "app/exports/examimport.h"
#include "platform/db/database.h"
#include "platform/ui/msgbox.h"
#include "library/engine/storage/storageblob.h"
#include "patients.h"
#include "ratios.h"
#include "walkpractice.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace norv;

constexpr int kPatients = 20;
constexpr int kRecordings = 3;
constexpr int kImages = 1000;

// The recordings' blobs: walks of their own, deflated by the library as it stores them.
const std::vector<QByteArray>& recordings()
{
    // Deflated once and shared: the 20 patients' 60 recordings reuse these three blobs.
    static const std::vector<QByteArray> blobs = [] {
        std::vector<QByteArray> out;
        for (int r = 0; r < kRecordings; ++r)
            out.push_back(engine::Deflate(bench::Walk(kImages, unsigned(r + 1))->Images));
        return out;
    }();
    return blobs;
}

// Two practices in one temporary folder: the source, filled once and exported from, and the
// target, emptied before each import pass. The folder member has to stay first, since the
// initializers of the paths below it call it and members are initialized in declaration order.
struct Practices {
    QTemporaryDir dir;
    QString source = dir.filePath("source/DATA"), target = dir.filePath("target/DATA");
    QString archives = dir.filePath("archives"), copies = dir.filePath("copies");
    std::vector<std::pair<int, int>> exams; // patient, examination

    Practices()
    {
        // The application's global folders are pointed into the temporary folder before a practice
        // is created or an archive written. The value is used as a prefix, hence the closing
        // slash.
        app::AppDir = dir.path() + "/";
        app::IniName = "qoral.ini";
        app::ScansDir = dir.filePath("Scans/");
        app::MoviesDir = dir.filePath("Movies/");
        app::MailsDir = dir.filePath("Mails/");
        app::AttachedDir = dir.filePath("Attached/");
        QDir().mkpath(archives);
        QDir().mkpath(copies);
        for (const QString& folder : {source, target}) {
            // With no where clause the update reaches every patient of the practice. The target
            // gets its patients too, but emptyTarget deletes them before anything is imported.
            QSqlQuery(bench::NewPractice(folder, kPatients)).exec("update Patient set POINTURE = '40', TAILLE = '170'");
        }
        QSqlDatabase d = db::connectionForFolder(source);
        // One transaction spans all the inserts, 20 examinations with 60 Data and 60 Mesure rows,
        // instead of a commit for each.
        d.transaction();
        QSqlQuery q(d);
        // Relies on NewPractice having numbered its patients from 1 to kPatients, as the loop
        // counter is stored directly as the examination's foreign key.
        for (int p = 1; p <= kPatients; ++p) {
            q.prepare("insert into Examen (FK_Pat, DATE_EXA, Intitule) values (?, '2026-12-16', 'Bilan')");
            q.addBindValue(p);
            q.exec();
            // The key must be read here, since the same query object is prepared again for the
            // recordings below.
            const int exa = q.lastInsertId().toInt();
            exams.push_back({p, exa});
            for (int r = 0; r < kRecordings; ++r) {
                // Zipped is 1 because the blobs are already deflated; it has to change together
                // with recordings().
                q.prepare("insert into Data (TypeAcq, NbImages, Frequence, DimImage, ID_Pla, Data, Zipped) "
                          "values (2, ?, 200, ?, ?, ?, 1)");
                q.addBindValue(kImages);
                q.addBindValue(bench::kWalkSide * bench::kWalkSide);
                q.addBindValue(bench::kWalkPlate);
                q.addBindValue(recordings()[std::size_t(r)]);
                q.exec();
                // The Data row goes in before its Mesure row, which needs this key for FK_Dat.
                const int data = q.lastInsertId().toInt();
                q.prepare("insert into Mesure (FK_Exa, FK_Dat, Type, Heure, NbImage, Frequence) values (?, ?, 'D', ?, ?, 200)");
                q.addBindValue(exa);
                q.addBindValue(data);
                // Gives 10:00:00, 10:01:00 and 10:02:00 for the three recordings; the pattern has
                // room for a single digit, so it holds up to ten.
                q.addBindValue(QString("10:0%1:00").arg(r));
                q.addBindValue(kImages);
                q.exec();
            }
        }
        d.commit();
    }

    // Numbered from 0 by position in exams, so patient 1 is in 0.NRV. Export, copy and import all
    // find the files through this.
    QString archive(int i) const { return archives + QString("/%1.NRV").arg(i); }

    // Writes one archive per examination to the same paths on every call, and stops at the first
    // failure.
    bool exportAll() const
    {
        app::ExamExport e(source);
        for (size_t i = 0; i < exams.size(); ++i)
            if (!e.Export(archive(int(i)), exams[i].first, {exams[i].second}, true))
                return false;
        return true;
    }

    // Deletes the rows but keeps the tables, so that each import pass starts from a practice that
    // holds none of the patients.
    void emptyTarget() const
    {
        QSqlDatabase d = db::connectionForFolder(target);
        for (const char* table : {"Patient", "Examen", "Mesure", "Data"})
            QSqlQuery(d).exec(QString("delete from %1").arg(table));
    }
};

Practices& practices()
{
    static Practices p;
    return p;
}

// The baseline: the archives' bytes read and written again as files.
void BM_CopyArchiveBytes(benchmark::State& state)
{
    Practices& p = practices();
    for (auto _ : state) {
        for (int i = 0; i < kPatients; ++i) {
            const QString copy = p.copies + QString("/%1.NRV").arg(i);
            // QFile::copy refuses to overwrite, so without this removal every pass after the first
            // would fail.
            QFile::remove(copy);
            if (!QFile::copy(p.archive(i), copy))
                state.SkipWithError("copy failed");
        }
    }
}
// Files are waited for as well as computed on, so wall time is measured. It also adds "/real_time"
// to the benchmark's name, which the ratios in main must repeat.
BENCHMARK(BM_CopyArchiveBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportArchives(benchmark::State& state)
{
    for (auto _ : state)
        if (!practices().exportAll())
            state.SkipWithError("export failed");
}
BENCHMARK(BM_ExportArchives)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportArchives(benchmark::State& state)
{
    Practices& p = practices();
    // The wizard's import, its closing message answered.
    const ui::ScopedAnswerer answer([](const ui::Box&) { return 0; });
    app::ExamImport import(p.target);
    for (auto _ : state) {
        // Emptying the target is preparation and is kept out of the measured time.
        state.PauseTiming();
        p.emptyTarget();
        state.ResumeTiming();
        // The count is checked after each archive and must be 3 every time, not a total running up
        // to 60.
        for (int i = 0; i < kPatients; ++i)
            if (!import.Import(p.archive(i), false) || import.MesureCount != kRecordings)
                state.SkipWithError("import failed");
    }
}
BENCHMARK(BM_ImportArchives)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A value set
    // by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Needed even though BM_ExportArchives writes the same files: the copy is registered before
    // it, and a filter may leave the export out altogether.
    if (!practices().exportAll()) // the baseline's archives, made once outside the timings
        qFatal("no archive");
    using norv::bench::Ratio;
    return norv::bench::RunWithRatios(
        argc, argv,
        {{"BM_ExportArchives/real_time", "BM_CopyArchiveBytes/real_time", Ratio::Cost, 3, true},
         {"BM_ImportArchives/real_time", "BM_CopyArchiveBytes/real_time", Ratio::Cost, 3, true}});
}
