/*
 * Answers questions about folders and the user's locale, reading the environment or Qt afresh on
 * each call and keeping nothing between calls.
 */
#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

namespace norv::os {

QString appDir()
{
    QString dir = qEnvironmentVariable("NORV_HOME");
    if (dir.isEmpty()) {
        // applicationDirPath needs the application object. Before it exists, the /proc link gives
        // the executable's path, and section drops its last part: /opt/norv/bin/norv becomes
        // /opt/norv/bin.
        if (QCoreApplication::instance())
            dir = QCoreApplication::applicationDirPath();
        else
            dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
    }
    dir = QDir::cleanPath(QDir(dir).absolutePath());
    // cleanPath strips a trailing slash except from the root, which must not get a second one.
    if (!dir.endsWith('/'))
        dir += '/';
    return dir;
}

QString join(const QString& dir, const QString& name)
{
    if (dir.isEmpty())
        return name;
    QString d = dir;
    QString n = name;
    while (d.endsWith('/') && d.size() > 1)
        d.chop(1);
    while (n.startsWith('/'))
        n.remove(0, 1);
    return d + '/' + n;
}

QString documentsDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString shortDateFormat()
{
    // Two-digit years would not read back into the same century.
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    // Turns dd/MM/yy into dd/MM/yyyy; without the test, a format with yyyy would have each half
    // doubled.
    if (!f.contains("yyyy"))
        f.replace("yy", "yyyy");
    return f;
}

QChar decimalSeparator()
{
    const QString s = QLocale().decimalPoint();
    return s.isEmpty() ? QChar('.') : s.at(0);
}

QString formatFloat2(double value)
{
    QString s = QString::number(value, 'f', 2);
    // QString::number writes a point whatever the locale, so that is the character to replace: 2.5
    // becomes 2,50 under a French locale.
    return s.replace('.', decimalSeparator());
}

} // namespace norv::os
