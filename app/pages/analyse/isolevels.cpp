/*
 * Applies one typed iso level so that the three stay within 0 to 100 and in descending order,
 * moving only the level edited.
 */
#include "app/pages/analyse/isolevels.h"

#include <algorithm>

namespace norv::app {

bool ApplyIsoEdit(IsoLevels& l, int edit, const QString& typed)
{
    if (edit < 0 || edit > 2)
        return false;
    bool ok = false;
    const long long value = typed.trimmed().toLongLong(&ok);
    if (!ok)
        return false;
    auto& v = l.level;
    const auto e = size_t(edit);
    // Clamped before narrowing: 300 cast straight to a byte would become 44.
    v[e] = std::uint8_t(std::clamp<long long>(value, 0, 100));
    // From 75, 50, 0, typing 80 into edit 1 keeps 75.
    if (edit == 0 && v[0] < v[1])
        v[0] = v[1];
    else if (edit == 1 && v[1] > v[0])
        v[1] = v[0];
    else if (edit == 1 && v[1] < v[2])
        v[1] = v[2];
    else if (edit == 2 && v[2] > v[1])
        v[2] = v[1];
    l.text[e] = QString::number(v[e]);
    return true;
}

void ResetIsoLevels(IsoLevels& levels)
{
    ApplyIsoEdit(levels, 0, "75");
    ApplyIsoEdit(levels, 1, "50");
    ApplyIsoEdit(levels, 2, "0");
}

} // namespace norv::app
