#pragma once
// What loading a measurement reads and completes in the data module's current rows.
#include <QString>
#include <functional>

namespace norv::app {

struct MesureRow;
class TF_Data;
class TMesures;

// Asks the user for a text; empty when nothing was entered.
using AskText = std::function<QString(const QString& prompt)>;

// A coupled measurement needs the patient's height: the series' own, else the examination's, else
// the patient's, else asked. The height found is written to the series, and to the examination
// and the patient where they have none; the recording takes the examination's weight when they
// differ. False, after telling the user, when no height could be had.
bool CompleteCoupledHeight(const AskText& ask);
// The plain input box of the program.
QString AskWithInputBox(const QString& prompt);
// The data module's current measurement, examination, patient and series.
MesureRow CurrentMesureRow();
// A slot's title line: its patient, examination date and time once past the record pages, else the
// current patient's name (empty without a data module).
QString MesureTitle(const TMesures* mesures, const TF_Data* data, int slot);

} // namespace norv::app
