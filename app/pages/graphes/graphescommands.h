#pragma once
// The graphs page's commands: the zone analyses opened from its zone button, the measurement
// titles of their windows, and the stabilograms handed to the coupled interpretation program.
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
    // The twelve-zone window with the sequence analysis lent to it, the animation stopped.
    void Pop12ZonesClick();
    // The ten-zone maxima window, the animation stopped.
    void Pop10ZonesClick();
    // The zone button: the fore/rear loads for the brand that has them, else the zone menu.
    void B_AnaZoneClick(QMenu* menu);
    // The stabilograms of the slots shown, in the coupled program's import folder; it starts then.
    void B_Graph_KelvClick();

private:
    TGraphesPage& page_;
    TContext& ctx_;
};

} // namespace norv::app
