#pragma once
// A box of the multi-step and multi-pass windows: a panel holding the picture of one recorded step
// or walk, with a yellow frame when it is the chosen one. The library draws the picture only while
// no step or walk is being recorded (its scratch recording is the one being filled then); meanwhile
// the box shows the picture it last drew.
#include <QFrame>
#include <QImage>
#include <cstdint>
#include <functional>

namespace norv::app {

class TStepPicture : public QWidget {
public:
    explicit TStepPicture(QWidget* parent = nullptr) : QWidget(parent) {}
    std::function<void(QPainter&)> OnPaint;
    std::function<void()> OnClick, OnDblClick;
    std::function<void(QPoint global)> OnMenu;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

class TStepBox : public QFrame {
public:
    // `panelName`/`boxName`: the panel's and the picture's object names; `tag` the box's number.
    TStepBox(const QString& panelName, const QString& boxName, int tag, QWidget* parent = nullptr);

    // Shows item `id` (0: empty), drawn by `Draw` into the current drawing target.
    void Show(std::int32_t id);
    std::int32_t Item() const { return id_; }
    void SetChosen(bool chosen);
    bool Chosen() const { return chosen_; }
    // The picture as shown.
    QImage Picture() const { return picture_; }

    TStepPicture* Box = nullptr;
    const int Tag;
    std::function<int(std::int32_t id)> Draw;
    // Whether the library may draw now.
    std::function<bool()> LibraryFree;
    // Whether the library may be asked for a new picture at all; the last one stays shown.
    std::function<bool()> Drawing;

private:
    void paint(QPainter& painter);

    std::int32_t id_ = 0;
    std::int32_t drawnId_ = 0;
    QImage picture_;
    bool chosen_ = false;
};

} // namespace norv::app
