#pragma once
// A program folder for the library: its settings file, a practice database under the alias
// "ZRDATA" in its DATA folder, and every message box answered and recorded.
#include "platform/ui/msgbox.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace norv::test {

class LibraryFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes NORVBOX.INI in the program folder.
    void writeSettings(const QByteArray& text);
    // Adds a plate catalogue row.
    void addPlate(int id, const QString& name, int nbX, int nbY, double dimX = 8.0, double dimY = 8.0);
    QString folder() const;
    QString dataFolder() const;
    QString log() const;
    int init(int options = 3);

    QTemporaryDir dir_;
    QStringList boxes_;       // texts of the message boxes shown
    int boxAnswer_ = ui::Ok;  // the answer given to them
    std::unique_ptr<ui::ScopedAnswerer> answerer_;
};

} // namespace norv::test
