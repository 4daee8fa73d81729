/*
 * Lets the user pick an acquisition protocol by moving the shared table F_Data->tType to the
 * chosen code and showing that row's duration, frequency and image count. The constructor creates
 * the widgets and then fills the list, since filling writes to the fields. Before each showing,
 * preselect() looks for a protocol already used and sets the list, the fields and the table
 * together. Callers read the choice from the table's position.
 */
#include "app/dialogs/paramcou.h"

#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/data/references.h"
#include "app/core/protocolrules.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace norv::app {

namespace {
QLineEdit* readOnly(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

// Puts the protocol table on the protocol of a code, letters compared without regard to case.
bool locateCode(db::Table& types, const QString& code)
{
    return types.locate(QStringList{"Code"}, {code}, true);
}
} // namespace

TfmParamCou::TfmParamCou(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmParamCou");
    setWindowTitle("Paramètres d'acquisition");
    // CustomizeWindowHint drops the default title bar buttons and only the title is asked for, so
    // no close button appears.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* grid = new QGridLayout(this);
    cbTypeAcq = new QComboBox(this);
    cbTypeAcq->setObjectName("cbTypeAcq");
    T_Duree = readOnly("T_Duree", this);
    T_Freq = readOnly("T_Freq", this);
    eNbImage = readOnly("eNbImage", this);
    grid->addWidget(new QLabel("Protocole :", this), 0, 0);
    grid->addWidget(cbTypeAcq, 0, 1, 1, 2);
    grid->addWidget(new QLabel("Durée", this), 1, 0);
    grid->addWidget(T_Duree, 1, 1);
    grid->addWidget(new QLabel("s", this), 1, 2);
    grid->addWidget(new QLabel("Fréquence", this), 2, 0);
    grid->addWidget(T_Freq, 2, 1);
    grid->addWidget(new QLabel("Hz", this), 2, 2);
    grid->addWidget(new QLabel("Nombre d'images", this), 3, 0);
    grid->addWidget(eNbImage, 3, 1);
    B_Ok = new QPushButton("&Ok", this);
    B_Ok->setObjectName("B_Ok");
    B_Ok->setDefault(true);
    B_Cancel = new QPushButton("&Annuler", this);
    B_Cancel->setObjectName("B_Cancel");
    grid->addWidget(B_Ok, 4, 1);
    grid->addWidget(B_Cancel, 4, 2);
    // The results are explicit numbers: 2 for the cancel button differs from QDialog::Rejected,
    // which is 0.
    connect(B_Ok, &QPushButton::clicked, this, [this] { done(1); });
    connect(B_Cancel, &QPushButton::clicked, this, [this] { done(2); });
    // activated comes from the user alone, so code that changes the selection has to refresh the
    // fields itself.
    connect(cbTypeAcq, &QComboBox::activated, this, &TfmParamCou::cbTypeAcqChange);
    FillProtocols();
    ApplyFormStyle(this);
}

void TfmParamCou::FillProtocols()
{
    cbTypeAcq->clear();
    if (!F_Data)
        return;
    db::Table& types = F_Data->tType;
    for (bool more = types.first(); more; more = types.next())
        cbTypeAcq->addItem(types.asString("Code"));
    // An empty table gives index -1, and the call below then blanks the three fields.
    cbTypeAcq->setCurrentIndex(cbTypeAcq->count() > 0 ? 0 : -1);
    cbTypeAcqChange();
}

void TfmParamCou::cbTypeAcqChange()
{
    db::Table& types = F_Data->tType;
    types.first();
    const bool found = cbTypeAcq->currentIndex() >= 0 && locateCode(types, cbTypeAcq->currentText());
    T_Duree->setText(found ? types.asString("Duree") : QString());
    T_Freq->setText(found ? types.asString("Freq") : QString());
    eNbImage->setText(found ? ImageCount(types.asString("Duree"), types.asInteger("Freq")) : QString());
}

// Walks the examinations until one has a protocol code that the protocol table knows. Examinations
// without a code or with an unknown one are skipped, and if none fits, the list and the fields
// stay as they were.
void TfmParamCou::preselect()
{
    db::Table& types = F_Data->tType;
    const db::Table& exams = F_Data->tExa;
    if (exams.isEmpty())
        return;
    // Read through statements of their own, so the current examination and measurement stay.
    for (int exam : ExamsFrom(F_Data->DB, exams.asInteger("FK_Pat"), exams.asInteger("PK_Exa"))) {
        const std::optional<QString> code = LatestProtocolCode(F_Data->DB, exam);
        if (!code || !locateCode(types, *code))
            continue;
        // The search uses the table's own spelling because locateCode ignores case while findText
        // respects it: a measurement's "abc" finds the row "ABC", and "ABC" is then the text in
        // the list.
        const int item = cbTypeAcq->findText(types.asString("Code"));
        if (item >= 0)
            cbTypeAcq->setCurrentIndex(item);
        T_Duree->setText(types.asString("Duree"));
        T_Freq->setText(types.asString("Freq"));
        eNbImage->setText(ImageCount(types.asString("Duree"), types.asInteger("Freq")));
        return;
    }
}

int TfmParamCou::ShowModal()
{
    if (F_Data)
        preselect();
    if (ui::hasScreen())
        return exec();
    // Accepting is the preset answer; it must be set before Driver runs, so that a done() called
    // there can replace it.
    setResult(1);
    if (Driver)
        Driver(*this);
    return result();
}

} // namespace norv::app
