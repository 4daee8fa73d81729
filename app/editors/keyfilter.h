#pragma once
// Typed characters an edit accepts: keys that type anything else are dropped. Keys that type nothing
// (arrows, Tab) pass.
class QWidget;
class QChar;

namespace norv::app {

enum class KeyFilter {
    Decimal,       // digits, the full stop and the locale's decimal separator
    SignedDecimal, // the same and the minus sign
};

bool KeyAccepted(KeyFilter filter, QChar c);
void InstallKeyFilter(QWidget* edit, KeyFilter filter);

} // namespace norv::app
