#pragma once
// The splash window shown while the program starts, with its progress gauge; later the about box.
#include <QWidget>

class QLabel;
class QProgressBar;

namespace norv::app {

class TF_About : public QWidget {
    Q_OBJECT
public:
    // Sets the theme (InitTheme) before styling itself.
    explicit TF_About(QWidget* parent = nullptr);

    // Adds to the gauge (0 to 100) and repaints at once, the start-up being busy.
    void Step(int amount);
    int Progress() const;

    QProgressBar* pBar = nullptr;
    QLabel* labWait = nullptr;
    QLabel* labVersion = nullptr;
};

inline TF_About* F_About = nullptr;

} // namespace norv::app
