#pragma once
// The video page's form: the pressure image of the current measurement beside its film or picture,
// stepped together through the synchronisation offset, and the capture of new films.
#include "app/pages/video/videocapture.h"
#include "app/reports/report.h"
#include "platform/video/filmreader.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QSlider;
class QToolButton;

namespace norv::app {

struct TContext;
class TPaintBox;

// Shows a film frame or a picture over its whole area, the grid over it when asked.
class TVideoView : public QWidget {
public:
    explicit TVideoView(QWidget* parent = nullptr) : QWidget(parent) {}
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }
    bool Grid = false;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage picture_;
};

class TfmVideo : public QWidget {
    Q_OBJECT
public:
    explicit TfmVideo(QWidget* parent = nullptr);
    ~TfmVideo() override;

    // The context, once: the drawing is registered as the measurements' video drawing.
    void Attach(TContext& context);

    // Enters or leaves the video page's display mode.
    void SetVideoMode(bool entering);
    // Loads the current measurement's media and sets up its synchronisation.
    void LoadMeasureMedia();
    // Seeks the film to the time of the current pressure image.
    void SyncVideoToImage();
    void UpdateTimeDisplay();
    // Stops the replay: 1 when stopping failed, else 0.
    int StopReplay();
    // Stores the film's current position as the offset (on), or clears it.
    void SaveSyncOffset(bool on);
    void RefreshVideoFrame();

    // The two sets of controls: tags 1 first, 2 previous, 3 play, 4 next, 5 last.
    void PodoCmd(int tag);
    void VideoCmd(int tag);

    // After a filmed acquisition: the left and right films go to the new measurement row (the
    // data module's current one) with their offsets; a film that is missing is said, not stored.
    void StoreAcquisitionVideos();
    // Attaches a file as the current measurement's media (after the open dialogs).
    void LoadMediaFile(const QString& path);

    // The page's commands.
    void B_LoadVideoClick(int tag);
    void B_Video_RecClick();
    void B_Video_StopRecClick();
    void B_Video_ParamClick();
    void B_Video_PrintClick();
    // The measuring tools over the film or picture shown.
    void B_Video_MesureClick();

    // The film's position and length, in 100 ns; the length is 0 with no film.
    std::int64_t Position() const { return position_; }
    std::int64_t StopPosition() const { return film_.isOpen() ? film_.duration() : 0; }
    bool FilmActive() const { return film_.isOpen(); }
    // What the video panel shows now, for the report.
    QImage CurrentPicture() const;
    // The shown frame without its grid, as the report prints it.
    QImage PrintPicture();
    // The video report as the print makes it, for an attachment.
    std::optional<Report> AttachmentReport();
    int CurrentImage() const;

    TVideoCapture* Capture = nullptr;

    // Replay state.
    std::int64_t SyncOffset = 0;
    float MsPerImage = 0;
    int ImageCount = 0;
    int DurationMs = 0;
    int PlayState = 1; // 1 paused, 2 playing
    bool PrintModified = false;
    int SavedImage = 1;
    QString MediaName;

    QWidget* P_Video1 = nullptr;
    QWidget* P_Video2 = nullptr;
    QWidget* pDessin = nullptr;
    TPaintBox* pbDessin = nullptr;
    QSlider* tbPodo = nullptr;
    QWidget* P_CmdPodo = nullptr;
    QToolButton *sbPodoFirst = nullptr, *sbPodoPrev = nullptr, *sbPodoPlay = nullptr, *sbPodoNext = nullptr,
                *sbPodoLast = nullptr;
    QWidget* P_Vitesse = nullptr;
    QSlider* tbSpeed = nullptr;
    QLabel* podoTime = nullptr;
    QFrame* SH_Rec = nullptr;
    QWidget* dpVideo = nullptr;
    TVideoView* VideoWindow = nullptr;
    TVideoView* ImgVideo = nullptr;
    QSlider* tbVideo = nullptr;
    QWidget* P_CmdVideo = nullptr;
    QToolButton *sbVideoFirst = nullptr, *sbVideoPrev = nullptr, *sbVideoPlay = nullptr, *sbVideoNext = nullptr,
                *sbVideoLast = nullptr;
    QLabel* videoTime = nullptr;
    QLabel* eVideoFileName = nullptr;
    QWidget* P_Synchro = nullptr;
    QCheckBox* chkSynchro = nullptr;
    QCheckBox* cbGrid = nullptr;
    // The tool panel's buttons the page lends this form (set by the page).
    QToolButton* B_SyncVideo = nullptr;
    QToolButton* B_Grille = nullptr;
    QToolButton* B_Video_Rec = nullptr;
    QToolButton* B_Video_StopRec = nullptr;
    QToolButton* B_Video_Param = nullptr;
    QToolButton* B_Video_Print = nullptr;
    QToolButton* B_Video_Mesure = nullptr;
    QToolButton* B_VideoLeft = nullptr;
    QToolButton* B_VideoRight = nullptr;
    // Loads the current measurement's media once the video page has been shown for a moment.
    QTimer* tmVideo = nullptr;

    // The analysis form's framing commands (rotate left 4, right 5; centre), lent by the frame.
    std::function<void(int tag)> RotateAsked;
    std::function<void()> CenterAsked;
    // Prints the video report with the page's current picture (the frame sets the print rule).
    std::function<void()> PrintAsked;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void layoutPanels();
    void showFilmAt(std::int64_t time);
    void playTick();
    void imageChanged(int slot);
    void tbPodoChange(int position);
    void tbVideoChange(int position);
    void setBar(QSlider* bar, int value);
    void setRecordButtons(bool recording);
    // The media field and offset field of the current slot, by its foot side.
    bool rightMedia() const;
    bool currentRow();

    TContext* ctx_ = nullptr;
    video::FilmReader film_;
    std::int64_t position_ = 0;
    QTimer* playTimer_ = nullptr;
    QElapsedTimer playClock_;
    std::int64_t playFrom_ = 0;
    bool loading_ = false;
    bool barByCode_ = false;
};

} // namespace norv::app
