/*
 * Builds the start-up window with its title, version line, gauge and waiting text, and moves the
 * gauge forward as the caller reports progress through Step.
 */
#include "app/dialogs/about.h"

#include "app/core/theme.h"
#include "norvbox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace norv::app {

TF_About::TF_About(QWidget* parent) : QWidget(parent, Qt::SplashScreen)
{
    InitTheme();
    setObjectName("F_About");
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel("Norv99");
    title->setObjectName("labTitle");
    title->setProperty("Tag", 60);
    title->setAlignment(Qt::AlignCenter);
    // Zero-filled, so the text is empty rather than garbage if the call writes nothing.
    char version[32] = {};
    NBGetVersion(version, sizeof version);
    labVersion = new QLabel(QString("Version %1 - NorvBox %2")
                                .arg(QCoreApplication::applicationVersion(), QString::fromUtf8(version)));
    labVersion->setObjectName("labVersion");
    labVersion->setAlignment(Qt::AlignCenter);
    pBar = new QProgressBar;
    pBar->setObjectName("pBar");
    pBar->setRange(0, 100);
    pBar->setValue(0);
    labWait = new QLabel("Chargement en cours ... Patientez S.V.P.");
    labWait->setObjectName("labWait");
    labWait->setAlignment(Qt::AlignCenter);
    // The casts give the braces a single element type, which the initializer list needs; the order
    // here is the order from top to bottom.
    for (QWidget* w : {static_cast<QWidget*>(title), static_cast<QWidget*>(labVersion), static_cast<QWidget*>(pBar),
                       static_cast<QWidget*>(labWait)})
        layout->addWidget(w);
    setFixedSize(420, 200);
    ApplyFormStyle(this);
}

void TF_About::Step(int amount)
{
    // QProgressBar ignores a value above its maximum: without the limit, 95 plus 10 would leave
    // the bar at 95 instead of 100.
    pBar->setValue(std::min(100, pBar->value() + amount));
    if (isVisible())
        repaint();
}

int TF_About::Progress() const { return pBar->value(); }

} // namespace norv::app
