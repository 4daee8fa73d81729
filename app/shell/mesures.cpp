/*
 * Holds the state of the four measurement slots, puts a slot back to its free state and repaints
 * the drawing of a given page. The arrays have five entries so that slot numbers from 1 index them
 * directly; entry 0 is not a slot.
 */
#include "app/shell/mesures.h"

#include <QCoreApplication>
#include <QWidget>

namespace norv::app {

TMesures::TMesures(QWidget* box1, QWidget* box2, QWidget*, QWidget*, QWidget*, QWidget*, QWidget* box7, QWidget* box8)
    : AcqBox(box1), AnaBox(box2), VideoBox(box7), SeqBox(box8)
{
    // Value initialisation gives zeros, but a free slot has type 'S' and image and view numbers of
    // 1, so each is reset once here.
    for (int slot = 1; slot <= 4; ++slot)
        ClearSlot(slot);
}

void TMesures::ClearSlot(int slot)
{
    if (slot < 1 || slot > 4)
        return;
    const auto s = size_t(slot);
    Handle[s] = PostHandle[s] = 0;
    TypeMes[s] = 'S';
    NbImages[s] = CurImage[s] = CurImage5Hz[s] = 1;
    ViewMode[s] = 1;
    FootSide[s] = 0;
    for (auto* text : {&PatName, &ExamDate, &MesTime, &PatNote, &ExamNote, &MesNote, &CodeType, &CondText})
        (*text)[s].clear();
    Duration[s] = 0;
    Frequency[s] = 0;
    EyesClosed[s] = TypePatient[s] = 0;
    NormKey[s] = PkPat[s] = PkExa[s] = PkMes[s] = PlateRows[s] = Cpei1[s] = Cpei2[s] = 0;
    for (int i : {0, 1, 2, 3, 5, 7, 9, 11, 12, 18, 19, 20, 21, 22, 23, 24, 25, 26, 29, 30, 31, 32, 33, 34, 35})
        PostResults[s][size_t(i)] = 0;
    for (int i = 2; i <= 5; ++i)
        CalcResults[s][size_t(i)] = 0;
}

void TMesures::Redraw(int view)
{
    // Pending events run first and their handlers may change the slots; the repaint then draws the
    // state they leave.
    QCoreApplication::processEvents();
    QWidget* box = view == 4 ? AcqBox : view == 5 ? AnaBox : view == 6 ? SeqBox : view == 11 ? VideoBox : nullptr;
    if (box)
        box->repaint();
}

} // namespace norv::app
