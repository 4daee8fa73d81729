#pragma once
// What a page of the main window offers the frame. The frame asks whether the page may be left,
// leaves it, enters the new one with what it knows of the current measurement, and tells the page
// when that measurement or the units changed. A page owns its controls and the forms docked on it,
// and can be built without the frame.
#include "pageswitches.h"

#include <QWidget>

class QVBoxLayout;

namespace norv::app {

class TToolPanel;
struct AnalysisControls;
struct TContext;

// What the frame hands the page it enters: the display switches' state and the current slot.
struct PageEntry {
    PageSwitchState switches; // `page`, `kind` and `variant` describe the entry
    bool slotLoaded = false;  // the current slot holds a measurement
    bool twoFeet = false;     // the analysis page shows both feet
};

class TPage : public QWidget {
    Q_OBJECT
public:
    // `name`: the tab sheet's name; `caption`: its tab's text.
    TPage(const char* name, const QString& caption, QWidget* parent = nullptr);

    // The program's context, handed once by whoever made the page, before it is first entered;
    // the page wires its commands then.
    void Attach(TContext& context);
    bool Attached() const { return context_ != nullptr; }

    // Asked only when nothing else keeps the page; false keeps it.
    virtual bool CanLeave() { return true; }
    // The page is being left (the change may still be refused).
    virtual void Leave() {}
    // The page became the active one.
    virtual void Enter(const PageEntry&) {}
    // The units of weight and height shown changed.
    virtual void UnitsChanged(const QString& /*weight*/, const QString& /*height*/) {}
    // The tool panel the commands repaint when what it shows changed (acquisition, analysis and
    // video pages); none by default.
    virtual TToolPanel* ToolPanel() const { return nullptr; }
    // A record of the page is being edited or an acquisition runs: the other pages wait.
    virtual bool Editing() const { return false; }
    // The new, modify and delete buttons follow the current rows (when nothing is being edited).
    virtual void UpdateRecordButtons() {}

    // The measurement display, told to every page: a recording of kind `kind` was loaded into the
    // current slot; the current slot is shown with page `view` current; the controls that follow
    // the current measurement were computed.
    virtual void MesureLoaded(char /*kind*/) {}
    virtual void MesureShown(int /*view*/) {}
    virtual void ControlsChanged(const AnalysisControls&) {}

protected:
    // Called once the context is there: the page connects its commands and what it listens to.
    virtual void ContextAttached() {}
    TContext& Ctx() const { return *context_; }

    // Tool panel on top, content below taking the rest.
    QVBoxLayout* Layout() const;
    // Puts a form under the page's tool panel.
    void Dock(QWidget* form);
    // Called last by each page: what the page leaves free stays below its content, so a page
    // without content keeps its tool panel at the top.
    void EndLayout();
    // Sets the page's own display switches in the library.
    static void SetSwitches(const std::vector<SwitchSetting>& switches);

private:
    TContext* context_ = nullptr;
};

} // namespace norv::app
