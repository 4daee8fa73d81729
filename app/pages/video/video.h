#pragma once
// The video page. Owned by its page; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

namespace norv::app {

class TfmVideo : public QWidget {
public:
    explicit TfmVideo(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmVideo");
        eVideoFileName = new QLabel(this);
        eVideoFileName->setObjectName("eVideoFileName");
        eVideoFileName->hide();
        for (auto [button, name] : {std::pair{&B_VideoLeft, "B_VideoLeft"}, {&B_VideoRight, "B_VideoRight"}}) {
            *button = new QToolButton(this);
            (*button)->setObjectName(name);
            (*button)->setCheckable(true);
            (*button)->hide();
        }
        B_VideoLeft->setChecked(true);
        tmVideo = new QTimer(this);
        tmVideo->setObjectName("tmVideo");
        tmVideo->setSingleShot(true);
        tmVideo->setInterval(500);
        ApplyFormStyle(this);
    }
    // Enters or leaves the video page's display mode.
    void SetVideoMode(bool) {}
    // Stops the replay: 1 when stopping failed, else 0.
    int StopReplay() { return 0; }

    QLabel* eVideoFileName = nullptr;
    QToolButton* B_VideoLeft = nullptr;
    QToolButton* B_VideoRight = nullptr;
    // Loads the current measurement's media once the video page has been shown for a moment.
    QTimer* tmVideo = nullptr;
};


} // namespace norv::app
