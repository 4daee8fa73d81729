#pragma once
// The key filter of the parameter dialogs' edits: Enter moves to the next control, and only
// digits, '.', ',' and backspace reach the edit. An edit entered other than by the mouse has its
// value selected, so that typing replaces it.
#include <QObject>

class QLineEdit;

namespace norv::lib {

class ParamKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Filters the keys of the edit for as long as both live.
    static void Install(QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace norv::lib
