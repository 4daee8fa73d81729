#pragma once
// The CPEI classes of a dynamic foot: bounds by sex, class names, colours and the hint that gives a
// class its bounds. Values are in hundredths, as the library computes them.
#include <QColor>
#include <QString>
#include <array>

namespace norv::app {

enum CpeiClass { CpeiPronation, CpeiNormal, CpeiSupination, CpeiOverPronation, CpeiOverSupination };

// The men's bounds for the sex text "M" in any case, the women's for any other text, empty too.
bool CpeiMan(const QString& sex);
const std::array<int, 4>& CpeiBounds(bool man);
// The lower bound belongs to the class above it: b0 is pronation, b0 - 1 over-pronation.
CpeiClass ClassifyCpei(int value, bool man);
QString CpeiName(CpeiClass c);
QColor CpeiColour(CpeiClass c);
// "(-25.3 < Pronation < 10.2)", "(OverPronation < -25.3)", "(37.9 < OverSupination)".
QString CpeiHint(CpeiClass c, bool man);
// A CPEI in hundredths as shown: one decimal, with the locale's separator.
QString CpeiText(int value);

} // namespace norv::app
