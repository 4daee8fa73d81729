#pragma once
// The shared yes/no question, asked through the platform's message box, which tests answer.
#include "app/core/theme.h"
#include "platform/ui/msgbox.h"

#include <QWidget>

namespace norv::app {

class TF_Confirm : public QWidget {
public:
    explicit TF_Confirm(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("F_Confirm");
        setWindowTitle("Confirmation...");
        ApplyFormStyle(this);
    }
    // Ok (1) or Cancel (2).
    int ShowModal(const QString& message)
    {
        return ui::messageBox(message, "Confirmation...", ui::Buttons::OkCancel, ui::Icon::Question) == ui::Ok
                   ? ui::Ok
                   : ui::Cancel;
    }
};

inline TF_Confirm* F_Confirm = nullptr;

// The shared question: true on Ok.
inline bool Confirmed(const QString& message)
{
    return (F_Confirm ? F_Confirm->ShowModal(message) : TF_Confirm().ShowModal(message)) == ui::Ok;
}

} // namespace norv::app
