#pragma once
// Where the scanner window's pictures come from: a scanner device (through SANE), chosen in the
// settings ([Scan] "Source"), with its capture settings ([Scan] "Mode", "Resolution").
#include <QImage>
#include <QString>
#include <memory>

class QWidget;

namespace norv::app {

struct TScanPicture {
    QImage image;   // null when nothing came
    QString error;  // why, in French; empty after a cancel
    bool cancelled = false;
};

class TScanSource {
public:
    virtual ~TScanSource() = default;
    // A device is configured.
    virtual bool Ready() const = 0;
    // Scans one picture; long work shows its progress and can be cancelled.
    virtual TScanPicture Acquire(QWidget* parent) = 0;
    // The device's own capture settings; false when cancelled or not available.
    virtual bool Settings(QWidget* parent) = 0;
};

// The configured SANE device of the settings file.
std::unique_ptr<TScanSource> MakeSaneSource();

// The device named in the settings, empty when none.
QString ConfiguredScanner();

} // namespace norv::app
