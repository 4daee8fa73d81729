#pragma once
// The common look of every form: font, title colour by product variant, panels coloured by their
// Tag (a dynamic property "Tag" on the widget, as the original's controls carried one), edits
// without border.
class QWidget;

namespace norv::app {

// Sets the theme's font and colour from the brand and the product variant.
void InitTheme();
// Applies the theme to a form and to every widget it holds.
void ApplyFormStyle(QWidget* form);
// Makes the widgets of a form prefer fonts of the interface language's script (Japanese, Greek,
// Simplified Chinese), or of the script that `Charset` forces.
void ApplyCharset(QWidget* form);

// The character set for the form's fonts: `Charset` when 0 or more, else by language (Japanese 128,
// Greek 161, Simplified Chinese 134); -1 for no change.
int EffectiveCharset();

} // namespace norv::app
