#pragma once
// The appointment agenda. Created once at start-up; its own issue builds it.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmAgenda : public QWidget {
public:
    explicit TfmAgenda(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmAgenda");
        ApplyFormStyle(this);
    }
    // Opens (1) or closes (0) the appointments table, rebuilding the grid on opening.
    void OpenAgenda(int) {}
    // Lays the grid out again and reloads the appointments.
    void BuildGrid(int) {}
};

inline TfmAgenda* fmAgenda = nullptr;

} // namespace norv::app
