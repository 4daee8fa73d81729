#pragma once
// Starting outside programs. A program is always given its arguments as a list and never goes
// through a shell, so that a value read from a settings file stays one argument whatever it holds.
// The callers hold a ProcessRunner so that tests can put a fake in place of the real programs.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace norv::os {

struct ProcessOutput {
    bool started = false;   // the program could be started
    bool timedOut = false;  // it was stopped at the deadline
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;

    bool succeeded() const { return started && !timedOut && exitCode == 0; }
};

class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    // Runs the program and waits for it at most timeoutMs; a program still running then is killed.
    virtual ProcessOutput run(const QString& program, const QStringList& arguments, int timeoutMs) = 0;
    // Starts the program and returns at once; false when it could not be started.
    virtual bool start(const QString& program, const QStringList& arguments) = 0;
};

// Runs real programs (found through PATH when the name has no folder).
class SystemProcessRunner final : public ProcessRunner {
public:
    ProcessOutput run(const QString& program, const QStringList& arguments, int timeoutMs) override;
    bool start(const QString& program, const QStringList& arguments) override;
};

} // namespace norv::os
