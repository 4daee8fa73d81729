#pragma once
// The login window that guards the start of the program. Until users are built, no login is
// required: it lets the start go on.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmLogin : public QWidget {
public:
    explicit TfmLogin(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmLogin");
        setWindowTitle("Droits d'accès");
        ApplyFormStyle(this);
    }
    // 1 when a user is logged in.
    int ShowModal(int) { return 1; }
};

inline TfmLogin* fmLogin = nullptr;

} // namespace norv::app
