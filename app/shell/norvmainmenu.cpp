// The main menu: each entry opens its dialog; entries whose dialog the program does not have stay
// disabled.
#include "app/exports/exportwizard.h"
#include "app/exports/importwizard.h"
#include "app/exports/publi.h"
#include "app/exchange/synchro.h"
#include "app/shell/norvmain.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/settings.h"
#include "app/core/messages.h"
#include "app/data/datamodule.h"
#include "app/dialogs/about.h"
#include "app/dialogs/help.h"
#include "app/dialogs/login.h"
#include "app/dialogs/news.h"
#include "app/dialogs/options.h"
#include "app/dialogs/patlists.h"
#include "app/dialogs/stat.h"
#include "app/dialogs/users.h"
#include "app/editors/bilaneditor.h"
#include "app/editors/normeseditor.h"
#include "app/editors/refeditor.h"
#include "app/editors/typeseditor.h"
#include "app/core/notifier.h"
#include "app/pages/agenda/agenda.h"
#include "app/pages/agenda/param.h"
#include "app/pages/agenda/agendapage.h"
#include "app/shell/mainmenu.h"
#include "platform/ini/inifile.h"
#include "platform/ui/msgbox.h"

#include <QAction>
#include <QCoreApplication>
#include <QProgressBar>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QUrl>

namespace norv::app {

namespace {
// The menu owns the action it creates, so callers keep the pointer only when they need the entry
// again later. The object name makes the entry findable whatever its caption is.
QAction* entry(QMenu* menu, const char* name, const QString& caption, bool enabled = true)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setEnabled(enabled);
    return a;
}

QMenu* submenu(QMenu* parent, const char* name, const QString& title)
{
    QMenu* m = parent->addMenu(title);
    m->setObjectName(name);
    return m;
}
} // namespace

// Disables or re-enables two of the top-level menus and leaves the others as they are. It is a
// plain switch, not a counter: one call with false ends the lock however many calls with true came
// before, so each handler that locks must also unlock on its way out.
void TfmNorvMain::lockMenus(bool locked)
{
    mnuParametres->setEnabled(!locked);
    mnuAide->setEnabled(!locked);
}

// Builds the whole menu bar, top-level menus in display order, and wires every entry that has an
// action. It appends to the bar and creates new actions, so a second call would double the menus.
// Guards such as the test of F_Data sit inside the handlers because they must be checked at click
// time, not while the menu is built.
void TfmNorvMain::buildMainMenu()
{
    mnuFile = menuBar()->addMenu("&Fichiers");
    mnuFile->setObjectName("mnuFile");
    // The reference tables' editors.
    // An editor changes lists the pages show: the animation stops while it is open and the page is
    // drawn again after.
    const auto editor = [this](QAction* action, std::function<int(QWidget*)> execute) {
        // The function is captured by value because the parameter is gone by the time the user
        // clicks. The number it returns is dropped: the page is redrawn whether the editor was
        // accepted or cancelled.
        connect(action, &QAction::triggered, this, [this, execute] {
            SetAnimation(false);
            execute(this);
            RedrawActivePage();
        });
        return action;
    };
    editor(entry(mnuFile, "mnuPres", "Correspondants"),
           [this](QWidget* parent) { return TfmPres::Execute(parent, notifier_); });
    editor(entry(mnuFile, "mnuBilan", "Examen clinique"),
           [this](QWidget* parent) { return TfmBilan::Execute(parent, notifier_); });
    mnuNormes = editor(entry(mnuFile, "mnuNormes", "Normes"), &TfmDefNormes::Execute);
    editor(entry(mnuFile, "mnuPath", "Pathologies"),
           [this](QWidget* parent) { return TfmPath::Execute(parent, notifier_); });
    editor(entry(mnuFile, "mnuProf", "Professions"),
           [this](QWidget* parent) { return TfmProf::Execute(parent, notifier_); });
    mnuTypes = editor(entry(mnuFile, "mnuTypes", "Protocoles"), &TfmGestionTypes::Execute);
    // Entries without an action of their own are shown, as users know them, but never offered.
    entry(mnuFile, "mnuCondition", "Conditions d'acq.", false);
    entry(mnuFile, "mnuTest", "Tests PS", false);
    mnuFile->addSeparator();
    mnuQuit = entry(mnuFile, "mnuQuit", "&Quitter");
    // Quitting goes through the window's ordinary close, so it takes the same path as closing the
    // frame itself, including its close event.
    connect(mnuQuit, &QAction::triggered, this, &QWidget::close);

    mnuUtil = menuBar()->addMenu("Utilitaires");
    mnuUtil->setObjectName("mnuUtil");
    connect(entry(mnuUtil, "mnuExport", "Exportation examens"), &QAction::triggered, this, [this] {
        if (!F_Data)
            return;
        SetAnimation(false);
        TfmExport wizard(*F_Data, this);
        wizard.exec();
        RedrawActivePage();
    });
    connect(entry(mnuUtil, "mnuImport", "Importation examens"), &QAction::triggered, this, [this] {
        if (!F_Data)
            return;
        SetAnimation(false);
        TfmImport wizard(*F_Data, this);
        wizard.exec();
        // Done after the wizard whatever its result, and before the redraw, so that the page is
        // not drawn from tables still in their state before the import.
        for (db::Table* t : {&F_Data->tPat, &F_Data->tExa, &F_Data->tMes})
            t->refresh();
        RedrawActivePage();
    });
    mnuPubli = entry(mnuUtil, "mnuPubli", "Publipostage");
    connect(mnuPubli, &QAction::triggered, this, [this] {
        SetAnimation(false);
        TfmPubli publi(this);
        publi.exec();
        RedrawActivePage();
    });
    connect(entry(mnuUtil, "mnuSynchro", "Synchronisation mobile"), &QAction::triggered, this, [this] {
        if (!F_Data)
            return;
        SetAnimation(false);
        TfmSynchro synchro(F_Data->DB, this);
        // Must be set before exec, since the calls come while the dialog runs. The setting is read
        // again on each call. Centring comes first and saving second, so that the save includes
        // it; the second argument is not used.
        synchro.Recorded = [](int recording, int) {
            if (AppSettings().flag("AutoCenter")) {
                Library().Center(recording, 0);
                Library().SaveModif();
            }
        };
        synchro.exec();
        for (db::Table* t : {&F_Data->tPat, &F_Data->tExa, &F_Data->tMes})
            t->refresh();
        RedrawActivePage();
    });
    connect(entry(mnuUtil, "mnuTestPeson", "Test des pesons"), &QAction::triggered, this,
            &TfmNorvMain::mnuTestPesonClick);

    mnuStat = menuBar()->addMenu("Statistiques");
    mnuStat->setObjectName("mnuStat");
    QMenu* graphs = submenu(mnuStat, "mnuGraphiques", "Graphiques");
    // One row per entry: adding a statistic of an existing kind takes only a new row. The table is
    // local and disappears when the menu is built, so the loop below copies the kind into each
    // handler instead of referring to the row.
    const struct {
        const char* name;
        const char* caption;
        TStatKind kind;
    } stats[] = {{"mnuStatPath", "Pathologies", TStatKind::Pathologies},
                 {"mnuStatSize", "Pointures", TStatKind::Pointures},
                 {"mnuStatPres", "Correspondants", TStatKind::Correspondants},
                 {"mnuStatProf", "Professions", TStatKind::Professions}};
    for (const auto& s : stats)
        connect(entry(graphs, s.name, s.caption), &QAction::triggered, this, [this, kind = s.kind] {
            if (!F_Data)
                return;
            SetAnimation(false);
            TfmStat stat(F_Data->DB, this);
            stat.ShowModal(kind);
            RedrawActivePage();
        });
    QMenu* lists = submenu(mnuStat, "mnuListes", "Listes");
    const struct {
        const char* name;
        const char* caption;
        TListKind kind;
    } patientLists[] = {{"mnuPatPres", "Patients par correspondant", TListKind::Correspondant},
                        {"mnuPatPath", "Patients par pathologie", TListKind::Pathologie},
                        {"mnuPatProf", "Patients par profession", TListKind::Profession}};
    for (const auto& l : patientLists)
        connect(entry(lists, l.name, l.caption), &QAction::triggered, this, [this, kind = l.kind] {
            if (!F_Data)
                return;
            SetAnimation(false);
            TfmList list(F_Data->DB, this);
            list.ShowModal(kind);
            RedrawActivePage();
        });

    mnuParametres = menuBar()->addMenu("&Configuration");
    mnuParametres->setObjectName("mnuParametres");
    mnuParam = entry(mnuParametres, "mnuParam", "Paramètres");
    connect(mnuParam, &QAction::triggered, this, [this] {
        if (!fmOptions)
            return;
        SetAnimation(false);
        lockMenus(true);
        // The dialog object is reused from one opening to the next, so the connection is
        // single-shot: otherwise the third opening would end with three unlocks and three redraws.
        // It is made before the dialog is shown, so that the end of the dialog is caught even if
        // ShowModal returns only after it.
        connect(fmOptions, &QDialog::finished, this, [this] {
            lockMenus(false);
            RedrawActivePage();
        }, Qt::SingleShotConnection);
        fmOptions->ShowModal(0);
    });
    mnuAgenda = entry(mnuParametres, "mnuAgenda", "Agenda");
    connect(mnuAgenda, &QAction::triggered, this, [this] {
        if (!fmParam)
            return;
        SetAnimation(false);
        // Only a result of 1 touches the agenda; any other result leads straight to the redraw.
        if (fmParam->ShowModal() == 1) {
            if (TS_Agenda && TS_Agenda->fmAgenda) {
                // The users are reloaded only if they changed, and before the grid is rebuilt,
                // while the grid is rebuilt after every accepted dialog.
                if (fmParam->PractitionersChanged())
                    TS_Agenda->fmAgenda->LoadUsers();
                TS_Agenda->fmAgenda->BuildGrid(0);
            }
            // Sent even when there is no agenda page, since other listeners may depend on the
            // appointments.
            emit Context().Notifier->appointmentsChanged();
        }
        RedrawActivePage();
    });
    mnuCabinet = entry(mnuParametres, "mnuCabinet", "Cabinet médical");
    connect(mnuCabinet, &QAction::triggered, this, &TfmNorvMain::mnuCabinetClick);
    connect(entry(mnuParametres, "mnuDroits", "Droits d'accès"), &QAction::triggered, this,
            &TfmNorvMain::mnuDroitsClick);
    connect(entry(mnuParametres, "mnuLangue", "Langue"), &QAction::triggered, this, &TfmNorvMain::mnuLangueClick);

    mnuAide = menuBar()->addMenu("Aide");
    mnuAide->setObjectName("mnuAide");
    entry(mnuAide, "mnuSommaire", "Sommaire", false);
    entry(mnuAide, "mnuSearch", "Rechercher", false);
    mnuAnrep = entry(mnuAide, "mnuAnrep", "Légende Vuvaza");
    mnuCPEI = entry(mnuAide, "mnuCPEI", "Légende CPEI");
    // The tag is what mnuAnrepClick uses to tell the two legends apart. The other entry has no
    // such property, which reads as 0.
    mnuCPEI->setProperty("Tag", 1);
    for (QAction* legend : {mnuAnrep, mnuCPEI})
        connect(legend, &QAction::triggered, this, [this, legend] { mnuAnrepClick(legend); });
    // The check is repeated at each opening of the menu, so a help page added or removed while the
    // program runs is noticed. The direct call below gives the entries a correct state before the
    // first opening.
    connect(mnuAide, &QMenu::aboutToShow, this, &TfmNorvMain::updateLegendEntries);
    updateLegendEntries();
    connect(entry(mnuAide, "mnuMM", "Légende M/M"), &QAction::triggered, this, &TfmNorvMain::mnuMMClick);
    mnuNews = entry(mnuAide, "mnuNews", "Nouveautés");
    connect(mnuNews, &QAction::triggered, this, [this] {
        SetAnimation(false);
        TfmNews news(this);
        news.exec();
        RedrawActivePage();
    });
    connect(entry(mnuAide, "mnuPropos", "A propos"), &QAction::triggered, this, [this] {
        SetAnimation(false);
        lockMenus(true);
        // Allocated on the heap because show returns at once and the window outlives this handler.
        // It has no parent, so the delete-on-close attribute is what frees it, and that deletion
        // is also what lifts the menu lock.
        auto* about = new TF_About;
        about->setAttribute(Qt::WA_DeleteOnClose);
        about->setWindowModality(Qt::ApplicationModal);
        about->pBar->hide();
        connect(about, &QObject::destroyed, this, [this] {
            lockMenus(false);
            RedrawActivePage();
        });
        about->show();
    });
}

// Asks for a login first and opens the user management only if it returns 1; otherwise the page is
// just redrawn.
void TfmNorvMain::mnuDroitsClick()
{
    SetAnimation(false);
    TfmLogin login(this);
    // fmLogin points to a local object, so it is set only while the login runs and cleared
    // straight after, before anything else can use it.
    fmLogin = &login;
    const bool admitted = login.ShowModal(1) == 1;
    fmLogin = nullptr;
    if (admitted) {
        TfmUser users(this);
        // The agenda's practitioners are users: its settings and grid follow a change of them.
        connect(&users, &TfmUser::usersChanged, this, [this] {
            // Runs while the user dialog is still open, at each change it reports. The agenda's
            // users are loaded before its grid is rebuilt from them.
            if (fmParam)
                fmParam->LoadPraticiens();
            if (TS_Agenda && TS_Agenda->fmAgenda) {
                TS_Agenda->fmAgenda->LoadUsers();
                TS_Agenda->fmAgenda->BuildGrid(0);
            }
        });
        users.exec();
    }
    RedrawActivePage();
}

// Offers the available languages by name and stores the identifier of the chosen one. Nothing here
// assigns Language or rebuilds the menus, so the handler itself does not switch the running
// interface.
void TfmNorvMain::mnuLangueClick()
{
    SetAnimation(false);
    lockMenus(true);
    const QList<LanguageChoice> languages = AvailableLanguages(AppDir);
    QStringList names;
    int current = 0;
    for (const LanguageChoice& l : languages) {
        // Tested before the name is appended, so the size of the list is the index this name will
        // get: for the third language two names are already there and current becomes 2. If no
        // identifier matches, current stays 0 and the first language is preselected.
        if (l.id == Language)
            current = int(names.size());
        names << l.name;
    }
    bool ok = false;
    QString chosen;
    if (ui::hasScreen()) {
        chosen = QInputDialog::getItem(this, "Select Language", "Select Language", names, current, false, &ok);
    } else {
        // Without a screen the choice is a line of text, prefilled with the current name; value
        // gives an empty string instead of failing when the list is empty.
        chosen = names.value(current);
        ok = ui::inputQuery("Select Language", "Select Language", chosen);
    }
    if (ok) {
        // The answer is a name and has to be turned back into an identifier. A text that matches
        // no language stores nothing and shows no message.
        for (const LanguageChoice& l : languages)
            if (l.name == chosen) {
                StoreLanguageChoice(l.id, F_Data ? F_Data->DataPath : QString());
                ui::messageBox(Msg(65038), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Information);
            }
    }
    lockMenus(false);
    RedrawActivePage();
}

void TfmNorvMain::mnuMMClick()
{
    // The file name is appended directly, so DocsDir must end with a separator.
    const QString manual = DocsDir + "MM-manual.pdf";
    if (!QFileInfo::exists(manual)) {
        ui::messageBox(Msg(64786), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(manual));
}

// The page numbers must stay the same as those mnuAnrepClick opens: 2 for mnuAnrep, 1 for mnuCPEI.
void TfmNorvMain::updateLegendEntries()
{
    mnuAnrep->setEnabled(QFileInfo::exists(TfmHelp::PagePath(2)));
    mnuCPEI->setEnabled(QFileInfo::exists(TfmHelp::PagePath(1)));
}

// Serves both legend entries; the entry's own caption is passed along with the page number.
void TfmNorvMain::mnuAnrepClick(QAction* item)
{
    SetAnimation(false);
    if (item->property("Tag").toInt() == 1)
        ShowHelp(1, mnuCPEI->text(), this);
    else
        ShowHelp(2, mnuAnrep->text(), this);
    RedrawActivePage();
}

// The test program is started detached with AppDir as its working directory: the call does not
// wait for it, and it keeps running if the main window is closed.
void TfmNorvMain::mnuTestPesonClick()
{
    // The port goes as one argument: no shell reads it.
    QProcess::startDetached(QDir(AppDir).filePath(kTestPesonProgram), {LoadCellTestPort()}, AppDir);
}

} // namespace norv::app
