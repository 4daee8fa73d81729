/*
 * Scans one picture from the device named in the settings file and edits that device's capture
 * settings. Acquire reads mode and resolution from the [Scan] section, runs the blocking scan in a
 * worker thread and keeps a local event loop turning until it ends; two atomics carry the cancel
 * request one way and the percentage the other. Settings asks the device for its choices, then
 * writes back the same two keys, which the next Acquire reads.
 */
#include "app/tools/scan/scansource.h"

#include "app/core/define.h"
#include "platform/ini/inifile.h"
#include "platform/scanner/scanner.h"
#include "platform/ui/msgbox.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QProgressDialog>
#include <QSpinBox>
#include <QThread>
#include <atomic>
#include <exception>

namespace norv::app {

namespace {
class SaneSource : public TScanSource {
public:
    bool Ready() const override { return !ConfiguredScanner().isEmpty(); }

    TScanPicture Acquire(QWidget* parent) override
    {
        const QString device = ConfiguredScanner();
        const IniFile ini(SettingsPath());
        scanner::Settings settings;
        settings.mode = ini.readString("Scan", "Mode", "Color");
        settings.resolution = ini.readInteger("Scan", "Resolution", 0);

        // The device reads in a worker; the window stays live with a progress bar and a cancel.
        std::atomic<bool> cancel{false};
        // Written by the worker and polled by the timer below, so the worker touches no widget.
        std::atomic<int> percent{0};
        scanner::Result result;
        QEventLoop loop;
        QThread* worker = QThread::create([&] {
            // An exception must not leave the worker: it would end the program.
            try {
                result = scanner::scan(device, settings, cancel, [&](int p) { percent = p; });
            } catch (const std::exception& e) {
                result = {};
                result.error = QString("L'acquisition a échoué (%1).").arg(QString::fromLocal8Bit(e.what()));
            }
        });
        // Connected before the start: the quit is queued to this thread, so even a scan that ends
        // at once stops the loop when exec runs.
        QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
        QProgressDialog progress("Acquisition de l'image en cours...", "Annuler", 0, 100, parent);
        progress.setWindowTitle("Scanner");
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        // Only raises the flag; the loop goes on until the scan itself returns.
        QObject::connect(&progress, &QProgressDialog::canceled, [&] { cancel = true; });
        QTimer tick;
        // Kept below the maximum of 100, since reaching it would reset and hide the dialog while
        // the worker is still busy.
        QObject::connect(&tick, &QTimer::timeout, [&] { progress.setValue(std::min(int(percent), 99)); });
        tick.start(100);
        worker->start();
        loop.exec();
        // finished is emitted just before the thread really ends; deleting a running QThread would
        // abort the program, and result is read only after this wait.
        worker->wait();
        delete worker;
        tick.stop();
        progress.reset();
        return {result.image, result.error, result.cancelled};
    }

    bool Settings(QWidget* parent) override
    {
        const QString device = ConfiguredScanner();
        QString error;
        const scanner::Choices choices = scanner::choices(device, &error);
        if (!error.isEmpty()) {
            ui::messageBox(error, "Scanner", ui::Buttons::Ok, ui::Icon::Warning);
            return false;
        }
        IniFile ini(SettingsPath());
        QDialog dialog(parent);
        dialog.setObjectName("fmScanSettings");
        dialog.setWindowTitle("Paramètres de capture - " + device);
        auto* form = new QFormLayout(&dialog);
        auto* mode = new QComboBox;
        mode->setObjectName("cbMode");
        mode->addItems(choices.modes);
        // A stored mode the device does not offer leaves the first entry selected, and OK then
        // saves that one.
        mode->setCurrentText(ini.readString("Scan", "Mode", "Color"));
        mode->setEnabled(!choices.modes.isEmpty());
        form->addRow("Mode", mode);
        auto* resolution = new QSpinBox;
        resolution->setObjectName("seResolution");
        resolution->setSuffix(" dpi");
        resolution->setRange(choices.minResolution, std::max(choices.minResolution, choices.maxResolution));
        // With nothing stored 150 is proposed, brought into the device's range: for 200..600 it
        // becomes 200.
        resolution->setValue(ini.readInteger("Scan", "Resolution", std::clamp(150, resolution->minimum(), resolution->maximum())));
        resolution->setEnabled(choices.maxResolution > 0);
        form->addRow("Résolution", resolution);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        form->addRow(buttons);
        // Without a screen the settings stay as they are, as an operator pressing OK would leave them.
        if (ui::hasScreen() && dialog.exec() != QDialog::Accepted)
            return false;
        // Without modes the box is empty, and its text must not replace the stored mode.
        if (!choices.modes.isEmpty())
            ini.writeString("Scan", "Mode", mode->currentText());
        if (choices.maxResolution > 0) {
            // A device with a list of resolutions takes the nearest one of it.
            const int asked = resolution->value();
            // For 100, 200, 300 and 250 asked, 200 replaces 100; 300 is just as near, and the
            // strict comparison keeps the earlier entry.
            int dpi = choices.resolutions.isEmpty() ? asked : choices.resolutions.first();
            for (int r : choices.resolutions)
                if (std::abs(r - asked) < std::abs(dpi - asked))
                    dpi = r;
            ini.writeInteger("Scan", "Resolution", dpi);
        }
        return true;
    }
};
} // namespace

std::unique_ptr<TScanSource> MakeSaneSource() { return std::make_unique<SaneSource>(); }

QString ConfiguredScanner() { return IniFile(SettingsPath()).readString("Scan", "Source").trimmed(); }

} // namespace norv::app
