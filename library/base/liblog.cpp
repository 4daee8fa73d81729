#include "liblog.h"

#include "globals.h"
#include "platform/log/linelog.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QLoggingCategory>
#include <stdexcept>

namespace norv::lib {

namespace {
Q_LOGGING_CATEGORY(lcDebug, "norvbox.debug")

LineLog& logFile()
{
    static LineLog log;
    return log;
}
} // namespace

void RecreateLogFile()
{
    logFile().setPath(os::join(gDataPath, kLogFileName));
    logFile().recreate(kLogFirstLine);
}

void LogLine(const QString& text) { logFile().append(text); }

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
