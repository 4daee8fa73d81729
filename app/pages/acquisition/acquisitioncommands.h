#pragma once
// The commands of the acquisition page: a new acquisition (its checks, its kind, the library's run,
// the measurement row and its corrections, then the analysis page), the steering of a running one,
// the coupled protocol, the multi-step windows, the plate test, the library's live windows, the
// zoom on a zone of the walkway, the remote control's port and the measurement's deletion. The
// window procedure hands this page the remote commands and their steering.
#include <QObject>
#include <functional>
#include <cstdint>
#include <memory>

namespace norv::app {

class TAcqController;
class TAcquisitionPage;
class TRemoteControl;
struct TContext;

// The remote commands, as window messages.
enum RemoteMessage : std::uint32_t {
    kRemoteFirst = 32560,
    kNewExam = 32560,
    kNewStatic = 32561,
    kNewDynamic = 32562,
    kNewCoupled = 32563,
    kValidate = 32564,
    kCancel = 32565,
    kNewMulti = 32566,
    kRemoteLast = 32566,
};

class TAcquisitionCommands : public QObject {
    Q_OBJECT
public:
    TAcquisitionCommands(TContext& context, TAcquisitionPage& page);
    ~TAcquisitionCommands() override;

    // The page's Nouveau: a new record is an acquisition.
    void B_NewClick();
    void AcqNewClick();
    void B_Mes_OkClick();
    void B_Mes_CancelClick();
    void B_PauseClick();
    void btLiveClick();
    void btElectroClick();
    // The live balance of the left and right push.
    void B_BarGraphClick();
    // The plate test first asks whether the plate answers.
    void B_Mes_TestClick();
    // The acquisition drawing zoomed on the zone of the zoom chooser; the chooser under its button;
    // the zoom on the walkway's middle zone.
    void B_Mes_ZoomClick();
    void B_ZoomDownClick();
    void ZoomDown();
    // The remote control's button: opens or closes its port.
    void B_RemoteClick();
    // Deletes the measurement the table stands on, after the question.
    void B_DeleteClick();
    // The page while an acquisition or the plate test runs.
    void SetAcquisitionMode(bool running);
    // The automatic straightening or centring of a recording just stored.
    void CorrectNewRecording(int id, int kind, int images);

    // A run, or an open multi-pass or multi-step window, that a remote validate or cancel steers.
    bool Steering() const;
    // A remote command (a `RemoteMessage`), once the frame shows the page.
    void RemoteCommand(std::uint32_t msg, std::intptr_t param);

    std::unique_ptr<TAcqController> Acq;
    std::unique_ptr<TRemoteControl> Remote;
    bool TestRunning = false;

private:
    // False when the plate is being looked for or absent (said), and the window was not shown.
    bool runLiveWindow(const std::function<void()>& window);
    void acqFinished(int id, quint16 delay);
    void acqEnd();
    // The coupled protocol of the posturology variant: its last result, or -100 when it went on.
    int coupledProtocol();
    // The multi-step window, or the multi-pass walkway window in the walkway variants: the recording
    // it leaves for a measurement row (0 or less for none), its note put in the page's memo.
    int multiStepAcquisition();
    // The live test display of the plate test, and its end.
    void runPlateTest();
    void plateTestFinished(int id);
    void deleteMesure(const QVariant& key);

    TContext& ctx_;
    TAcquisitionPage& page_;
    // The acquisition running: its kind, and whether the operator cancelled it.
    int acqKind_ = 0;
    bool acqCancelled_ = false;
};

} // namespace norv::app
