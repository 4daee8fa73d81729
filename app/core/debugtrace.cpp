/*
 * Writes the text to Qt's debug stream without added quotes.
 */
#include "app/core/debugtrace.h"

#include <QDebug>

namespace norv::app {

void DebugTrace(const QString& text) { qDebug().noquote() << text; }

} // namespace norv::app
