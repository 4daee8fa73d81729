#pragma once
// The colours of the settings: which of the library's colour codes each colour shape carries, and
// the choices and reset that keep the shapes, the settings file and the library's table together.
#include <QString>

namespace norv::app::colours {

constexpr int kOther = 200; // a colour the views take themselves, not the library's

// The library's colour code of a shape, kOther for series, tool and zone colours, 1 to 20 for the
// samples of the pressure scale, -1 for an unknown name.
int Code(const QString& shape);
// Gives the library the special colours it does not take from the views (at creation).
void GiveLoaded();
// A colour chosen for a shape; false for the scale samples, which are shown only.
bool Choose(const QString& shape, unsigned colour);
// The library's default colours back in the special shapes, screen and print; asks first.
bool Reset();

} // namespace norv::app::colours
