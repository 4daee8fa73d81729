/*
 * Completes the last line of the drift log: CompleteDriftLog cuts the line out, DriftLine extends
 * it, and the earlier text is written back with the same line ends.
 */
#include "app/core/driftlog.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>

namespace norv::app {

QString DriftLine(const QString& last, const DriftFacts& f)
{
    return QString("%1;%2;%3;%4;;%5;%6;%7;%8")
        .arg(last)
        .arg(f.weightWarning ? 1 : 0)
        .arg(f.plateLoaded ? 1 : 0)
        .arg(f.mesureKey)
        .arg(f.patientKey)
        .arg(f.time)
        .arg(f.patientWeight)
        .arg(int(std::lround(f.measuredWeight)));
}

bool CompleteDriftLog(const QString& path, const DriftFacts& facts)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = in.readAll();
    in.close();
    const QByteArray eol = text.contains("\r\n") ? "\r\n" : "\n";
    const bool endsWithEol = text.endsWith(eol);
    // The closing line end is set aside so that lastIndexOf finds the one before the last line:
    // "A\nB\n" becomes "A\nB", and the line starts at 2. A single line starts at 0.
    if (endsWithEol)
        text.chop(eol.size());
    if (text.isEmpty())
        return false;
    const qsizetype cut = text.lastIndexOf(eol);
    const qsizetype start = cut < 0 ? 0 : cut + eol.size();
    const QString last = QString::fromLatin1(text.mid(start));
    text = text.left(start) + DriftLine(last, facts).toLatin1();
    if (endsWithEol)
        text += eol;
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.commit();
}

} // namespace norv::app
