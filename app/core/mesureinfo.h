#pragma once
// What identifies a loaded measurement in its comparison window and in the printed headers.
#include <QString>

namespace norv::app {

class TMesures;

// The kind's display name; any other letter leaves `text` as it was.
void TypeMesureName(char kind, QString& text);

// The text block of a slot: kind, patient, date, time, then (but for static measurements) the
// duration, frequency and condition, then the note; lines end with a carriage return.
QString MesureInfoText(const TMesures& mesures, int slot);

// Seconds of a duration in ms, written as short as it reads back.
QString DurationSeconds(int milliseconds);

} // namespace norv::app
