// The pages "Graphes" and "Posturo" of the settings dialog.
#include "app/core/library.h"
#include "app/core/settings.h"
#include "app/dialogs/options.h"
#include "app/dialogs/optionsbind.h"
#include "app/dialogs/optionsstimu.h"
#include "platform/ui/msgbox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace norv::app {

// Builds two form pages that combine bound fields with controls whose state depends on several
// settings. On the first, lambdas passed to Follow under a setting's name bring dependent controls
// back in line with AppSettings. On the second, the buttons drive a StimulationNames object, and
// the fields are redrawn from it after each step, so the widgets hold no edit state of their own.
// The dialog must own that object before buildPosturo runs, since the page reads it while being
// built.
QWidget* TfmOptions::buildGraphs()
{
    auto* page = new QWidget;
    page->setObjectName("TabSheet3");
    auto* form = new QFormLayout(page);
    using namespace options;
    Check(form, "NoLigne", "Aucune ligne");
    Check(form, "LigneMoy", "Ligne Moyenne --- --- ---");
    Check(form, "LigneMinMax", "Lignes Mini et Maxi --------");
    Check(form, "LigneEType", "Lignes Ecart Type --- - ---");

    // The sense is one item index; two exclusive buttons show it.
    auto* sense = new QButtonGroup(page);
    sense->setObjectName("sens");
    const char* senses[] = {"Sens Horizontal", "Sens Vertical"};
    // The ids 0 and 1 given to the buttons are the very values stored under "sens".
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(senses[i]);
        sense->addButton(b, i);
        form->addRow(b);
    }
    // The clamp keeps the id within the two buttons: a stored 5 selects button 1 and -1 selects
    // button 0. Without it, button() would return null for an unknown id.
    sense->button(std::clamp(AppSettings().integer("sens"), 0, 1))->setChecked(true);
    // idClicked answers to clicks and not to setChecked, so the refresh passed to Follow cannot
    // write the setting back.
    connect(sense, &QButtonGroup::idClicked, this, [](int id) { AppSettings().set("sens", id); });
    options::Follow(page, "sens", [sense] { sense->button(std::clamp(AppSettings().integer("sens"), 0, 1))->setChecked(true); });

    // Each automatic box disables the bounds it replaces; the step goes only when both axes are automatic.
    struct Axis {
        const char* box;
        const char* low;
        const char* high;
    };
    const Axis axes[] = {{"FFT_XAuto", "FFT_Xmin", "FFT_XMax"},
                         {"FFT_YAuto", "FFT_YMin", "FFT_YMax"},
                         {"Histo_XAuto", "Histo_XMin", "Histo_XMax"},
                         {"Histo_YAuto", "Histo_YMin", "Histo_YMax"}};
    // Pairs each automatic box with its two edits, so that one function can refresh all the axes.
    QList<std::pair<QString, QList<QLineEdit*>>> bounds;
    for (const Axis& a : axes) {
        QLineEdit* low = Edit(form, a.low, QString(a.low).startsWith("FFT_X") || QString(a.low).startsWith("Histo_X")
                                               ? "Ech. latéro-lat " : "Ech. antéro-post", true);
        QLineEdit* high = Edit(form, a.high, "", true);
        Check(form, a.box, "Auto");
        bounds.append({a.box, {low, high}});
    }
    QLineEdit* step = Edit(form, "Histo_Pas", "Pas", true);
    // The captures are copies because the lambda outlives this method. With only "Histo_XAuto" on,
    // the two Histo_X bounds are disabled and the step stays enabled; turning "Histo_YAuto" on as
    // well disables the step.
    auto enable = [bounds, step] {
        for (const auto& [box, edits] : bounds)
            for (QLineEdit* e : edits)
                e->setEnabled(!AppSettings().flag(box));
        step->setEnabled(!(AppSettings().flag("Histo_XAuto") && AppSettings().flag("Histo_YAuto")));
    };
    // Sets the initial state, so the page is already right before any setting changes.
    enable();
    for (const auto& [box, edits] : bounds)
        options::Follow(page, box, enable);

    form->addRow(new QLabel("Plages de fréq."));
    // The setting names are built from the number, giving "borne1" to "borne4".
    for (int n = 1; n <= 4; ++n)
        Edit(form, QString("borne%1").arg(n), QString("Borne %1").arg(n), true);
    return page;
}

QWidget* TfmOptions::buildPosturo()
{
    auto* page = new QWidget;
    page->setObjectName("TabSheet4");
    auto* form = new QFormLayout(page);
    using namespace options;
    for (auto [name, caption] : {std::pair{"CG_Taille", "CG en % de la Taille"},
                                 std::pair{"CF_Pied", "Centre des Forces en % du Pied"},
                                 std::pair{"Axe_Pied", "Axe InterMalléolaire en % du Pied"}}) {
        Edit(form, name, caption, true);
        // These three values also feed the library's posturology constants, so ConfigConstPost is
        // tied to each of their settings.
        options::Follow(page, name, [] { Library().ConfigConstPost(); });
    }
    Check(form, "Normes85", "Appliquer par défaut les normes 85 à 5 Hz");
    // This field is informative: it is disabled, shows a fixed text and is not bound to a setting.
    auto* cut = new QLineEdit("0.4");
    cut->setObjectName("Freq_Coupure");
    cut->setEnabled(false);
    form->addRow("Fréquence de coupure des filtres (Hz)", cut);

    QList<QLineEdit*> edits;
    for (int n = 1; n <= 6; ++n) {
        auto* e = new QLineEdit;
        e->setObjectName(QString("T_Stimu%1").arg(n));
        e->setEnabled(false);
        form->addRow(QString("Stimulation n°%1 :").arg(n), e);
        edits << e;
    }
    auto button = [&](const char* name, const QString& hint) {
        auto* b = new QPushButton(hint);
        b->setObjectName(name);
        b->setToolTip(hint);
        form->addRow(b);
        return b;
    };
    QPushButton* modify = button("B_Modif", "Modifier");
    QPushButton* ok = button("B_OK", "Valider");
    QPushButton* cancel = button("B_Cancel", "Annuler");
    // Makes the six fields and three buttons match the edit state: "Valider" and "Annuler" are
    // enabled only while editing, "Modifier" only otherwise. Indexing up to 5 is valid because
    // names() returns six texts even without a table or a row.
    auto show = [this, edits, modify, ok, cancel] {
        const QStringList names = stimulations_->names();
        for (int n = 0; n < 6; ++n) {
            edits[n]->setText(names[n]);
            edits[n]->setEnabled(stimulations_->editing());
        }
        ok->setEnabled(stimulations_->editing());
        cancel->setEnabled(stimulations_->editing());
        modify->setEnabled(!stimulations_->editing());
    };
    show();
    // Runs one database step and then refreshes the page whether it succeeded or not. A false
    // result with an empty error means the step was refused, for lack of a table or because of the
    // edit state, and shows no message. After a failure the fields show the table's names again,
    // not the typed ones.
    auto run = [this, show](const std::function<bool(QString*)>& step) {
        QString error;
        if (!step(&error) && !error.isEmpty())
            ui::messageBox(error, windowTitle(), ui::Buttons::Ok, ui::Icon::Error);
        show();
    };
    connect(modify, &QPushButton::clicked, this, [this, run] { run([this](QString* e) { return stimulations_->modify(e); }); });
    connect(cancel, &QPushButton::clicked, this, [this, run] { run([this](QString* e) { return stimulations_->cancel(e); }); });
    // The typed names are collected before the step runs, because the refresh that follows
    // overwrites the fields.
    connect(ok, &QPushButton::clicked, this, [this, run, edits] {
        QStringList names;
        for (QLineEdit* e : edits)
            names << e->text();
        run([this, names](QString* e) { return stimulations_->validate(names, e); });
    });
    return page;
}

} // namespace norv::app
