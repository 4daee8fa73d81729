/*
 * Builds a form of numbered check boxes in three parts, with a print button below. The number ties
 * it together: it chooses the part, the caption and the object name, and box finds a check box
 * again by that name, so no pointers are kept.
 */
#include "app/dialogs/selectprint.h"

#include "app/core/settings.h"
#include "app/core/theme.h"
#include "app/dialogs/optionsbind.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace norv::app {

TfmSelectPrint::TfmSelectPrint(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmSelectPrint");
    setWindowTitle("Impressions");
    auto* form = new QFormLayout(this);
    form->addRow(new QLabel("Choix des impressions"));
    const char* captions[] = {"Fiche Patient",      "Examen",          "Examens antérieurs", "Analyse détaillée",
                              "3D",                 "Vidéo",           "Graphes",            "Graphe Synthèse",
                              "Analyse 7 zones",    "Analyse 12 zones", "Analyse médio-latérale", "Calculs FFT",
                              "Pics FFT"};
    auto* dyn = new QGroupBox;
    dyn->setObjectName("P_GraphDyn");
    auto* dynForm = new QFormLayout(dyn);
    auto* cou = new QGroupBox;
    cou->setObjectName("P_GraphCou");
    auto* couForm = new QFormLayout(cou);
    // Boxes 1 to 7 go on the form itself, 8 to 11 in the first group, 12 and 13 in the second.
    // Captions count from 0, so box 8 takes captions[7], "Graphe Synthèse".
    for (int n = 1; n <= 13; ++n)
        options::Check(n >= 12 ? couForm : n >= 8 ? dynForm : form, QString("cb%1").arg(n), captions[n - 1]);
    // Added after the loop so that the groups stand below boxes 1 to 7.
    form->addRow(dyn);
    form->addRow(cou);
    auto* print = new QPushButton("Imprimer");
    print->setObjectName("btPrint");
    print->setToolTip("Imprimer");
    form->addRow(print);
    ApplyFormStyle(this);
}

// The search goes down into the groups too. It gives null when no check box has that name, so
// callers with an unchecked number must test the result.
QCheckBox* TfmSelectPrint::box(int n) const { return findChild<QCheckBox*>(QString("cb%1").arg(n)); }

} // namespace norv::app
