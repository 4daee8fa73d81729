#pragma once
// The figures of a coupled measurement added to the last line of the library's drift log. The log
// names the patient by key only, and is rewritten whole into place so that a failure leaves the
// former file.
#include <QString>

namespace norv::app {

struct DriftFacts {
    bool weightWarning = false;
    bool plateLoaded = false;
    int mesureKey = 0;
    int patientKey = 0;
    QString time;        // the measurement's `Heure` as text
    int patientWeight = 0;
    float measuredWeight = 0.0f;
};

// The last line with the facts appended ("L;w;p;mes;;pat;time;weight;measured", the name left
// empty).
QString DriftLine(const QString& last, const DriftFacts& facts);
// Rewrites the log at `path` with its last line completed; false when it is missing, empty or
// could not be written.
bool CompleteDriftLog(const QString& path, const DriftFacts& facts);

} // namespace norv::app
