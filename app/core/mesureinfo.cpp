/*
 * Builds the text that describes a slot, from the fields the slot already holds, without asking
 * the library. The kind's name comes from the message catalogue and so follows the interface
 * language.
 */
#include "app/core/mesureinfo.h"

#include "app/core/messages.h"
#include "app/core/mesures.h"

#include <QLocale>

namespace norv::app {

void TypeMesureName(char kind, QString& text)
{
    switch (kind) {
    case 'S': text = Msg(65008); break;
    case 'D': text = Msg(65009); break;
    case 'P': text = Msg(65010); break;
    case 'C': text = Msg(65011); break;
    case 'T': text = Msg(65012); break;
    default: break;
    }
}

QString DurationSeconds(int milliseconds)
{
    // Dividing by 1000.0 keeps the fraction: 1500 gives 1.5, written with the default locale's
    // decimal sign.
    return QLocale().toString(milliseconds / 1000.0, 'g', QLocale::FloatingPointShortest);
}

QString MesureInfoText(const TMesures& m, int slot)
{
    if (slot < 1 || slot > 4)
        return {};
    const auto s = std::size_t(slot);
    const QChar cr(13);
    // Stays empty for a letter without a name, which leaves the first line blank.
    QString kindName;
    TypeMesureName(m.Slots[s].TypeMes, kindName);
    QString text = kindName + cr + m.Slots[s].PatName + cr + m.Slots[s].ExamDate + cr + m.Slots[s].MesTime;
    if (m.Slots[s].TypeMes != 'S')
        text += " - " + DurationSeconds(m.Slots[s].Duration) + "s - " + QString::number(m.Slots[s].Frequency) + "Hz" + cr +
                m.Slots[s].CondText;
    return text + cr + m.Slots[s].MesNote;
}

} // namespace norv::app
