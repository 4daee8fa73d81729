#pragma once
// The rules behind the main menu's own commands, apart from the window: the languages to choose
// from, storing the choice for the next start, and the load-cell test program's port.
#include <QList>
#include <QString>

namespace norv::app {

inline const QString kTestPesonProgram = QStringLiteral("TestPeson.exe");

struct LanguageChoice {
    int id; // Windows primary language number
    QString name;
};

// French, and every language whose translations are in the program folder's "lang".
QList<LanguageChoice> AvailableLanguages(const QString& appDir);

// The program settings take the language for the next start (when the file exists), and the
// clinical vocabulary of the language in use is kept in its own folder of the data folder.
void StoreLanguageChoice(int chosen, const QString& dataPath);

// The port argument of the load-cell test program: the platform's port number when acquisitions
// are possible, else empty.
QString LoadCellTestPort();

} // namespace norv::app
