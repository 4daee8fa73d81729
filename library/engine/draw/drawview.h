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

// What DrawView did: nothing (no context or no off-screen), shown or written, or the output
// failed (the file or the clipboard could not be written).
enum class DrawOutcome { Nothing, Delivered, OutputFailed };

// Composes view 0..8 of image `index` (0-based) into the context behind `handle` (a window, or a
// device context with gDrawIsDC or gDrawDirect), or into gDrawFileName with gDrawToFile, or onto
// the clipboard with gDrawToClipboard. The switches a view forces are put back on every exit.
DrawOutcome DrawView(TAcqui& acqui, std::int32_t handle, int index, int view, int labelStyle, const TDrawRect& rect,
                     const TMesures* marks);

// Whether a 1-based image number is valid for the recording; shows the box of the failure and
// then sets the number to 1 (a loaded recording) or leaves it (a recording not loaded).
bool CheckImageNumber(const TAcqui& acqui, int& number, const QString& caller);

// --- the pressure view and its variants ---
void DrawPressure(TAcqui& acqui, QImage& target, int index, int labelStyle, const TDrawRect& rect,
                  const TMesures* marks);
void DrawZones(TAcqui& acqui, QImage& target, int index, const TDrawRect& rect, int labelStyle,
               const TMesures* marks);
void DrawSteps(TAcqui& acqui, QImage& target, int index, const TDrawRect& rect);
// Fills GlobalImage with the two feet's maximum images at the current quality.
void PrepareGlobalImages(TAcqui& acqui);
// The step phase bar beside a dynamic foot; cw and ch are the cell width and height.
void DrawPhaseBar(TAcqui& acqui, QImage& target, int index, int unused, double ch, double cw);

} // namespace norv::engine
