#pragma once
// The views of one image of a recording: the dispatcher that composes a view off-screen and hands
// it to the registered target, a file or the clipboard, and the views themselves. The views paint
// into the off-screen with the rectangle's top-left corner at its (0, 0).
#include "drawstate.h"

#include <QImage>
#include <QString>
#include <cstdint>

namespace norv::engine {

class TAcqui;
class TMesures;

// What DrawView did: nothing (no context or no off-screen), shown or written, the output failed
// (the file or the clipboard could not be written), or the view had nothing to draw (nothing was
// shown or written).
enum class DrawOutcome { Nothing, Delivered, OutputFailed, Empty };

// Composes view 0..8 of image `index` (0-based) into the context behind `handle` (a window, or a
// device context with gDrawIsDC or gDrawDirect), or into gDrawFileName with gDrawToFile, or onto
// the clipboard with gDrawToClipboard. The switches a view forces are put back on every exit.
DrawOutcome DrawView(TAcqui& acqui, std::int32_t handle, int index, int view, int labelStyle, const TDrawRect& rect,
                     const TMesures* marks);

// --- the views; each is false when it had nothing to draw ---
bool DrawPressure(TAcqui& acqui, QImage& target, int index, int labelStyle, const TDrawRect& rect,
                  const TMesures* marks);
bool DrawZones(TAcqui& acqui, QImage& target, int index, const TDrawRect& rect, int labelStyle,
               const TMesures* marks);
bool DrawSteps(TAcqui& acqui, QImage& target, int index, const TDrawRect& rect);
// Views 2 and 3: the iso-pressure zones, their labels and the contour of the loaded area.
bool DrawIso(TAcqui& acqui, QImage& target, int index, int labelStyle, const TDrawRect& rect, const TMesures* marks);
// View 4: each loaded cell's value as a percentage of the image maximum.
bool DrawValues(TAcqui& acqui, QImage& target, int index, int labelStyle, const TDrawRect& rect,
                const TMesures* marks);
// The text of a value in the values view: its percentage of `max`, "%" from 100 on.
QString ValueText(std::uint8_t value, std::uint8_t max);
// Counts the contact maps of views 5 (mode 2) and 6 (mode 1), or takes them from the last call
// when nothing they come from changed; their reference maximum (0 for a static recording).
int BuildContactMaps(TAcqui& acqui, int mode);
// The current foot's contact map in ten bands of the reference maximum.
bool DrawContactMap(TAcqui& acqui, QImage& target, const TDrawRect& rect, int mode, int reference);
// Fills GlobalImage with the two feet's maximum images at the current quality.
void PrepareGlobalImages(TAcqui& acqui);
// The step phase bar beside a dynamic foot; cw and ch are the cell width and height.
void DrawPhaseBar(TAcqui& acqui, QImage& target, int index, int unused, double ch, double cw);

} // namespace norv::engine
