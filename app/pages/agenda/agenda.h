#pragma once
// The appointment agenda. Owned by its page; a stand-in that shows nothing.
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
    // Rebuilds its practitioners (at most four) from the agenda settings.
    void LoadUsers() {}
};


} // namespace norv::app
