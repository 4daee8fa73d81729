/*
 * Replaces characters in place and names time markers; marker 1 reads table entry 0, and the range
 * check precedes the lookup.
 */
#include "textutils.h"

#include "library/base/datamodule.h"

namespace norv::engine {

void ReplaceChar(QString& text, QChar from, QChar to) { text.replace(from, to); }

QString MarkerName(int marker)
{
    static const char* const kNames[4] = {"T1", "T2", "T3", "T4"};
    return marker >= 1 && marker <= 4 ? lib::Tr(QString::fromLatin1(kNames[marker - 1])) : QString();
}

} // namespace norv::engine
