// Norv99: until the practitioner's main window is built, the program checks the practice
// database, initialises the library on its data folder and shows the result.
#include "core/hostcheck.h"
#include "core/seed.h"
#include "norvbox.h"
#include "platform/ini/inifile.h"
#include "platform/os/paths.h"
#include "platform/winmsg/winmsg.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

int main(int argc, char** argv)
{
    const QStringList args = [&] {
        QStringList l;
        for (int i = 1; i < argc; ++i)
            l << QString::fromLocal8Bit(argv[i]);
        return l;
    }();
    if (args.value(0) == "--seed") {
        QCoreApplication core(argc, argv);
        QString error;
        if (!norv::app::seedDataFolder(args.value(1), &error)) {
            std::fprintf(stderr, "norv99: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    const bool console = args.contains("--check");
    if (console && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Norv99");

    const norv::IniFile host(norv::os::join(norv::os::appDir(), "qoral.INI"));
    const bool createAlias = host.readBool("Main", "CreateAlias", true);

    QMainWindow window;
    norv::winmsg::Window handle(&window, [](std::uint32_t, norv::winmsg::Param, norv::winmsg::Param) {
        return norv::winmsg::Param(0);
    });
    const auto check = norv::app::runHostCheck(handle.handle(), norv::app::kDefaultAlias, createAlias, !console);
    if (console) {
        for (const auto& l : check.lines)
            std::printf("%s\n", qPrintable(l));
        return check.ok() ? 0 : 1;
    }

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* label = new QLabel(check.lines.join("\n"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    auto* close = new QPushButton("Fermer");
    layout->addWidget(close);
    QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);
    window.setCentralWidget(central);
    window.setWindowTitle("Norv99");
    window.resize(560, 220);
    window.show();
    const int rc = app.exec();
    if (check.init != -3 && check.dbVersion == 1)
        NBExit();
    return rc;
}
