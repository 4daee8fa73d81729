#pragma once
// What the drawing exports do, with the results they return: the registered target, views of the
// current recording, image grids, the step-by-step sequence, the drawing tools, and pictures of a
// recording written to a file or put on the clipboard.
#include "drawstate.h"

#include <QString>
#include <cstdint>

namespace norv::engine {

// Registers the target; note the order: top before left, bottom before right.
void InitDraw(std::int32_t handle, int top, int left, int bottom, int right);
// 1; -1 recording not loadable; -2 no target; -5 bad image number.
int Draw(std::int32_t id, int image, int foot, int view);
// 1; -1; -2; -3 the loaded recording is static; -4 no context; -5 bad range.
int DrawMulti(std::int32_t id, int first, int last);
// The grid into a new picture of width x height, then a bitmap file or (null name) the clipboard.
// 1; the grid's failure code when it could not be drawn; 0 when the picture could not be written.
// The registered target is the caller's again afterwards.
int DrawMultiSave(std::int32_t id, int first, int last, int height, int width, const QString* fileName);
// 1; -1 step not loadable; -2 no target; -3 drawing error; -4 not a dynamic step.
int DrawStepDyn(int mode, std::int32_t step);
void SetOutilsDraw(int mask, float value, const QString* leftPicture, const QString* rightPicture);
// True once the picture is written or on the clipboard.
bool SaveToFile(std::int32_t id, int image, int foot, int view, const TDrawRect& rect, const QString& fileName,
                bool stretch);
bool CopyToClipBoard(std::int32_t id, int image, int foot, int view, const TDrawRect& rect);
// The same picture painted into a registered device context at the rectangle; true once painted.
bool SaveToContext(std::int32_t id, int image, int foot, int view, const TDrawRect& rect, std::int32_t dc);

// The picture file of the step drawing of mode 2, in the program's temporary folder.
QString StepPictureFile();

} // namespace norv::engine
