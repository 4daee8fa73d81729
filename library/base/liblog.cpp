/*
 * Writes the library's log and debugger lines, and can put off creating the log file until a line
 * needs it. DeferLogFile keeps the opening lines and raises a flag; the next LogLine or
 * RecreateLogFile creates the file and writes them first, while ForgetDeferredLog drops them.
 */
#include "liblog.h"

#include "globals.h"
#include "platform/log/linelog.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QLoggingCategory>
#include <atomic>
#include <mutex>
#include <utility>
#include <stdexcept>

namespace norv::lib {

namespace {
Q_LOGGING_CATEGORY(lcDebug, "norvbox.debug")

LineLog& logFile()
{
    static LineLog log;
    return log;
}

// The log's recreation waiting for its first line, and the lines that open it.
struct Deferred {
    std::mutex mutex;
    std::atomic<bool> pending{false};
    QStringList lines;
};
Deferred& deferred()
{
    static Deferred d;
    return d;
}

// The caller must hold d.mutex. The path is built here, so gDataPath counts as it is now, not as
// it was at the deferral.
void recreateLocked(Deferred& d)
{
    d.pending = false;
    logFile().setPath(os::join(gDataPath, kLogFileName));
    logFile().recreate(kLogFirstLine);
    // The exchange empties the kept list, so a later recreation does not write these lines again.
    for (const QString& line : std::exchange(d.lines, {}))
        logFile().append(line);
}
} // namespace

void RecreateLogFile()
{
    Deferred& d = deferred();
    std::lock_guard lock(d.mutex);
    recreateLocked(d);
}

void DeferLogFile(const QStringList& firstLines)
{
    Deferred& d = deferred();
    std::lock_guard lock(d.mutex);
    logFile().setPath({});
    d.lines = firstLines;
    d.pending = true;
}

void ForgetDeferredLog()
{
    Deferred& d = deferred();
    std::lock_guard lock(d.mutex);
    d.pending = false;
    d.lines.clear();
}

void LogLine(const QString& text)
{
    if (Deferred& d = deferred(); d.pending) {
        std::lock_guard lock(d.mutex);
        // Checked again under the lock: another thread may have recreated the file meanwhile, and
        // doing it twice would wipe lines already logged.
        if (d.pending)
            recreateLocked(d);
    }
    logFile().append(text);
}

void DebugOut(const QString& text) { qCDebug(lcDebug).noquote() << text; }

void DebugTrace(const QString& text) { qCDebug(lcDebug).noquote() << text; }

void DebugTraceToFile(const QString& text)
{
    static LineLog trace;
    trace.setPath(QDir::current().filePath("test.txt"));
    trace.append(text);
}

int ParseIntPart(const QString& text)
{
    // A comma takes precedence over a dot: "1.234,5" is cut to "1.234", which is no integer and
    // throws, as does ",5" with its empty head.
    int cut = text.indexOf(',');
    if (cut < 0)
        cut = text.indexOf('.');
    const QString head = cut < 0 ? text : text.left(cut);
    bool ok = false;
    const int v = head.trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument(QString("'%1' n'est pas un entier valide").arg(text).toStdString());
    return v;
}

} // namespace norv::lib
