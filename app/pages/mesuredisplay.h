#pragma once
// The measurement display that every page follows: the row the measurement table stands on is
// loaded into the slots (`loadCurrentMesureAsked`), and the current slot is shown
// (`showCurrentMesure`). It locates the rows of the slot shown and tells the pages, in order,
// through the notifier: `mesureLoaded`, `mesureShown`, then `measurementControlsAsked`, which the
// analysis page answers with `analysisControlsChanged`.
#include <QObject>
#include <cstdint>

namespace norv::app {

struct TContext;

class TMesureDisplay : public QObject {
    Q_OBJECT
public:
    explicit TMesureDisplay(TContext& context, QObject* parent = nullptr);

    // `count`: the pending measurements of a coupled series, loaded one per free slot.
    void Load(std::uint8_t count);
    void Show();

private:
    TContext& ctx_;
};

} // namespace norv::app
