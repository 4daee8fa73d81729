/*
 * Loads the measurement table's current row into one of four slots and keeps tables, view and
 * pages in step with the slot shown. Load picks the slot by kind and page, resizes the views when
 * needed, announces the recording and ends in Show. Show also runs alone when another slot becomes
 * current; it then moves the tables to that slot's rows.
 */
#include "app/pages/mesuredisplay.h"

#include "app/core/context.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/core/notifier.h"
#include "app/core/pageindex.h"
#include "app/data/datamodule.h"
#include "app/data/mesurerow.h"

#include <algorithm>

namespace norv::app {

TMesureDisplay::TMesureDisplay(TContext& context, QObject* parent) : QObject(parent), ctx_(context)
{
    if (TNotifier* n = ctx_.Notifier) {
        connect(n, &TNotifier::loadCurrentMesureAsked, this, [this](int count) { Load(std::uint8_t(count)); });
        connect(n, &TNotifier::showCurrentMesure, this, &TMesureDisplay::Show);
    }
}

void TMesureDisplay::Load(std::uint8_t count)
{
    if (!ctx_.Mesures || !ctx_.Data)
        return;
    TMesures& m = *ctx_.Mesures;
    db::Table& mes = ctx_.Data->tMes;
    ctx_.Display.PanX = ctx_.Display.PanY = 0;
    ctx_.Display.ZoomFactor = 1.0f;

    const bool compare = m.CurView == PageCompare;
    const QString type = mes.isEmpty() ? QString() : mes.asString("Type");
    if (type != "C") {
        if (compare) {
            // FirstFreeSlot answers 0 when every slot is taken; slot 4 is then the one reused.
            const int free = m.FirstFreeSlot();
            m.SetCurSlot(free != 0 ? free : 4);
        } else {
            for (int slot = 1; slot <= 4; ++slot)
                m.UnloadSlot(slot);
        }
        // A dynamic measurement is shown from the first slot of its pair, both feet beside each other,
        // whatever slot it was asked in.
        if (!mes.isEmpty() && m.LoadMesure(m.CurSlot, mes.asInteger("FK_Dat"), CurrentMesureRow()) == TMesures::Loaded &&
            m.Slots[size_t(m.CurSlot)].TypeMes == 'D' && m.CurSlot % 2 == 0)
            m.SetCurSlot(m.CurSlot - 1);
    } else if (compare) {
        // The next recording goes beside the current one; from slot 4 there is no further slot, so
        // 4 is loaded again.
        if (m.IsLoaded(m.CurSlot) && m.CurSlot < 4)
            m.SetCurSlot(m.CurSlot + 1);
        m.LoadMesure(m.CurSlot, mes.asInteger("FK_Dat"), CurrentMesureRow());
    } else {
        // The i-th pending measurement goes to the first free slot after the one before it.
        int from = 1;
        for (int i = 1; i <= std::min<int>(count, 4); ++i) {
            const int slot = m.FirstFreeSlot(from);
            if (slot == 0)
                break;
            // A pending row that is not found uses up no slot, since `from` stays as it was.
            if (!mes.locate("PK_Mes", m.Pending[size_t(i)].Mes))
                continue;
            if (m.LoadMesure(slot, mes.asInteger("FK_Dat"), CurrentMesureRow()) == TMesures::Loaded)
                m.SetCurSlot(slot);
            // Moves on even after a failed load: with all slots free, if the second measurement
            // fails in slot 2, the third goes to slot 3.
            from = slot + 1;
        }
    }

    const auto s = size_t(m.CurSlot);
    const char kind = m.Slots[s].TypeMes;
    // The size test comes before the kind, so a recording of that size gets layout 1 even when its
    // kind is 'T'.
    const int layout = m.Slots[s].Handle != 0 && ctx_.Lib().Size(m.Slots[s].Handle) == 8192 ? 1 : kind == 'T' ? 2 : 0;
    if (kind != m.LastType || layout != m.LastLayout)
        m.ResizeViews(layout != m.LastLayout);
    // Stored only after the comparison above, which needs the previous kind and layout.
    m.LastType = kind;
    m.LastLayout = std::int16_t(layout);

    if (ctx_.Notifier)
        emit ctx_.Notifier->mesureLoaded(kind);
    Show();
    m.Redraw(m.CurView);
}

void TMesureDisplay::Show()
{
    if (!ctx_.Mesures)
        return;
    TMesures& m = *ctx_.Mesures;
    const auto s = size_t(m.CurSlot);
    // The tables are moved only when they stand on another measurement than the slot's.
    if (TF_Data* data = ctx_.Data;
        data && m.IsLoaded(m.CurSlot) && (data->tMes.isEmpty() || data->tMes.asInteger("PK_Mes") != m.Slots[s].PkMes)) {
        data->tPat.locate("PK_PAT", m.Slots[s].PkPat);
        data->tExa.locate("PK_Exa", m.Slots[s].PkExa);
        data->tMes.locate("PK_Mes", m.Slots[s].PkMes);
    }
    // The analysis page keeps its pan and zoom when only the slot changes; a new load has reset
    // them already.
    if (m.CurView != PageDetail) {
        ctx_.Display.PanX = ctx_.Display.PanY = 0;
        ctx_.Display.ZoomFactor = 1.0f;
    }
    if (TNotifier* n = ctx_.Notifier) {
        emit n->redrawAsked();
        emit n->mesureShown(m.CurView);
        emit n->measurementControlsAsked();
    }
}

} // namespace norv::app
