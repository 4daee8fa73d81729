// Reading the library's settings file: it is read at every initialisation; beside reading the
// file's bytes alone.
#include "platform/ini/inifile.h"
#include "ratios.h"

#include <QTemporaryDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// 20 sections of 20 keys.
QByteArray WriteSettings(const QString& path)
{
    // Opening with WriteOnly truncates the file, and no Text flag is given, so newlines go out
    // unchanged and the returned text has the file's exact length. The file closes when f leaves
    // scope, before a caller opens it again.
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray text;
    for (int s = 0; s < 20; ++s) {
        // Values follow the key number alone: under [Section3], as under the other sections, k = 5
        // gives Key5=35.
        text += "[Section" + QByteArray::number(s) + "]\n";
        for (int k = 0; k < 20; ++k)
            text += "Key" + QByteArray::number(k) + "=" + QByteArray::number(k * 7) + "\n";
    }
    f.write(text);
    return text;
}

void BM_ReadFileOnly(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("NORVBOX.INI");
    const QByteArray text = WriteSettings(path);
    for (auto _ : state) {
        // Opened inside the loop, so the cost of opening is timed here too and not just the read.
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        benchmark::DoNotOptimize(norv::bench::ReadWide(bytes.constData(), std::size_t(bytes.size())));
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ReadFileOnly);

void BM_IniReadAll(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("NORVBOX.INI");
    const QByteArray text = WriteSettings(path);
    for (auto _ : state) {
        // Built anew in each pass, so nothing the object holds from the file carries over to the
        // next one.
        norv::IniFile ini(path);
        int sum = 0;
        // Names are asked for in lower case while the file has Section and Key, so the lookup has
        // to match regardless of case. With all 400 keys found the sum is 20 * 7 * 190 = 26600.
        for (int s = 0; s < 20; ++s)
            for (int k = 0; k < 20; ++k)
                sum += ini.readInteger(QString("section%1").arg(s), QString("key%1").arg(k), 0);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_IniReadAll);

} // namespace

int main(int argc, char** argv)
{
    return norv::bench::RunWithRatios(argc, argv, {{"BM_IniReadAll", "BM_ReadFileOnly", norv::bench::Ratio::Cost}});
}
