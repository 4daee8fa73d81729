#pragma once
// "Analyse 12 zones": the modal window in which the sequence analysis, lent by its page, is used.
// Its buttons act through what the frame hands it: print, view modes, feet and the export.
#include "app/core/theme.h"

#include <QDialog>
#include <functional>

class QToolButton;
class QVBoxLayout;

namespace norv::app {

class TfrmAnal12Zone : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAnal12Zone(QWidget* parent = nullptr);

    // What the frame wires: the analysis entered (true) and left, its print, the view-mode handler
    // with a button's Tag, the foot handler (1 left, 2 right), the spreadsheet export, the title.
    std::function<void(bool)> Activate;
    std::function<void(QToolButton*)> Print;
    std::function<void(int mode)> ViewMode;
    std::function<void(int foot)> Foot;
    std::function<void()> Export;
    std::function<QString()> MesureTitle;

    QWidget* P_Titre = nullptr;
    QToolButton *B_Print = nullptr, *sbtNormal = nullptr, *sbtIso = nullptr, *sbtTrace = nullptr,
                *sbtPercent = nullptr, *B_Impulse = nullptr, *B_Time = nullptr, *B_LeftFoot = nullptr,
                *B_RightFoot = nullptr, *btExcel = nullptr, *sbQuit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    bool active_ = false;
};

inline TfrmAnal12Zone* frmAnal12Zone = nullptr;

} // namespace norv::app
