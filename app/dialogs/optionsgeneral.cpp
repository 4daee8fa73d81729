// The pages "Générales" and "Base de données" of the settings dialog.
#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/dialogs/options.h"
#include "app/dialogs/optionsbind.h"
#include "app/widgets/waitcursor.h"
#include "platform/ini/inifile.h"
#include "platform/scanner/scanner.h"
#include "app/core/context.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/msgbox.h"

#include <algorithm>

namespace norv::app {

// Builds form pages whose controls start from the stored values and hand the user's changes back
// to AppSettings, to the Library or to the ini file. The helpers Check, Edit, Combo and Radio take
// a setting's name, and lambdas add what a single setting can't express. The signals connected
// here (clicked, activated, editingFinished) come from user action and not from setters, so
// filling a control in code stores nothing, and a handler that changes another field must store
// that value itself. Handlers act at once, without waiting for the dialog to close.
QWidget* TfmOptions::buildGeneral()
{
    auto* page = new QWidget;
    page->setObjectName("TabSheet1");
    auto* form = new QFormLayout(page);
    using namespace options;
    Check(form, "Preview", "Avoir l'aperçu d'impression");
    Check(form, "PrintDate", "Afficher la date de l'impression");
    Link = Check(form, "Link", "Activer le couplage avec un logiciel externe");
    connect(Link, &QCheckBox::clicked, this, [this] {
        // The message appears at the first click only; the flag belongs to the dialog object, so
        // later clicks on the same dialog stay silent.
        if (!linkNotified_)
            ui::messageBox(Msg(65038), windowTitle());
        linkNotified_ = true;
    });

    // The pressure unit is the library's; only the metric system offers a choice.
    auto* unit = new QComboBox;
    unit->setObjectName("UnitPressure");
    unit->addItems({"g/cm²", "KPa", "N/cm²"});
    const int current = Library().GetUnitPressure();
    // A stored unit outside 0 to 2 shows the first entry: 5 or -1 gives item 0, "g/cm²". The
    // library's own value stays as it is until the user picks an entry.
    unit->setCurrentIndex(current > 2 || current < 0 ? 0 : current);
    form->addRow("Unité de pression", unit);
    // Visibility is set after addRow, because the row gives the box its parent and creates the
    // label that labelForField looks up. Both have to be hidden, or a lone caption would remain.
    unit->setVisible(Library().GetMesureSystem() == 0);
    form->labelForField(unit)->setVisible(Library().GetMesureSystem() == 0);
    connect(unit, &QComboBox::activated, this, [this](int item) {
        Library().SetUnitPressure(item);
        if (!unitNotified_)
            ui::messageBox(Msg(65038), windowTitle());
        unitNotified_ = true;
    });

    Check(form, "AutoRotate", "Acquisition dynamique redressée");
    Check(form, "AutoCenter", "Acquisition recentrée automatiquement");
    Check(form, "StatMoy", "Statique moyennée sur");
    Edit(form, "StatTemps", "secondes", true);
    Check(form, "FootType", "Afficher le type de pied");
    QStringList risks;
    for (int r = 10; r <= 90; r += 10)
        risks << QString::number(r);
    // Risks are stored as percentages and shown by position: 40 becomes 40 / 10 - 1 = 3, and item
    // 3 goes back to (3 + 1) * 10 = 40. The integer division rounds 45 down to the 40 entry, and
    // the clamp turns 0 into item 0 and 100 into item 8.
    Combo(form, "PercentRisk", "Risque potentiel affiché à (%)", risks,
          [](const QVariant& v) { return std::clamp(v.toInt() / 10 - 1, 0, 8); },
          [](int item) { return QVariant((item + 1) * 10); });
    // The list position is not stored directly; compressItem and compressCode translate in the two
    // directions and must stay inverses of each other for these three entries.
    Combo(form, "cbCompress", "Compression vidéo",
          {"Pas de compression", "Compression automatique", "Sélection de la compression"},
          [](const QVariant& v) { return Settings::compressItem(v.toInt()); },
          [](int item) { return QVariant(Settings::compressCode(item)); });
    Check(form, "PrintSorvak", "Rapport automatique V2.0")->setVisible(Language == 10 && (BrandId == kBrandDefault || BrandId == kBrandAutoReport));
    Accueil = Check(form, "Accueil", "Masquer la page d'accueil");
    Accueil->hide();
    Check(form, "Beep", "Acquisition avec beep sonore")->hide();
    // The idle lock stays off: its switch is hidden and starts unchecked.
    auto* idle = new QCheckBox("Délai d'inactivité du logiciel (min)");
    idle->setObjectName("DelaiActif");
    idle->hide();
    form->addRow(idle);
    // The field is still created, so its setting keeps a control on the page, but the field and
    // its label are both hidden.
    QLineEdit* lock = Edit(form, "Verrou", "Verrou", true);
    lock->hide();
    form->labelForField(lock)->hide();

    auto* resolution = new QLabel("Résolution");
    form->addRow(resolution);
    for (QRadioButton* b : {Radio(form, "Normal", "Faible"), Radio(form, "QuadSq", "Moyenne"),
                            Radio(form, "OctCircle", "Elevée")})
        connect(b, &QRadioButton::clicked, this, [this, b](bool on) {
            // The loaded dynamic measurements take the new resolution at once.
            TMesures* model = context_ ? context_->Mesures : nullptr;
            // Reloading needs a button that is on, a visible dialog, a setting that already reads
            // as chosen, and a context with measurements. The button's object name doubles as the
            // setting's name, so renaming one without the other would stop the reload.
            if (!on || !isVisible() || !AppSettings().flag(b->objectName()) || !model)
                return;
            // The data are reloaded before the current view is redrawn, so the drawing uses the
            // new resolution.
            model->ReloadDynamic();
            model->Redraw(model->CurView);
        });

    form->addRow(new QLabel("Phases de la marche"));
    QLineEdit* p1 = Edit(form, "Phase1", "Phase taligrade", true);
    QLineEdit* p2 = Edit(form, "Phase2", "Phase plantigrade", true);
    QLineEdit* p3 = Edit(form, "Phase3", "Phase digitigrade", true);
    // The third phase is derived from the other two, so only the first two fields trigger the
    // calculation. setText raises no editingFinished, which is why the result is also written to
    // the settings here.
    for (QLineEdit* e : {p1, p2})
        connect(e, &QLineEdit::editingFinished, this, [p1, p2, p3] {
            const QString rest = Settings::thirdPhase(p1->text(), p2->text());
            p3->setText(rest);
            AppSettings().set("Phase3", rest);
        });

    // The scanner is named in [Scan] "Source"; the list is searched on demand only, since looking
    // for devices can take seconds.
    auto* sources = new QComboBox;
    sources->setObjectName("ListSourcesScan");
    // Surrounding blanks are trimmed, so an entry made of spaces counts as no scanner.
    const QString configured = IniFile(SettingsPath()).readString("Scan", "Source").trimmed();
    sources->addItem("(aucun)", QString());
    // The configured device is listed without checking that it is connected. Each entry carries
    // the device name as its data, and "(aucun)" carries an empty one.
    if (!configured.isEmpty()) {
        sources->addItem(configured, configured);
        sources->setCurrentIndex(1);
    }
    form->addRow("Source scan", sources);
    connect(sources, &QComboBox::activated, this, [sources](int item) {
        const QString device = sources->itemData(item).toString();
        // The ini file receives the device name and the settings receive the list position.
        // Choosing "(aucun)" writes an empty name and clears TwainSourceOk.
        IniFile(SettingsPath()).writeString("Scan", "Source", device);
        AppSettings().set("ListSourcesScan", item);
        TwainSourceOk = !device.isEmpty();
    });
    auto* scan = new QPushButton("...");
    scan->setObjectName("B_Scan");
    scan->setToolTip("Rechercher les scanners");
    connect(scan, &QPushButton::clicked, this, [sources] {
        QString error;
        QList<scanner::Device> found;
        {
            // The inner block ends the life of the wait cursor before the list is refilled and
            // before a message box can open.
            WaitCursor wait;
            found = scanner::devices(&error);
        }
        // The selected device must be read before clear(), which discards the entries with their
        // data.
        const QString current = sources->currentData().toString();
        sources->clear();
        sources->addItem("(aucun)", QString());
        for (const scanner::Device& d : found)
            sources->addItem(d.name + " - " + d.label, d.name);
        // The former choice is found again by device name, since its position and caption may
        // differ after a search. Selecting it in code raises no activated signal, so nothing is
        // written to the ini file.
        if (const int at = sources->findData(current); at >= 0)
            sources->setCurrentIndex(at);
        if (found.isEmpty())
            ui::messageBox(error, "Source scan", ui::Buttons::Ok, ui::Icon::Information);
    });
    form->addRow(scan);
    return page;
}

// Fills the page with the user filter, the backup folder and frequency, and the labels for the
// database figures. The labels are kept in members and left empty here. If a backup is due and its
// folder does not exist, the warning appears while the page is being built.
QWidget* TfmOptions::buildDatabase()
{
    auto* page = new QWidget;
    page->setObjectName("TS_VitAcq");
    auto* form = new QFormLayout(page);
    using namespace options;
    // The current user changes through the login only; the dialog just keeps the number.
    edUser = new QLineEdit(QString::number(Library().GetLastUser()));
    edUser->setObjectName("edUser");
    edUser->setReadOnly(true);
    edUser->hide();
    form->addRow(edUser);
    // Besides the setting bound by Check, a click also runs userFilterClicked.
    connect(Check(form, "cbUserFilter", "Filtrer les données par utilisateur"), &QCheckBox::clicked, this,
            [this] { userFilterClicked(); });

    QString folder = AppSettings().text("SaveDir");
    // The original's default lived beside the program: "c:\kav-tor\data.sav".
    if (folder.isEmpty() || folder.compare("c:\\kav-tor\\data.sav", Qt::CaseInsensitive) == 0)
        folder = "data.sav";
    // Backslashes become slashes before the path is joined, so a relative folder is taken from
    // AppDir while an absolute one stays unchanged: "d:\saves" gives "d:/saves", and "data.sav"
    // gives AppDir followed by "/data.sav".
    folder.replace('\\', '/');
    SaveDir = new QLineEdit(QDir(AppDir).filePath(folder));
    SaveDir->setObjectName("SaveDir");
    auto* find = new QPushButton("...");
    find->setObjectName("btnFind");
    form->addRow("Répertoire de sauvergarde", SaveDir);
    form->addRow(find);
    connect(SaveDir, &QLineEdit::editingFinished, this, [this] {
        // An emptied field is ignored, so the stored folder remains.
        if (SaveDir->text().isEmpty())
            return;
        // The path is stored before the check; a path that is not a directory brings a message but
        // is kept.
        AppSettings().set("SaveDir", SaveDir->text());
        if (!QFileInfo(SaveDir->text()).isDir())
            ui::messageBox(Msg(65000), windowTitle());
    });
    connect(find, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(this, "Répertoire de sauvergarde", AppDir);
        // An empty result means the user cancelled the folder dialog. Otherwise the path is stored
        // here, because setText does not raise editingFinished.
        if (!chosen.isEmpty()) {
            SaveDir->setText(chosen);
            AppSettings().set("SaveDir", chosen);
        }
    });
    if (BackupDue && !QFileInfo(SaveDir->text()).isDir())
        ui::messageBox(Msg(64832), windowTitle());
    Edit(form, "SaveFreq", "Fréquence", true);

    // The pointer is taken by reference, so the lambda fills the dialog's member itself and the
    // figures can be written into the label later.
    auto label = [&](QLabel*& target, const char* name, const QString& caption) {
        target = new QLabel;
        target->setObjectName(name);
        form->addRow(caption, target);
    };
    label(nbPatients, "nbPatients", "Nb de patients :");
    label(nbExamens, "nbExamens", "Nb d'examens :");
    label(nbMesures, "nbMesures", "Nb de mesures :");
    label(TailleDB, "TailleDB", "Taille DB :");
    label(tailleVideo, "tailleVideo", "Taille des vidéos :");
    return page;
}

} // namespace norv::app
