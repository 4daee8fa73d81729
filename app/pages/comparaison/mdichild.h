#pragma once
// The comparison window of one loaded slot: the picture of its current image, the text block that
// identifies it and, for foot-pressure measurements with at most two windows open, its surface,
// maximum and mean pressure. Its tag is the slot. It never moves the model during a paint: the
// slot goes to the drawing.
#include <QMenu>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QFrame;

namespace norv::app {

class TfmCompare;
class TPaintBox;

class TMDIChild : public QWidget {
    Q_OBJECT
public:
    TMDIChild(TfmCompare* frame, int slot);

    int Tag() const { return tag_; }
    // The picture's popup menu; none while another window is the active one.
    QMenu* Popup() const { return popup_; }
    void ShowMesureInfo();
    void SetUnitLabels();
    // Lays the picture out for the window's size.
    void FormResize();
    void FormActivate();
    void FormDeactivate();
    // The window's own close command: unloads the slot.
    void FormClose();
    void ShowResults();

    QWidget* Panel1 = nullptr;
    QWidget* P_Podo = nullptr;
    QLabel* lblCompSurfLeft = nullptr;
    QLabel* lbl_ed_PMax_Left = nullptr;
    QLabel* lbl_ed_PMoy_Left = nullptr;
    QLineEdit* ed_Surf = nullptr;
    QLineEdit* ed_PMax = nullptr;
    QLineEdit* ed_PMoy = nullptr;
    QLabel* lStimu = nullptr;
    QFrame* pDessin = nullptr;
    TPaintBox* pbDessin = nullptr;
    QFrame* SH_Select = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void pbDessinPaint(QPainter& painter);
    TfmCompare* frame_;
    int tag_ = 0;
    QPointer<QMenu> popup_;
};

} // namespace norv::app
