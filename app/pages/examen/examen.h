#pragma once
// The examination form, docked on the examination page, which owns it.
#include "app/core/theme.h"
#include "app/widgets/radiogroup.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace norv::app {

class TfmExamen : public QWidget {
public:
    explicit TfmExamen(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmExamen");
        TRG_Adulte = new TRadioGroup(QString(), {"Enfant", "Adulte"}, this);
        TRG_Adulte->setObjectName("TRG_Adulte");
        TRG_Adulte->setEnabled(false);
        DB_Autre = new QLineEdit(this);
        DB_Autre->setObjectName("DB_Autre");
        DB_Autre->hide();
        for (auto [label, name] : {std::pair{&lblExamPoidsUnit, "lblExamPoidsUnit"}, {&lblExamTailleUnit, "lblExamTailleUnit"}}) {
            *label = new QLabel(this);
            (*label)->setObjectName(name);
            (*label)->hide();
        }
        ApplyFormStyle(this);
    }

    TRadioGroup* TRG_Adulte = nullptr;
    QLineEdit* DB_Autre = nullptr;
    QLabel* lblExamPoidsUnit = nullptr;
    QLabel* lblExamTailleUnit = nullptr;
};


} // namespace norv::app
