#pragma once
// The outgoing records of the coupling: what this program created, modified or deleted, for the
// practice programs to read.
#include <QByteArray>
#include <QString>

namespace norv::db {
class Table;
}

namespace norv::app {

// The record of the patient table's current row under `command` ("A", "M" or "S").
QByteArray ExchangeRecord(char command, const db::Table& patient);
// Appends a record to the file, made when missing; false when it cannot be written.
bool AppendExchangeRecord(const QString& path, const QByteArray& record);
// With the companion program coupled: the patient's record to its exchange file, and the message
// that tells it; a file that cannot be written is told.
void NotifyCompanion(char command, const db::Table& patient);
// A record taken earlier (a deleted patient's) to the companion's exchange file, and the message.
void SendToCompanion(const QByteArray& record);

} // namespace norv::app
