// Norv99: the practitioner's program.
#include "app/core/define.h"
#include "app/core/defineinit.h"
#include "app/data/seed.h"
#include "app/shell/startup.h"
#include "app/widgets/dialogplaces.h"
#include "platform/os/filemodes.h"
#include "platform/ui/dialoglanguage.h"
#include "platform/ui/hinttiming.h"
#include "platform/ui/interfacefont.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    norv::os::restrictNewFilesToUser();
    QStringList arguments;
    // Starts at 1 to skip the program's own name. The raw arguments are read because no Qt
    // application object exists yet.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const norv::app::SeedCommand command = norv::app::ParseSeedCommand(arguments);
    if (command.help) {
        std::fputs(qPrintable(norv::app::SeedUsage()), stdout);
        return 0;
    }
    // Seeding runs under a plain QCoreApplication, which needs no display, and the process ends
    // here without opening a window.
    if (command.seed) {
        QCoreApplication core(argc, argv);
        QString error = command.error;
        // A parsing error skips the seeding altogether; it and a failed seeding both end with the
        // message and the usage on stderr, and exit code 1.
        if (error.isEmpty() && norv::app::SeedDataFolder(command.folder, command.plate, &error))
            return 0;
        std::fprintf(stderr, "norv99 : %s\n%s", qPrintable(error), qPrintable(norv::app::SeedUsage()));
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Norv99");
    QApplication::setApplicationVersion("8.44");
    norv::ui::installDialogLanguage(QStringLiteral("fr"));
    norv::ui::useInterfaceFont();
    norv::app::TDialogPlaces::Install();
    norv::app::InitDefine();
    // The program's windows keep a hint as long as the settings' "TempsEtiquette" says.
    const norv::ui::HintTiming hints({}, norv::app::HintHidePause);
    // `hints` is a local of main, so it lives until RunProgram has returned.
    return norv::app::RunProgram();
}
