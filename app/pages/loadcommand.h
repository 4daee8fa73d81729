#pragma once
// The load command that the record, acquisition and comparison pages share: their load buttons
// ask for it through the notifier (`loadAsked`). It opens the load dialog and carries out what was
// chosen there: a patient or an examination shows its page, a measurement loads into the slots and
// shows the analysis page (in place on the comparison and video pages).
#include <QObject>
#include <QPointer>

namespace norv::app {

class TfmLoad;
struct TContext;

class TLoadCommand : public QObject {
    Q_OBJECT
public:
    explicit TLoadCommand(TContext& context, QObject* parent = nullptr);

    // The load dialog, made after the frame; without it the command does nothing.
    QPointer<TfmLoad> Dialog;

    void B_LoadClick();
    // Loads the measurement row the table stands on; a coupled one becomes the first of its series.
    void LoadLocatedMesure();

private:
    TContext& ctx_;
};

} // namespace norv::app
