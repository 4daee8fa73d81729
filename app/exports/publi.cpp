/*
 * Builds the mail-merge dialog and turns its controls into a text file. The constructor fills the
 * two pick lists from the database, and the radio group's index then decides both which list shows
 * and which key is used. On OK, Choice reads the controls into a MailMergeChoice, a path is asked
 * for, MailMergeRows fetches the rows for that choice, and MailMergeText's result is written
 * through a QSaveFile.
 */
#include "app/exports/publi.h"

#include "app/core/define.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/widgets/filedial.h"
#include "app/widgets/radiogroup.h"
#include "platform/db/query.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace norv::app {

namespace {

// Names and keys of a reference table, in table order.
void fill(QComboBox* combo, const QString& sql)
{
    // Without a data module, or when the query fails, the list stays empty and the dialog can
    // still open.
    if (!F_Data)
        return;
    db::Query q(F_Data->DB);
    q.setSql(sql);
    if (!q.open())
        return;
    // Column 0 is the text shown, column 1 the key kept as item data, which Choice reads back.
    for (bool more = q.first(); more; more = q.next())
        combo->addItem(q.value(0).toString(), q.value(1));
    // An empty list gets index -1, so its current data is invalid and converts to key 0.
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

// Tries the application's short format first, then day/month/year, the form the constructor
// writes; text neither can read gives an invalid date, which Choice refuses.
QDate readDate(const QString& text)
{
    const QDate d = QDate::fromString(text.trimmed(), ShortDateFormat);
    return d.isValid() ? d : QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TfmPubli::TfmPubli(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmPubli");
    setWindowTitle(QStringLiteral("Publipostage"));
    rgCritere = new TRadioGroup(QStringLiteral(" Critères "),
                                {QStringLiteral("Tous les patients"), QStringLiteral("Par pathologie"),
                                 QStringLiteral("Par correspondant")},
                                this);
    rgCritere->setObjectName("rgCritere");
    rgCritere->SetItemIndex(0);
    cbPath = new QComboBox(this);
    cbPath->setObjectName("cbPath");
    cbPres = new QComboBox(this);
    cbPres->setObjectName("cbPres");
    // Pick-only lists: typing chooses nothing.
    for (QComboBox* c : {cbPath, cbPres})
        c->setEditable(false);
    fill(cbPath, QStringLiteral("select NOM, PK_PTH from Path order by PK_PTH"));
    fill(cbPres, QStringLiteral("select NOM, PK_PRE from Pres order by PK_PRE"));
    cbDate = new QCheckBox(QStringLiteral("Par date d'examen :"), this);
    cbDate->setObjectName("cbDate");
    meDateDeb = new QLineEdit(this);
    meDateDeb->setObjectName("meDateDeb");
    meDateFin = new QLineEdit(this);
    meDateFin->setObjectName("meDateFin");
    for (QLineEdit* e : {meDateDeb, meDateFin}) {
        // The slashes are fixed, so an untouched field reads as "//" and not as an empty text.
        e->setInputMask(QStringLiteral("99/99/0000;_"));
        e->setMaxLength(10);
    }
    // Today as the end, in digits that fit the mask; the start stays blank and must be typed once
    // cbDate is ticked.
    meDateFin->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    B_OK = new QPushButton(QStringLiteral("&Ok"), this);
    B_OK->setObjectName("B_OK");
    B_OK->setDefault(true);
    B_Cancel = new QPushButton(QStringLiteral("&Annuler"), this);
    B_Cancel->setObjectName("B_Cancel");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rgCritere);
    layout->addWidget(cbPath);
    layout->addWidget(cbPres);
    auto* dates = new QHBoxLayout;
    dates->addWidget(cbDate);
    dates->addWidget(new QLabel(QStringLiteral("du"), this));
    dates->addWidget(meDateDeb);
    dates->addWidget(new QLabel(QStringLiteral("au"), this));
    dates->addWidget(meDateFin);
    layout->addLayout(dates);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Cancel);
    layout->addLayout(buttons);

    connect(rgCritere, &TRadioGroup::clicked, this, [this] { rgCritereClick(); });
    connect(B_OK, &QPushButton::clicked, this, &TfmPubli::B_OKClick);
    connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    ChooseFile = [](TFileDial& dialog) { return dialog.Execute(); };
    // Nothing has been clicked yet, so the lists are hidden here to match index 0.
    rgCritereClick();
    ApplyFormStyle(this);
}

void TfmPubli::rgCritereClick()
{
    cbPath->setVisible(rgCritere->ItemIndex() == 1);
    cbPres->setVisible(rgCritere->ItemIndex() == 2);
}

bool TfmPubli::Choice(MailMergeChoice& choice)
{
    // The radio order must match MergeCriterion's numbering; an index outside the range is clamped
    // first, so -1 would become 0.
    choice.criterion = MergeCriterion(std::clamp(rgCritere->ItemIndex(), 0, 2));
    if (choice.criterion == MergeCriterion::Pathology)
        choice.key = cbPath->currentData().toLongLong();
    else if (choice.criterion == MergeCriterion::Prescriber)
        choice.key = cbPres->currentData().toLongLong();
    choice.byDate = cbDate->isChecked();
    if (choice.byDate) {
        choice.from = readDate(meDateDeb->text());
        choice.to = readDate(meDateFin->text());
        if (!choice.from.isValid() || !choice.to.isValid()) {
            ui::messageBox(QStringLiteral("Format incorrect pour les dates ... Corrigez S.V.P. !"), windowTitle(),
                           ui::Buttons::Ok, ui::Icon::Warning);
            return false;
        }
    }
    return true;
}

void TfmPubli::B_OKClick()
{
    MailMergeChoice choice;
    if (!Choice(choice))
        return;
    // Key 0 means no list entry gave a key, as with an empty table; the dialog then closes as
    // accepted without asking for a path or writing.
    if ((choice.criterion != MergeCriterion::All && choice.key == 0) || !F_Data) {
        accept();
        return;
    }
    TFileDial dialog(TFileDial::Mode::Save, QStringLiteral("Publipostage"));
    dialog.DefaultExt = "csv";
    dialog.Filter = QStringLiteral("Fichier CSV (*.csv)|*.csv|Fichier texte (*.txt)|*.txt");
    dialog.InitialDir = DocsDir;
    // An empty path counts as a cancel and closes the dialog as rejected.
    const QString file = ChooseFile ? ChooseFile(dialog) : QString();
    if (file.isEmpty()) {
        reject();
        return;
    }
    std::vector<MailMergeRow> rows;
    QString error;
    const bool read = MailMergeRows(F_Data->DB, choice, rows, error);
    QSaveFile out(file);
    // QSaveFile puts the new content in place only at commit, so a failed step leaves an earlier
    // file of that name as it was. The dialog stays open for another try.
    if (!out.open(QIODevice::WriteOnly) || out.write(MailMergeText(rows)) < 0 || !out.commit()) {
        ui::messageBox(QStringLiteral("Le fichier « %1 » n'a pas pu être écrit.").arg(file), windowTitle(),
                       ui::Buttons::Ok, ui::Icon::Error);
        return;
    }
    if (!read)
        ui::messageBox(QStringLiteral("La liste des patients n'a pas pu être lue : %1").arg(error), windowTitle(),
                       ui::Buttons::Ok, ui::Icon::Error);
    accept();
}

} // namespace norv::app
