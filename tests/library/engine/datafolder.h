#pragma once
// A temporary program folder for the library's data files, for the time of one test.
#include "library/base/globals.h"

#include <QTemporaryDir>

namespace norv::test {

class ScopedDataFolder {
public:
    ScopedDataFolder() { lib::gDataPath = dir_.path() + '/'; }
    ~ScopedDataFolder() { lib::gDataPath = saved_; }
    ScopedDataFolder(const ScopedDataFolder&) = delete;
    ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

    bool isValid() const { return dir_.isValid(); }
    QString path(const QString& name) const { return dir_.path() + '/' + name; }

private:
    QString saved_ = lib::gDataPath;
    QTemporaryDir dir_;
};

} // namespace norv::test
