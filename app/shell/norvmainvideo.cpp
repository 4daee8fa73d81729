// The AVI export of the measurement shown: one frame per image and the global image last, at the
// recording's rate; a dynamic step with its partner foot in a second file.
#include "app/core/define.h"
#include "app/core/display.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/core/messages.h"
#include "app/data/datamodule.h"
#include "app/exchange/linkexports.h"
#include "app/pages/analyse/anadravo.h"
#include "app/pages/analyse/analysepage.h"
#include "app/shell/docsdialog.h"
#include "app/shell/norvmain.h"
#include "platform/ui/msgbox.h"
#include "platform/video/aviwriter.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <memory>

namespace norv::app {

void TfmNorvMain::popExportVideoClick()
{
    TMesures& m = *Mesures;
    const int s = m.CurSlot;
    // Needs a current slot from 1 to 4 with a loaded recording of a kind other than 'S'; otherwise
    // the command ends before a file is asked for.
    if (s < 1 || s > 4 || m.Slots[std::size_t(s)].Handle <= 0 || m.Slots[std::size_t(s)].TypeMes == 'S')
        return;
    const QString name = ChooseDocsFile("avi", 64723);
    if (name.isEmpty())
        return;
    const char kind = m.Slots[std::size_t(s)].TypeMes;
    // The image size is tested before the kind, so a 'T' recording of size 8192 gets 1000 by 500
    // and not 900 by 300.
    QSize size(500, 500);
    if (Library().Size(m.Slots[std::size_t(s)].Handle) == 8192)
        size = QSize(1000, 500);
    else if (kind == 'T')
        size = QSize(900, 300);

    auto display = std::make_unique<TfmDisplay>();
    // The extra step is the global image: 40 images make 41 frames.
    display->ProgressBar->setMaximum(m.Slots[std::size_t(s)].NbImages + 1);
    display->Show(Msg(64833), true);
    const int shownImage = m.Slots[std::size_t(s)].CurImage;
    // Frames of one slot into one file; a picture the library cannot draw repeats the previous one.
    const auto write = [&](int slot, const QString& file) {
        const auto t = std::size_t(slot);
        video::AviWriter writer;
        if (!writer.open(file, size, m.Slots[t].Frequency * 1000))
            return false;
        display->ProgressBar->setValue(0);
        // The frame lives outside the loop so that an undrawable picture leaves the previous one
        // in it; if the first picture fails, a white frame is written.
        QImage frame(size, QImage::Format_RGB32);
        frame.fill(Qt::white);
        for (int i = 1; i <= m.Slots[t].NbImages + 1; ++i) {
            QImage drawn;
            if (m.Slots[t].TypeMes == 'C') {
                // Picture takes no image number for this kind, so the image to draw is set in the
                // slot first, with CurImage derived by StepImage.
                m.Slots[t].CurImage5Hz = i;
                m.Slots[t].CurImage = m.StepImage(slot);
                drawn = TS_Detail->fmAnaDravo->Picture(slot, size, false);
            } else {
                drawn = Library().Picture(m.Slots[t].Handle, i, m.Slots[t].FootSide, m.Slots[t].ViewMode, size.width(), size.height());
            }
            // Each frame must have the file's size and pixel format. A picture of another size is
            // stretched to fit, without keeping its proportions.
            if (!drawn.isNull())
                frame = drawn.size() == size ? drawn.convertToFormat(QImage::Format_RGB32)
                                             : drawn.scaled(size).convertToFormat(QImage::Format_RGB32);
            if (!writer.addFrame(frame))
                return false;
            display->ProgressBar->setValue(writer.frameCount());
            // Lets the progress window repaint during the export; other waiting events are handled
            // here too.
            QCoreApplication::processEvents();
        }
        return writer.close();
    };
    QString written = name;
    bool ok = false;
    if (kind == 'D') {
        // The foot shown first, then its partner: the slot after a left foot, before a right one.
        const QString base = name.left(name.size() - 4);
        // A left foot in slot 2 has its partner in slot 3, and a name "step.avi" becomes
        // "step_L.avi" and then "step_R.avi". A left foot in slot 4 would have partner 5, which is
        // out of range, so only its own file is written and the export still succeeds.
        const bool left = m.Slots[std::size_t(s)].FootSide == 1;
        const int partner = left ? s + 1 : s - 1;
        written = base + (left ? "_L.avi" : "_R.avi");
        ok = write(s, written);
        if (ok && partner >= 1 && partner <= 4 && m.Slots[std::size_t(partner)].Handle > 0)
            ok = write(partner, base + (left ? "_R.avi" : "_L.avi"));
    } else {
        ok = write(s, name);
    }
    // Closes the progress window before the result message appears.
    display.reset();
    if (kind != 'C')
        m.Slots[std::size_t(s)].CurImage = shownImage;
    // For a pair only the name of the foot shown is passed on, and only when both files succeeded.
    if (ok && ExportWit && F_Data)
        WriteLinkMediaNames(written, true, kind, *F_Data);
    ui::messageBox(ok ? Msg(65033) : Msg(65032), QCoreApplication::applicationName(), ui::Buttons::Ok,
                   ok ? ui::Icon::Information : ui::Icon::Error);
}

} // namespace norv::app
