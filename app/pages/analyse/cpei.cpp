/*
 * Sorts a CPEI value into one of five classes by four bounds that depend on sex, and gives each
 * class its name, colour and hint. The classifier and the hint read the same bounds table, so a
 * changed bound shows in both.
 */
#include "app/pages/analyse/cpei.h"

#include "app/core/messages.h"

#include <QLocale>

namespace norv::app {

namespace {
constexpr std::array<int, 4> kMen{-2530, 1020, 2340, 4220};
constexpr std::array<int, 4> kWomen{-1120, 610, 1920, 3790};

QString bound(int hundredths) { return QLocale().toString(hundredths / 100.0, 'f', 1); }
} // namespace

bool CpeiMan(const QString& sex) { return sex.toUpper() == Msg(64859); }

const std::array<int, 4>& CpeiBounds(bool man) { return man ? kMen : kWomen; }

CpeiClass ClassifyCpei(int v, bool man)
{
    // Over-pronation is the one strict test; each later bound belongs to the class below it. For
    // men 1020 is still pronation and 1021 is normal.
    const auto& b = CpeiBounds(man);
    if (v < b[0])
        return CpeiOverPronation;
    if (v <= b[1])
        return CpeiPronation;
    if (v <= b[2])
        return CpeiNormal;
    if (v <= b[3])
        return CpeiSupination;
    return CpeiOverSupination;
}

QString CpeiName(CpeiClass c) { return Msg(64757 + int(c)); }

QColor CpeiColour(CpeiClass c)
{
    switch (c) {
    case CpeiPronation: return QColor(0xFF, 0x95, 0x02);
    case CpeiNormal: return QColor(0xA0, 0xA0, 0xA4);
    case CpeiSupination: return QColor(0x00, 0xFF, 0xFF);
    default: return QColor(0xFF, 0x00, 0x00);
    }
}

QString CpeiHint(CpeiClass c, bool man)
{
    const auto& b = CpeiBounds(man);
    const QString name = CpeiName(c);
    if (c == CpeiOverPronation)
        return QString("(%1 < %2)").arg(name, bound(b[0]));
    if (c == CpeiOverSupination)
        return QString("(%1 < %2)").arg(bound(b[3]), name);
    // The three middle classes are numbered 0 to 2, so class c lies between b[c] and b[c + 1];
    // reordering the enum breaks this.
    return QString("(%1 < %2 < %3)").arg(bound(b[size_t(c)]), name, bound(b[size_t(c) + 1]));
}

QString CpeiText(int value) { return QLocale().toString(value / 100.0, 'f', 1); }

} // namespace norv::app
