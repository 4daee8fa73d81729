#pragma once
// A shared file dialog as the data module keeps it: the caller sets the title's options, default
// extension, filter, file name and start folder, then runs it. The dialog itself exists only while
// it runs, so nothing watches a folder between uses.
#include <QString>
#include <utility>

namespace norv::app {

class TFileDial {
public:
    enum class Mode { Open, Save };
    TFileDial(Mode mode, QString title) : Title(std::move(title)), mode_(mode) {}

    // Runs the dialog modally; the chosen file, or empty when the user cancelled.
    QString Execute();

    QString Title;
    QString DefaultExt;
    QString Filter;   // "Texte (*.a)|*.a|..." pairs, as the catalogue writes them
    QString FileName; // chosen, or proposed before the run
    QString InitialDir;

private:
    Mode mode_;
};

} // namespace norv::app
