/*
 * Builds a new QFileDialog from the public fields at each run and writes the accepted path back to
 * FileName, which the next run then proposes; a cancelled run leaves FileName unchanged.
 */
#include "app/widgets/filedial.h"

#include <QFileDialog>
#include <QStringList>

namespace norv::app {

namespace {
// "Name (*.a)|*.a|Other (*.b)|*.b" to the name filters the dialog shows.
QStringList nameFilters(const QString& filter)
{
    const QStringList parts = filter.split('|');
    QStringList out;
    // Steps from name to name over the patterns: "A (*.a)|*.a|B (*.b)|*.b" yields parts 0 and 2,
    // and a last name without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i];
    return out;
}
} // namespace

QString TFileDial::Execute()
{
    QFileDialog dialog(nullptr, Title, InitialDir);
    dialog.setAcceptMode(mode_ == Mode::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(mode_ == Mode::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!DefaultExt.isEmpty())
        dialog.setDefaultSuffix(DefaultExt);
    const QStringList filters = nameFilters(Filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    FileName = dialog.selectedFiles().first();
    return FileName;
}

} // namespace norv::app
