#pragma once
// Folders the original took from the executable's location, the registry and the shell.
#include <QString>

namespace norv::os {

// The program folder: $NORV_HOME when set, else the folder of the running executable. Always ends
// with '/'.
QString appDir();
// Joins a folder and a name with exactly one '/'.
QString join(const QString& dir, const QString& name);
// The user's documents folder (XDG).
QString documentsDir();
// The short date format of the user's locale, in Qt notation.
QString shortDateFormat();
// The user's decimal separator.
QChar decimalSeparator();
// Formats a value as "%f" with two decimals and the user's decimal separator.
QString formatFloat2(double value);

} // namespace norv::os
