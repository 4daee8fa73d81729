#pragma once
// Whole export files: built in memory, written beside their name and renamed into place, so that
// a failure leaves the previous file (or nothing) behind.
#include <QByteArray>
#include <QString>

namespace norv::engine {

// A file error of an export.
constexpr int kExportFileError = -5;

// False when the folder is missing or the file cannot be written. `ownerOnly` files (those that
// carry a patient's identity) are readable by their owner only.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, bool ownerOnly = false);

// The "link" folder of the program's data folder, made when missing; empty when it cannot be.
QString LinkFolder();

// Text lines of the export files end as the receiving programs read them.
constexpr const char* kLineEnd = "\r\n";

} // namespace norv::engine
