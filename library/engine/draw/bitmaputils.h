#pragma once
// Picture files: the rectangle of their content and stretching them to a physical print size.
#include <QString>

namespace norv::engine {

// Bounds of the content of a 24- or 32-bit picture (pixels with no channel at 255), one pixel of
// margin beyond, and one more on each bound above 1. 1; -1 when the file is missing, unreadable or
// has fewer bits per pixel. A picture without content leaves left and top at its width and height
// and right and bottom at 0 (each then widened as above).
int BitmapContentRect(const QString& file, int* left, int* top, int* right, int* bottom);

// Writes `destination`, a 24-bit picture that prints `size` wide and high at the current
// printer's resolution, with the content of `source` stretched to scale in its centre.
// 1; -1 source missing; -2 no content found; -3 nothing could be written.
int StretchBitmapFile(const QString& source, const QString& destination, int size);
// The same at a given resolution in dots per inch.
int StretchBitmapFile(const QString& source, const QString& destination, int size, double dpiX, double dpiY);

} // namespace norv::engine
