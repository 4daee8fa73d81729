#pragma once
// The stabilogram files for an outside posturology program: "Patient.ini" describing the patient,
// the practitioner and each shown posturology measurement, and one file of X/Y samples per
// measurement.
#include <QString>
#include <functional>

namespace norv::app {

class TF_Data;
class TMesures;

// Writes into `folder` for the slots `shown` says, with the reference base `base`; the base name
// of the description ("Patient"), or empty (with `error`) when a file could not be written.
QString ExportStabilograms(const QString& folder, const TMesures& mesures, TF_Data& data,
                           const std::function<bool(int slot)>& shown, int base, QString* error = nullptr);

} // namespace norv::app
