#pragma once
// Rich Text Format for what a letter holds: paragraphs (alignment, indents, bullets), characters
// (font, size, bold, italic, underline, strike-out, colour) and pictures. Other word processors read
// what we write, and we read the common subset of what they write: font and colour tables, groups,
// \par and \pard, \'hh and \u escapes, lists as bullets, and pictures as PNG, JPEG or device-
// independent bitmaps. Whatever else a file holds (styles, headers, fields' instructions, objects)
// is skipped, keeping its visible text.
#include <QByteArray>

class QTextCursor;
class QTextDocument;

namespace norv::rtf {

// The whole document as RTF, 8-bit text with escapes for everything beyond ASCII.
QByteArray write(const QTextDocument& document);

// Inserts the RTF text at the cursor, with its formats; pictures become resources of the cursor's
// document. False, with nothing inserted, when the text does not start as RTF does.
bool read(const QByteArray& data, QTextCursor& cursor);

// Whether the bytes look like RTF ("{\rtf").
bool isRtf(const QByteArray& data);

} // namespace norv::rtf
