#pragma once
// The report composer. Owned by its page; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QLabel>
#include <QWidget>

namespace norv::app {

class TfmPizza : public QWidget {
public:
    explicit TfmPizza(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmPizza");
        for (auto [label, name] : {std::pair{&lGlisse, "lGlisse"}, {&lCoche, "lCoche"}}) {
            *label = new QLabel(this);
            (*label)->setObjectName(name);
            (*label)->hide();
        }
        ApplyFormStyle(this);
    }
    // Empties the report page being composed.
    void ClearReport() {}
    // The thumbnails of the pictures the current measurement's kind offers.
    void LoadThumbnails() {}

    // The composer's two hint labels.
    QLabel* lGlisse = nullptr;
    QLabel* lCoche = nullptr;
};


} // namespace norv::app
