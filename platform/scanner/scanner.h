#pragma once
// Flat-bed scanners through SANE. The devices are those of the SANE configuration in force
// (SANE_CONFIG_DIR chooses a private one); a scan is one picture, read in the calling thread, that
// a flag set from another thread cancels between reads. One SANE session at a time per process.
#include <QImage>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace norv::scanner {

struct Device {
    QString name;  // what opens it, as "test:0"
    QString label; // vendor and model, for a list
};

// The devices found; local ones only, so that no network is searched. `error` tells why none.
QList<Device> devices(QString* error = nullptr);

// What can be chosen on a device before a scan.
struct Choices {
    QStringList modes;            // "Color", "Gray", ...; empty when the device has no choice
    int minResolution = 0, maxResolution = 0; // dots per inch; 0 when not settable
    QList<int> resolutions;       // the allowed values when the device lists them
};
Choices choices(const QString& device, QString* error = nullptr);

struct Settings {
    QString mode;       // empty: the device's own
    int resolution = 0; // 0: the device's own
};

struct Result {
    QImage image;     // null when nothing came
    QString error;    // in French, for the user
    bool cancelled = false;
};

// Scans one picture. `progress` gets 0..100 when the device knows its length.
Result scan(const QString& device, const Settings& settings, const std::atomic<bool>& cancel,
            const std::function<void(int)>& progress = {});

} // namespace norv::scanner
