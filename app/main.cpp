// Norv99: the practitioner's program.
#include "core/defineinit.h"
#include "core/seed.h"
#include "core/startup.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc >= 2 && QByteArray(argv[1]) == "--seed") {
        QCoreApplication core(argc, argv);
        QString error;
        if (!norv::app::seedDataFolder(argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QString(), &error)) {
            std::fprintf(stderr, "norv99: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Norv99");
    QApplication::setApplicationVersion("8.44");
    norv::app::InitDefine();
    return norv::app::RunProgram();
}
