/*
 * Runs outside programs through QProcess, either waiting for their output or detached from this
 * process.
 */
#include "process.h"

#include <QProcess>

namespace norv::os {

ProcessOutput SystemProcessRunner::run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    ProcessOutput result;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(timeoutMs))
        return result;
    result.started = true;
    // At the deadline the program is killed and given a second to end, so that what it wrote until
    // then can still be collected below.
    if (!process.waitForFinished(timeoutMs)) {
        result.timedOut = true;
        process.kill();
        process.waitForFinished(1000);
    }
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    // A program that timed out or crashed reports -1, which succeeded() cannot mistake for an exit
    // code of 0.
    if (!result.timedOut)
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

bool SystemProcessRunner::start(const QString& program, const QStringList& arguments)
{
    // Detached: the child outlives nothing of ours and leaves no zombie behind.
    return QProcess::startDetached(program, arguments);
}

} // namespace norv::os
