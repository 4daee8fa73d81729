#pragma once
// Helpers shared by the tests.
#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace norv::test {

// Runs the event loop until `done` holds or the deadline passes; returns `done()`.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000);

// Writes a text file (parent folders created).
void writeFile(const QString& path, const QByteArray& content);
QByteArray readFile(const QString& path);

// A fixture file under tests/fixtures.
QString fixture(const QString& name);

} // namespace norv::test
