/*
 * Builds the settings pages and keeps the rest of the program in step with them: the patient
 * filter follows the user, and closing hands the step phases to the library. The dialog object
 * also holds the session's user, in the text of edUser, which other code reads through
 * CurrentUserKey and CurrentUser. While a stimulation name is being edited, changing page and
 * closing are both refused. Statistics and threshold are renewed at each showing.
 */
#include "app/dialogs/options.h"

#include "app/dialogs/optionsstimu.h"
#include "app/dialogs/portscan.h"

#include "app/core/define.h"
#include "app/core/folders.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/settings.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/core/mesures.h"
#include "app/core/context.h"
#include "app/core/notifier.h"
#include "platform/os/paths.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace norv::app {

int CurrentUserKey() { return fmOptions ? fmOptions->edUser->text().toInt() : 0; }

// An empty or non-numeric field gives null, where CurrentUserKey gives 0; a field holding "0" is a
// valid number and gives 0 in both.
QVariant CurrentUser()
{
    bool ok = false;
    const int user = fmOptions ? fmOptions->edUser->text().toInt(&ok) : 0;
    return ok ? QVariant(user) : QVariant();
}

TfmOptions::TfmOptions(const TContext* context, QWidget* parent) : QDialog(parent), context_(context)
{
    setObjectName("fmOptions");
    setWindowTitle("Options de configuration");
    // Loaded before the pages are built, so that they start from the stored values.
    AppSettings().load();
    auto* layout = new QVBoxLayout(this);
    PC_Page = new QTabWidget;
    PC_Page->setObjectName("PC_Page");
    layout->addWidget(PC_Page);
    PC_Page->addTab(buildGeneral(), "Générales");
    PC_Page->addTab(buildDatabase(), "Base de données");
    PC_Page->addTab(buildCommunication(), "Communication");
    PC_Page->addTab(buildColours(), "Couleurs");
    PC_Page->addTab(buildGraphs(), "Graphes");
    stimulations_ = std::make_unique<StimulationNames>(F_Data ? &F_Data->tStimu : nullptr);
    PC_Page->addTab(buildPosturo(), "Posturo");
    // Pages are hidden rather than left out, so the others keep their numbers, which ShowModal's
    // callers pass. The indices follow the addTab order above: 4 is "Graphes", 5 is "Posturo".
    PC_Page->setTabVisible(4, EditionState != kVariantCompact);
    PC_Page->setTabVisible(5, EditionState == kVariantPosturo);
    ReadRadioVersions();
    // isHidden tells whether the panel itself was hidden; isVisible would be false here in any
    // case, as the dialog is not shown yet.
    if (!P_BXEN15->isHidden())
        ReadWifiParams();
    if (EditionState == kVariantPosturo && context_)
        ShowPlatformStatus(context_->Plate.InitStatus);
    // A page change is refused while stimulation names are being edited.
    connect(PC_Page, &QTabWidget::currentChanged, this, [this](int index) {
        // Going back emits this signal again, now with index equal to page_, which passes the test
        // and ends there. Editing on page 5 and clicking page 2 thus returns to 5, then shows the
        // message once.
        if (stimulations_->editing() && index != page_) {
            PC_Page->setCurrentIndex(page_);
            ui::messageBox(Msg(64992), windowTitle());
            return;
        }
        page_ = index;
    });
    // Needs edUser, so it comes after the pages are built.
    applyUserFilter();
    AppSettings().giveLibrary();
    ApplyFormStyle(this);
}

// Defined here because the header only declares PortScan and StimulationNames, and their
// unique_ptr members need the full types to be destroyed.
TfmOptions::~TfmOptions() = default;

QWidget* TfmOptions::control(const QString& name) const
{
    for (QWidget* w : findChildren<QWidget*>())
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

int TfmOptions::ShowModal(int page)
{
    PageAsked = page;
    if (!stimulations_->editing())
        PC_Page->setCurrentIndex(std::clamp(page, 0, PC_Page->count() - 1));
    unitNotified_ = false;
    linkNotified_ = false;
    // open does not wait for the user, so the value returned below does not tell how the dialog
    // was closed.
    open();
    return result();
}

void TfmOptions::showEvent(QShowEvent* event)
{
    fillStatistics();
    const TMesures* model = context_ ? context_->Mesures : nullptr;
    // Without a context or a recording in the current slot, the stored threshold is shown.
    ShowThreshold(model && model->Slots[model->CurSlot].Handle > 0);
    QDialog::showEvent(event);
}

void TfmOptions::fillStatistics()
{
    if (F_Data && F_Data->IsConnected()) {
        // The table name is joined into the SQL text, so pass only fixed names.
        auto count = [](const QString& table) {
            QSqlQuery q(F_Data->tExa.database());
            return q.exec("Select count(*) From " + table) && q.next() ? q.value(0).toLongLong() : 0;
        };
        nbExamens->setText(QString::number(count("Examen")));
        nbMesures->setText(QString::number(count("Mesure")));
        nbPatients->setText(QString::number(F_Data->tPat.recordCount()));
        // Kept in bytes for the saturation test below; SizeText is given kilobytes, so 10485760
        // bytes are passed as 10240.
        const qint64 database = FolderSize(F_Data->DataPath, false);
        TailleDB->setText(SizeText(database / 1024));
        tailleVideo->setText(SizeText(FolderSize(MoviesDir, false) / 1024));
        if (DatabaseSaturated(database))
            ui::messageBox(Msg(64772), windowTitle(), ui::Buttons::Ok, ui::Icon::Warning);
    }
}

void TfmOptions::applyUserFilter()
{
    // The user is a number, so the filter can only ever compare the key with it.
    if (!F_Data)
        return;
    F_Data->tPat.setFilter("FK_USE=" + QString::number(edUser->text().toInt()));
    F_Data->tPat.setFiltered(AppSettings().flag("cbUserFilter"));
}

void TfmOptions::userFilterClicked()
{
    if (!F_Data)
        return;
    // Read before the filter changes, since comparing the keys before and after is how a move to
    // another examination is noticed.
    const int examination = F_Data->tExa.asInteger("PK_Exa");
    applyUserFilter();
    // Another patient's examination is current once the filter moved the patient table: its
    // measurement is the one shown.
    if (F_Data->tExa.asInteger("PK_Exa") != examination && context_ && context_->Notifier)
        emit context_->Notifier->loadCurrentMesureAsked(1);
}

// Accepting, rejecting and closing the window all end here, so this one test keeps the dialog open
// during an edit.
void TfmOptions::done(int result)
{
    if (stimulations_->editing()) {
        ui::messageBox(Msg(64992), windowTitle());
        return;
    }
    const auto p = AppSettings().phases();
    // The phases go to the library once, at closing, rather than at each change of a control.
    Library().SetPhasePas(p[0], p[1], p[2]);
    QDialog::done(result);
}

} // namespace norv::app
