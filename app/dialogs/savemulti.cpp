/*
 * Offers six check boxes and two buttons that each close the dialog with their own result. SetBox
 * prepares the boxes, ShowModal returns the button's code, and IsChecked can still be read
 * afterwards, since closing leaves the ticks alone.
 */
#include "app/dialogs/savemulti.h"

#include "app/core/messages.h"
#include "app/core/theme.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace norv::app {

TfmSaveMulti::TfmSaveMulti(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmSaveMulti");
    setWindowTitle("Sélection ");
    auto* layout = new QVBoxLayout(this);
    LabChoose = new QLabel("Choisissez 2 pas :", this);
    LabChoose->setObjectName("LabChoose");
    LabChoose->hide();
    layout->addWidget(LabChoose);
    auto* boxes = new QHBoxLayout;
    for (int i = 0; i < 6; ++i) {
        auto* box = new QCheckBox(QString::number(i + 1), this);
        box->setObjectName(QString("CheckBox%1").arg(i));
        CheckBox[size_t(i)] = box;
        boxes->addWidget(box);
    }
    layout->addLayout(boxes);
    auto* buttons = new QHBoxLayout;
    btnSaveAll = new QPushButton("Tout Enregistrer", this);
    btnSaveAll->setObjectName("btnSaveAll");
    btnSaveSel = new QPushButton("Enregistrer la sélection", this);
    btnSaveSel->setObjectName("btnSaveSel");
    buttons->addWidget(btnSaveAll);
    buttons->addWidget(btnSaveSel);
    layout->addLayout(buttons);
    connect(btnSaveAll, &QPushButton::clicked, this, [this] { done(SaveAll); });
    connect(btnSaveSel, &QPushButton::clicked, this, [this] { done(SaveSelection); });
    ApplyFormStyle(this);
}

int TfmSaveMulti::ShowModal(bool convert)
{
    // Nothing shows these controls again, so a dialog once opened for conversion keeps that form.
    // Hiding a box does not untick it, and IsChecked still reports its state.
    if (convert) {
        btnSaveAll->hide();
        for (int i = 3; i < 6; ++i)
            CheckBox[size_t(i)]->hide();
        LabChoose->show();
        btnSaveSel->setText(Msg(64814));
    }
    if (ui::hasScreen())
        return exec();
    // The result starts as a cancel, so a Driver that closes nothing, or no Driver at all, counts
    // as one.
    setResult(Rejected);
    if (Driver)
        Driver(*this);
    return result();
}

void TfmSaveMulti::SetBox(int index, bool enabled, bool ticked)
{
    // An index outside 0 to 5 is ignored.
    if (index < 0 || index >= int(CheckBox.size()))
        return;
    CheckBox[size_t(index)]->setEnabled(enabled);
    CheckBox[size_t(index)]->setChecked(ticked);
}

bool TfmSaveMulti::IsChecked(int index) const
{
    return index >= 0 && index < int(CheckBox.size()) && CheckBox[size_t(index)]->isChecked();
}

} // namespace norv::app
