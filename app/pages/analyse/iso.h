#pragma once
// The iso-level window: a small tool window beside the analysis drawing while the iso-pressure view
// is chosen. Its three levels go to every loaded slot at each change and, when it closes after a
// change, become the library's defaults. Created once at start-up.
#include "app/pages/analyse/isolevels.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

class QLineEdit;
class QPushButton;

namespace norv::app {

class TMesures;

// The colours of the three iso zones, on screen or in print, as the drawing uses them.
std::array<QColor, 3> IsoColours(bool print);

// Where the window goes: at the lower corner of the window it serves on that edge, within the screen.
QPoint IsoPlace(const QRect& owner, const QRect& screen, const QSize& frame, Qt::Edge edge = Qt::LeftEdge);

class TF_Iso : public QWidget {
public:
    explicit TF_Iso(QWidget* parent = nullptr);

    // The loaded measurements the levels belong to; their current slot's levels become this window's.
    void Attach(TMesures* mesures);

    std::array<QLineEdit*, 3> eIso{};
    // Runs after the window closed (the main window repaints its page).
    std::function<void()> OnClosed;
    // The window it stands in when no modal window is open.
    QPointer<QWidget> Home;
    QPushButton* btnDefault = nullptr;
    const IsoLevels& Levels() const { return levels_; }
    bool Modified() const { return modified_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void editChanged(int edit);
    void btnDefaultClick();
    void apply();
    void place();
    void showLevels();
    void store();

    TMesures* mesures_ = nullptr;
    IsoLevels levels_;
    bool loaded_ = false;
    bool modified_ = false;
};

inline TF_Iso* F_Iso = nullptr;

} // namespace norv::app
