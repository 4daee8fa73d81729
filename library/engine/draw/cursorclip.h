#pragma once
// Confining the mouse cursor to a screen rectangle while a live window runs. The desktop offers no
// confinement of its own to every program, so the cursor is brought back inside whenever it moves
// over one of the program's windows: a best effort.

namespace norv::engine {

// Confines the cursor to the rectangle (screen coordinates); GUI thread only.
void ClipCursorTo(int left, int top, int width, int height);
// Frees the cursor.
void ReleaseCursorClip();

} // namespace norv::engine
