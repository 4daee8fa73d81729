/*
 * Works on a text file that is opened and closed within each call, so no handle stays open between
 * lines. One mutex guards the path and the file work alike.
 */
#include "linelog.h"

#include <QFile>

namespace norv {

LineLog::LineLog(QString path) : path_(std::move(path)) {}

void LineLog::setPath(const QString& path)
{
    std::lock_guard lock(mutex_);
    path_ = path;
}

QString LineLog::path() const
{
    std::lock_guard lock(mutex_);
    return path_;
}

bool LineLog::recreate(const QString& firstLine)
{
    std::lock_guard lock(mutex_);
    QFile f(path_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(firstLine.toUtf8() + "\n");
    return true;
}

void LineLog::append(const QString& line)
{
    std::lock_guard lock(mutex_);
    // Opening for append would create a missing file, so its existence is tested first, under the
    // lock that also covers the write.
    if (path_.isEmpty() || !QFile::exists(path_))
        return;
    QFile f(path_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    f.write(line.toUtf8() + "\n");
}

} // namespace norv
