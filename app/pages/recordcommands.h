#pragma once
// What the record commands of the patient, examination and acquisition pages share: a failure
// inside a command is shown with its message and ends the command; the measurements of outside
// programs are visible for the time of a deletion; a key held by a loaded measurement; a record's
// print button.
#include "app/core/mesures.h"
#include "app/reports/print.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QToolButton>
#include <algorithm>
#include <exception>
#include <functional>

namespace norv::app {

template <class F>
void Guarded(F&& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        ui::messageBox(QString::fromUtf8(e.what()), QCoreApplication::applicationName());
    }
}

// The measurements of outside programs are visible for the time of one operation, whatever way it
// ends.
class MeasuresUnfiltered {
public:
    explicit MeasuresUnfiltered(db::Table& t) : table_(t), was_(t.filtered()) { table_.setFiltered(false); }
    ~MeasuresUnfiltered() { table_.setFiltered(was_); }
    MeasuresUnfiltered(const MeasuresUnfiltered&) = delete;
    MeasuresUnfiltered& operator=(const MeasuresUnfiltered&) = delete;

private:
    db::Table& table_;
    bool was_;
};

inline bool HeldInSlot(const TMesures& m, std::int32_t TMesures::TSlot::*field, int key)
{
    return std::any_of(m.Slots.begin() + 1, m.Slots.end(), [&](const TMesures::TSlot& s) { return s.*field == key; });
}

// A record page's print button: fills `report` when `ready`, then previews or prints it; the button
// waits meanwhile.
inline void ConnectRecordPrint(QToolButton* button, const char* report, std::function<void(Report&)> fill,
                               std::function<bool()> ready)
{
    QObject::connect(button, &QToolButton::clicked, button, [button, report, fill, ready] {
        if (!F_Print || !ready())
            return;
        button->setEnabled(false);
        F_Print->PrintRecord(report, fill);
        button->setEnabled(true);
    });
}

} // namespace norv::app
