#pragma once
// The graphs page's commands: the zone analyses opened from its zone button and the measurement
// titles of their windows.
#include <QObject>

class QAction;
class QMenu;

namespace norv::app {

class TGraphesPage;
struct TContext;

class TGraphesCommands : public QObject {
    Q_OBJECT
public:
    TGraphesCommands(TGraphesPage& page, TContext& context);

    // The frame's zone analyses menu, which the page's zone button opens: the seven-zone entry is
    // put before `before`, and returned.
    QAction* AddZoneMenu(QMenu* menu, QAction* before);
    // The seven-zone analysis of the current slot, the animation stopped.
    void Pop7ZonesClick();

private:
    TGraphesPage& page_;
    TContext& ctx_;
};

} // namespace norv::app
