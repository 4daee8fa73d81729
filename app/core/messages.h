#pragma once
// The message catalogue: every user-visible text that is not a property of a form, by identifier.
#include <QString>
#include <QStringList>

namespace norv::app {

// The text of an entry in the interface language, or its French text when that language has no
// entry. Empty only for an identifier outside the catalogue.
QString Msg(int id);

// Fills the placeholders of a text ("%s", "%d"), in order, with the given values as written.
QString Format(const QString& pattern, const QStringList& values);

// Switches the texts to a language (Windows primary language number: 12 French, 7 German...).
// French needs nothing; another language loads its translations from the program folder
// ("lang/norv99_<locale>.qm") when they are there. False when nothing was loaded.
bool SetInterfaceLanguage(int language);

} // namespace norv::app
