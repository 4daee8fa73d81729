#pragma once
// The forms' own texts in the interface language. Forms are built with their French captions; for
// another language, a table of texts by form and control name (one per language, in the program's
// resources, ":/formtexts/<code>.ini") replaces them once the form is built. A control missing
// from the table keeps its French text.
//
// Table lines: "[form name]", then "control=caption" and "control.hint=tooltip"; the control "."
// is the form itself (its window title). A name may be a widget or an action (menu entries).
// A quoted French text, '"Annuler"=Cancel', stands for every caption or hint of the form that reads
// exactly so, for the controls without a name and those the section does not name. The section
// "[*]" holds the texts every form shares; a form's own lines come first.
#include <QHash>
#include <QString>

class QWidget;

namespace norv::app {

using FormTextTable = QHash<QString, QHash<QString, QString>>;

// The table of a language (Windows primary language number); empty for French and for a language
// without one.
const FormTextTable& FormTexts(int language);
// Reads a table from its text.
FormTextTable ParseFormTexts(const QString& text);

// Applies the texts of the interface language (`Language`) to a form and everything on it.
void ApplyFormTexts(QWidget* form);
void ApplyFormTexts(QWidget* form, const FormTextTable& table);

} // namespace norv::app
