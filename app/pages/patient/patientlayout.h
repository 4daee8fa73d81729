#pragma once
// The patient page's panels by the window's width. Design sizes are pixels of a 96-dpi screen;
// `scale` turns them into the screen's pixels. Halves truncate, as the original's division did.
namespace norv::app {

// The patient page's two columns of panels.
struct PatientColumns {
    int width; // of each panel
    int rightLeft; // left of the right column
};
PatientColumns PatientPanels(int windowWidth, double scale);

} // namespace norv::app
