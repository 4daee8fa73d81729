#pragma once
// The windows the analysis page's own buttons open: the butterfly, the step mosaic, the morphology
// points, the scanner, the spatio-temporal table and the calculation sheet of the coupled captures; and what the
// load dialog asks of the page (the line switches given back after its preview, the zoom reset
// after a load).
#include <QObject>
#include <functional>

class QToolButton;

namespace norv::app {

class TAnalysePage;
class TfmCalculs;
struct TContext;

class TAnalyseTools : public QObject {
    Q_OBJECT
public:
    // `calculs`: the calculation sheet, whose button the page gets only when there is one.
    TAnalyseTools(TAnalysePage& page, TContext& context, TfmCalculs* calculs);

    void B_Ana_ButClick();
    // The morphology points of the current slot's dynamic measurement.
    void B_DerksClick();
    // The scanner window over the current slot's static print (the manual one with Ctrl held);
    // with `acquire` it scans at once.
    void B_Ana_ScanClick(bool acquire = false);
    void B_SpacioTempClick();
    // The step mosaic of the current slot; the display switches it turns off come back after.
    void btMosClick();
    // The posturology filter of the coupled slots (0 none, 1 low-pass, 2 high-pass): the page's
    // filter buttons, the calculation sheet and the graphs page's spectrum share it.
    int PostFilter() const { return postFilter_; }
    // Filters every loaded coupled slot, recomputes their results and shows them; the page's
    // buttons follow.
    void SetPostFilter(int kind);
    // A filter button pressed or released: its Tag when it is down, else no filter.
    void B_FiltreClick(QToolButton* sender);
    // Told after each change, so that other windows keep the same filter.
    std::function<void(int kind)> FilterChanged;
    // Gives the page the calculation sheet's button; once.
    void ConnectCalculs(TfmCalculs& calculs);

private:
    TAnalysePage& page_;
    TContext& ctx_;
    int postFilter_ = 0;
    bool calculsConnected_ = false;
    bool seqTab_ = false; // the sequence page shows
};

} // namespace norv::app
