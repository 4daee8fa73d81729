/*
 * Composes the text block that identifies a measurement, its parts separated by carriage returns;
 * slots outside 1 to 4 give an empty string.
 */
#include "app/pages/comparaison/mesureinfo.h"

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
    // An unknown kind leaves the caller's text as it was.
    default: break;
    }
}

QString DurationSeconds(int milliseconds)
{
    // Shortest form in the user's locale: 1500 ms gives 1.5 or 1,5.
    return QLocale().toString(milliseconds / 1000.0, 'g', QLocale::FloatingPointShortest);
}

QString MesureInfoText(const TMesures& m, int slot)
{
    if (slot < 1 || slot > 4)
        return {};
    const auto s = std::size_t(slot);
    const QChar cr(13);
    QString kindName;
    TypeMesureName(m.TypeMes[s], kindName);
    QString text = kindName + cr + m.PatName[s] + cr + m.ExamDate[s] + cr + m.MesTime[s];
    // Kind 'S' has no duration, frequency or condition line.
    if (m.TypeMes[s] != 'S')
        text += " - " + DurationSeconds(m.Duration[s]) + "s - " + QString::number(m.Frequency[s]) + "Hz" + cr +
                m.CondText[s];
    return text + cr + m.MesNote[s];
}

} // namespace norv::app
