// The multi-step acquisition of the acquisition command: its window, shown modally, leaves the
// recording that the command then stores like any other.
#include "app/shell/norvmain.h"

#include "app/core/define.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/tools/multistep/multitrack.h"
#include "app/tools/multistep/xacqdyn.h"
#include "app/tools/walk/butterfly.h"

#include <QPlainTextEdit>

namespace norv::app {

int TfmNorvMain::MultiStepAcquisition()
{
    int id = 0;
    QString note;
    if (EditionState == 2 || EditionState == 4) {
        TfmMultitrack window(this);
        window.exec();
        id = window.LastDataId;
        note = window.ed_Note->toPlainText();
    } else {
        TfmXAcqDyn window(this);
        window.OpenButterfly = [this](QWidget* parent) {
            TfmButterfly butterfly(*Mesures, false, parent);
            butterfly.exec();
        };
        window.exec();
        id = window.ResultId;
        note = window.NoteMemo()->toPlainText();
    }
    TS_Mesure->ed_Note->setPlainText(note);
    return id;
}

} // namespace norv::app
