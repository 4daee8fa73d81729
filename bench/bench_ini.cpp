// Reading the library's settings file: it is read at every initialisation.
#include "platform/ini/inifile.h"

#include <QTemporaryDir>
#include <QFile>
#include <benchmark/benchmark.h>

static void BM_IniReadAll(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("NORVBOX.INI");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray text;
    for (int s = 0; s < 20; ++s) {
        text += "[Section" + QByteArray::number(s) + "]\n";
        for (int k = 0; k < 20; ++k)
            text += "Key" + QByteArray::number(k) + "=" + QByteArray::number(k * 7) + "\n";
    }
    f.write(text);
    f.close();
    for (auto _ : state) {
        norv::IniFile ini(path);
        int sum = 0;
        for (int s = 0; s < 20; ++s)
            for (int k = 0; k < 20; ++k)
                sum += ini.readInteger(QString("section%1").arg(s), QString("key%1").arg(k), 0);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_IniReadAll);

BENCHMARK_MAIN();
