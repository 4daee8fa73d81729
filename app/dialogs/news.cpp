/*
 * Shows fixed release notes in a read-only text box, built whole in the constructor from Notes.
 */
#include "app/dialogs/news.h"

#include "app/core/theme.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace norv::app {

QString TfmNews::Notes()
{
    return "Version actuelle\n"
           "- Paramètres : chaque réglage est enregistré dès sa modification.\n"
           "- Communication : recherche de la plate-forme posturologique sur les ports série, annulable.\n"
           "- Couleurs : une section absente garde les couleurs par défaut.\n";
}

TfmNews::TfmNews(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmNews");
    setWindowTitle("Nouveautés");
    // Closing destroys the object, so it must be created with new, and a pointer kept by the
    // caller is invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* memo = new QPlainTextEdit(Notes());
    memo->setObjectName("Memo");
    memo->setReadOnly(true);
    layout->addWidget(memo);
    ApplyFormStyle(this);
}

} // namespace norv::app
