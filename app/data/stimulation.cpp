/*
 * Turns a condition string into display text: the eyes message first, then the names of the
 * flagged stimulations, read from one row of the stimulation table.
 */
#include "app/data/stimulation.h"

#include "app/core/messages.h"
#include "app/data/datamodule.h"
#include "platform/db/table.h"

namespace norv::app {

QString StimulationText(const QString& situation, int stimulationKey, db::Table& stimulations)
{
    // Any other length gives an empty text before the table is touched.
    if (situation.size() != 7)
        return {};
    QString text = Msg(situation.left(1).toInt() != 0 ? 64927 : 64926);
    if (situation.mid(1).toInt() != 0) {
        text += '\r' + Msg(65034);
        if (!stimulations.locate("PK_STIMU", stimulationKey))
            stimulations.first();
        // Character i - 1 picks column Nom(i - 1): "0100100" adds Nom1 and Nom4.
        for (int i = 2; i <= 7; ++i)
            if (situation.at(i - 1) == '1')
                text += ' ' + stimulations.asString(QString("Nom%1").arg(i - 1));
    }
    stimulations.last();
    return text;
}

QString StimulationText(const QString& situation, int stimulationKey)
{
    if (!F_Data) {
        db::Table none;
        return StimulationText(situation, stimulationKey, none);
    }
    return StimulationText(situation, stimulationKey, F_Data->tStimu);
}

} // namespace norv::app
