#pragma once
// The small black window that plays an animation while a walkway recording is processed.
#include <QWidget>

class QLabel;

namespace norv::lib {

constexpr const char* kWaitAnimationFile = "anim1.gif";

class TfmWait : public QWidget {
    Q_OBJECT
public:
    explicit TfmWait(QWidget* parent = nullptr);
    ~TfmWait() override;

    // Loads and starts "anim1.gif" of the program folder; false when there is none or it does not
    // read as an animation.
    bool LoadAnimation();

    QLabel* Image1;
};

} // namespace norv::lib
