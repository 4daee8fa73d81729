/*
 * Shows a measurement's pressure images beside the film or still picture stored with it, and
 * replays, synchronises, records, measures and prints that media. LoadMeasureMedia is the centre:
 * it resets the page, reads the media name and offset from the measurement's row, and opens what
 * it finds, so the methods that store new media end by calling it. Film time passes through
 * showFilmAt, which keeps position_, and the sliders and time texts are derived from it and from
 * the slot's current image. When synchronised, the film follows the images. A capture must be
 * closed before the page is loaded again.
 */
#include "app/pages/video/video.h"

#include "app/core/context.h"
#include "app/core/define.h"
#include "app/core/display.h"
#include "app/core/library.h"
#include "app/core/mesuredraw.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/notifier.h"
#include "app/core/pageindex.h"
#include "app/core/settings.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/toolmesure.h"
#include "app/dialogs/toolprint.h"
#include "app/pages/video/videoprint.h"
#include "app/widgets/filedial.h"
#include "app/widgets/paintbox.h"
#include "app/widgets/waitcursor.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <cmath>

namespace norv::app {

namespace {
// The film slider counts thousandths of the film whatever its length, so position 250 is a quarter
// of the way through.
constexpr int kBarMax = 1000;

QToolButton* commandButton(QWidget* parent, QHBoxLayout* row, const char* name, const QString& text,
                           const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    row->addWidget(b);
    return b;
}

// A measurement row has room for two media, each with its own offset. The same side must be passed
// here and to offsetField, or a film would be paired with the other one's offset.
QString mediaField(bool right) { return right ? QStringLiteral("VIDEO_RIGHT") : QStringLiteral("VIDEO_LEFT"); }
QString offsetField(bool right) { return right ? QStringLiteral("FLAG2") : QStringLiteral("FLAG1"); }
} // namespace

void TVideoView::SetPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void TVideoView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!picture_.isNull())
        p.drawImage(rect(), picture_);
    // The lines are drawn over the widget and not into picture_, so Picture() returns the image
    // without them. Five horizontal and seven vertical lines make 6 by 8 cells: at a height of 480
    // the rows are 80 pixels apart.
    if (Grid) {
        p.setPen(QPen(Qt::white, 1));
        const int w = width(), h = height();
        for (int i = 1; i <= 5; ++i)
            p.drawLine(0, i * h / 6, w, i * h / 6);
        for (int i = 1; i <= 7; ++i)
            p.drawLine(i * w / 8, 0, i * w / 8, h);
    }
}

TfmVideo::TfmVideo(QWidget* parent) : QWidget(parent)
{
    setObjectName("fmVideo");
    build();
    Capture = new TVideoCapture(this);
    // Camera pictures go to the same view as film frames, which is why recording and the camera
    // settings close the film first.
    connect(Capture, &TVideoCapture::preview, this, [this](const QImage& picture) {
        VideoWindow->SetPicture(picture);
    });
    tmVideo = new QTimer(this);
    tmVideo->setObjectName("tmVideo");
    tmVideo->setSingleShot(true);
    tmVideo->setInterval(500);
    playTimer_ = new QTimer(this);
    playTimer_->setTimerType(Qt::PreciseTimer);
    connect(playTimer_, &QTimer::timeout, this, &TfmVideo::playTick);
    ApplyFormStyle(this);
}

TfmVideo::~TfmVideo() = default;

void TfmVideo::build()
{
    P_Video1 = new QWidget(this);
    P_Video1->setObjectName("P_Video1");
    pDessin = new QWidget(P_Video1);
    pDessin->setObjectName("pDessin");
    pbDessin = new TPaintBox(pDessin);
    pbDessin->setObjectName("pbDessin");
    tbPodo = new QSlider(Qt::Horizontal, P_Video1);
    tbPodo->setObjectName("tbPodo");
    connect(tbPodo, &QSlider::valueChanged, this, &TfmVideo::tbPodoChange);
    P_CmdPodo = new QWidget(P_Video1);
    P_CmdPodo->setObjectName("P_CmdPodo");
    auto* podoRow = new QHBoxLayout(P_CmdPodo);
    podoRow->setContentsMargins(0, 0, 0, 0);
    sbPodoFirst = commandButton(P_CmdPodo, podoRow, "sbPodoFirst", "|\u25C0", "Première image");
    sbPodoPrev = commandButton(P_CmdPodo, podoRow, "sbPodoPrev", "\u25C0\u25C0", "Image précédente");
    sbPodoPlay = commandButton(P_CmdPodo, podoRow, "sbPodoPlay", "\u25B6", "Animer");
    sbPodoPlay->setCheckable(true);
    sbPodoNext = commandButton(P_CmdPodo, podoRow, "sbPodoNext", "\u25B6\u25B6", "Image suivante");
    sbPodoLast = commandButton(P_CmdPodo, podoRow, "sbPodoLast", "\u25B6|", "Dernière image");
    // Each lambda copies its own tag as it is created, giving 1 to 5 in the order of the list.
    // PodoCmd depends on that order.
    int tag = 1;
    for (QToolButton* b : {sbPodoFirst, sbPodoPrev, sbPodoPlay, sbPodoNext, sbPodoLast})
        connect(b, &QToolButton::clicked, this, [this, t = tag++] { PodoCmd(t); });
    P_Vitesse = new QWidget(P_Video1);
    P_Vitesse->setObjectName("P_Vitesse");
    auto* speedRow = new QHBoxLayout(P_Vitesse);
    speedRow->setContentsMargins(0, 0, 0, 0);
    speedRow->addWidget(new QLabel("Vitesse", P_Vitesse));
    tbSpeed = new QSlider(Qt::Horizontal, P_Vitesse);
    tbSpeed->setObjectName("tbSpeed");
    tbSpeed->setRange(-50, 0);
    speedRow->addWidget(tbSpeed);
    podoTime = new QLabel(P_Video1);
    podoTime->setObjectName("podoTime");

    P_Video2 = new QWidget(this);
    P_Video2->setObjectName("P_Video2");
    // Created before its sibling dpVideo, the frame lies beneath it, so only a red border shows
    // around the picture while recording.
    SH_Rec = new QFrame(P_Video2);
    SH_Rec->setObjectName("SH_Rec");
    SH_Rec->setStyleSheet("QFrame#SH_Rec { background: red; }");
    SH_Rec->hide();
    dpVideo = new QWidget(P_Video2);
    dpVideo->setObjectName("dpVideo");
    VideoWindow = new TVideoView(dpVideo);
    VideoWindow->setObjectName("VideoWindow");
    ImgVideo = new TVideoView(dpVideo);
    ImgVideo->setObjectName("ImgVideo");
    tbVideo = new QSlider(Qt::Horizontal, P_Video2);
    tbVideo->setObjectName("tbVideo");
    tbVideo->setRange(0, kBarMax);
    connect(tbVideo, &QSlider::valueChanged, this, &TfmVideo::tbVideoChange);
    P_CmdVideo = new QWidget(P_Video2);
    P_CmdVideo->setObjectName("P_CmdVideo");
    auto* videoRow = new QHBoxLayout(P_CmdVideo);
    videoRow->setContentsMargins(0, 0, 0, 0);
    sbVideoFirst = commandButton(P_CmdVideo, videoRow, "sbVideoFirst", "|\u25C0", "Début du film");
    sbVideoPrev = commandButton(P_CmdVideo, videoRow, "sbVideoPrev", "\u25C0\u25C0", "10 ms avant");
    sbVideoPlay = commandButton(P_CmdVideo, videoRow, "sbVideoPlay", "\u25B6", "Lecture");
    sbVideoNext = commandButton(P_CmdVideo, videoRow, "sbVideoNext", "\u25B6\u25B6", "10 ms après");
    sbVideoLast = commandButton(P_CmdVideo, videoRow, "sbVideoLast", "\u25B6|", "Fin du film");
    tag = 1;
    for (QToolButton* b : {sbVideoFirst, sbVideoPrev, sbVideoPlay, sbVideoNext, sbVideoLast})
        connect(b, &QToolButton::clicked, this, [this, t = tag++] { VideoCmd(t); });
    videoTime = new QLabel(P_Video2);
    videoTime->setObjectName("videoTime");
    eVideoFileName = new QLabel(P_Video2);
    eVideoFileName->setObjectName("eVideoFileName");
    P_Synchro = new QWidget(P_Video2);
    P_Synchro->setObjectName("P_Synchro");
    auto* syncRow = new QHBoxLayout(P_Synchro);
    syncRow->setContentsMargins(0, 0, 0, 0);
    chkSynchro = new QCheckBox("Synchroniser la vidéo", P_Synchro);
    chkSynchro->setObjectName("chkSynchro");
    cbGrid = new QCheckBox("Grille", P_Synchro);
    cbGrid->setObjectName("cbGrid");
    syncRow->addWidget(chkSynchro);
    syncRow->addWidget(cbGrid);
    // The tool button mirrors the box with its signals blocked, so that the change does not come
    // back here. While a measurement is being loaded the toggle must not write to the row, hence
    // the test of loading_.
    connect(chkSynchro, &QCheckBox::toggled, this, [this](bool on) {
        if (B_SyncVideo) {
            const QSignalBlocker block(B_SyncVideo);
            B_SyncVideo->setChecked(on);
        }
        if (!loading_)
            SaveSyncOffset(on);
    });
    connect(cbGrid, &QCheckBox::toggled, this, [this](bool on) {
        if (B_Grille) {
            const QSignalBlocker block(B_Grille);
            B_Grille->setChecked(on);
        }
        RefreshVideoFrame();
    });
    for (QWidget* w : {static_cast<QWidget*>(dpVideo), static_cast<QWidget*>(VideoWindow),
                       static_cast<QWidget*>(ImgVideo), static_cast<QWidget*>(P_CmdVideo),
                       static_cast<QWidget*>(tbVideo)})
        w->hide();
}

void TfmVideo::Attach(TContext& context)
{
    ctx_ = &context;
    TMesures* m = context.Mesures;
    if (m) {
        m->VideoBox = pbDessin;
        connect(m, &TMesures::imageChanged, this, &TfmVideo::imageChanged);
    }
    // The slot is looked up at each paint, so a change of current slot needs only a repaint of the
    // box.
    pbDessin->OnPaint = [this](TPaintBox* box, QPainter& painter) {
        if (ctx_ && ctx_->Mesures)
            DrawSlot(painter, box->rect(), *ctx_->Mesures, ctx_->Mesures->CurSlot);
    };
    Capture->Configure(FileInFolder(AppDir, IniName));
    // The state of the buttons depends on DeviceUsable, so they are set after the capture has been
    // configured.
    setRecordButtons(false);
}

void TfmVideo::setRecordButtons(bool recording)
{
    const bool usable = Capture->DeviceUsable;
    // The buttons are pointers that may be null, so each is tested. Recording turns off the start
    // and settings buttons and turns on the stop button; without a usable device the first two
    // stay off.
    for (QToolButton* b : {B_Video_Rec, B_Video_Param})
        if (b)
            b->setEnabled(usable && !recording);
    if (B_Video_StopRec)
        B_Video_StopRec->setEnabled(recording);
}

int TfmVideo::CurrentImage() const
{
    if (!ctx_ || !ctx_->Mesures)
        return 1;
    const TMesures& m = *ctx_->Mesures;
    return m.Slots[size_t(m.CurSlot)].CurImage;
}

// Only the right foot of a dynamic measurement uses the second pair of fields; everything else
// uses the first. The context and its measurements must exist, because they are not tested here:
// callers check them first, mostly through currentRow.
bool TfmVideo::rightMedia() const
{
    const TMesures& m = *ctx_->Mesures;
    const auto& s = m.Slots[size_t(m.CurSlot)];
    return s.TypeMes == 'D' && s.FootSide == 2;
}

// Moves the table to the row of the current slot, so later reads and edits apply to that
// measurement. It returns false without data, with an empty table or when the key is not found. A
// slot whose key is 0 or less accepts whichever row the table stands on.
bool TfmVideo::currentRow()
{
    if (!ctx_ || !ctx_->Data || !ctx_->Mesures)
        return false;
    db::Table& mes = ctx_->Data->tMes;
    const TMesures& m = *ctx_->Mesures;
    const int pk = m.Slots[size_t(m.CurSlot)].PkMes;
    if (mes.isEmpty())
        return false;
    if (pk > 0 && mes.asInteger("PK_Mes") != pk)
        return mes.locate("PK_Mes", pk);
    return true;
}

// Entering remembers the slot's image number and goes to image 1; leaving puts the remembered
// number back, so the two calls must come in pairs. A dynamic measurement has both slots of its
// pair moved together. The library settings are touched only when the OctCircle option is on.
void TfmVideo::SetVideoMode(bool entering)
{
    if (!ctx_ || !ctx_->Mesures)
        return;
    TMesures& m = *ctx_->Mesures;
    const int slot = m.CurSlot;
    const bool dynamic = m.Slots[size_t(slot)].TypeMes == 'D';
    const bool high = AppSettings().flag("OctCircle");
    LibraryApi& lib = Library();
    const auto setImage = [&](int image) {
        m.Slots[size_t(slot)].CurImage = image;
        if (dynamic)
            m.Slots[size_t(TMesures::PairSlot(slot))].CurImage = image;
    };
    if (entering) {
        PrintModified = false;
        if (high) {
            lib.Config(2, 1);
            lib.Config(3, 1);
            lib.Config(18, 0);
        }
        SavedImage = m.Slots[size_t(slot)].CurImage;
        setImage(1);
        return;
    }
    if (high) {
        lib.Config(25, 1);
        lib.Config(3, 0);
        const bool global = AppSettings().flag("DynGlo");
        lib.Config(18, global ? 1 : 0);
        // The data is loaded again only if PrintModified was set since entering, and only for a
        // dynamic measurement with the DynGlo option on. It comes after the settings have been put
        // back, so that the load runs under them.
        if (PrintModified && dynamic && global)
            lib.LoadData(m.Slots[size_t(slot)].Handle);
    }
    setImage(SavedImage);
}

// Brings playback back to its idle state: timer stopped, PlayState 1, film closed and position 0.
// Whoever needs the film again has to reopen it, which LoadMeasureMedia does.
int TfmVideo::StopReplay()
{
    playTimer_->stop();
    PlayState = 1;
    film_.close();
    position_ = 0;
    return 0;
}

// Works in three stages: clear everything left by the earlier measurement, work out the image
// count and timing of the current one, then find its media and show it as a picture or a film. The
// early returns leave the page in the cleared state, with whatever was set up until then.
void TfmVideo::LoadMeasureMedia()
{
    // The camera is filming into the page: what it shows stays until the capture ends.
    if (Capture->Running() || Capture->Recording())
        return;
    StopReplay();
    Capture->CaptureFile.clear();
    MediaName.clear();
    SyncOffset = 0;
    if (ctx_ && ctx_->Notifier)
        emit ctx_->Notifier->animationAsked(false);
    loading_ = true;
    // The destructor clears loading_ on every way out, and there are several early returns. If the
    // flag stayed set, later clicks on the synchronisation box would no longer be saved.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{loading_};
    setBar(tbVideo, 0);
    setBar(tbPodo, 0);
    for (QWidget* w : {static_cast<QWidget*>(dpVideo), static_cast<QWidget*>(VideoWindow),
                       static_cast<QWidget*>(ImgVideo), static_cast<QWidget*>(P_CmdVideo),
                       static_cast<QWidget*>(tbVideo)})
        w->hide();
    VideoWindow->SetPicture({});
    ImgVideo->SetPicture({});
    PlayState = 1;
    // Measures taken on the earlier media mean nothing on the next one.
    if (B_Video_Mesure)
        B_Video_Mesure->setEnabled(false);
    if (fmToolMesure) {
        fmToolMesure->ClearTools();
        fmToolMesure->Detach();
    }
    if (!ctx_ || !ctx_->Mesures)
        return;
    TMesures& m = *ctx_->Mesures;
    auto& s = m.Slots[size_t(m.CurSlot)];
    const bool staticKind = s.TypeMes == 'S';
    chkSynchro->setEnabled(!staticKind);
    if (B_SyncVideo)
        B_SyncVideo->setEnabled(!staticKind);
    for (QWidget* w : {static_cast<QWidget*>(tbPodo), P_CmdPodo, P_Vitesse})
        w->setVisible(!staticKind);

    // The slot's image count and duration; a dynamic foot ends with its last image that holds one.
    ImageCount = s.NbImages;
    DurationMs = s.Duration;
    // The duration shrinks in proportion to the images kept. With 100 images over 1000 ms and the
    // last valid one at 80, ImageCount becomes 80 and DurationMs 800, so MsPerImage stays at 10.
    if (s.TypeMes == 'D' && (s.FootSide == 1 || s.FootSide == 2) && s.Handle != 0) {
        const int last = Library().GetLastValidImgDyn(s.FootSide);
        if (last > 0 && s.NbImages > 0) {
            ImageCount = last;
            DurationMs = int(double(s.Duration) / s.NbImages * ImageCount);
        }
    }
    MsPerImage = ImageCount != 0 ? float(DurationMs) / float(ImageCount) : 0.0f;
    // The maximum is at least 1 even without images. Otherwise it equals ImageCount, so the slider
    // position is the image number itself.
    tbPodo->setRange(0, std::max(ImageCount, 1));
    tbPodo->setTickInterval(std::max(ImageCount / 5, 1));

    const bool right = rightMedia();
    const bool row = currentRow();
    db::Table* mes = row ? &ctx_->Data->tMes : nullptr;
    QString name = mes ? mes->asString(mediaField(right)).trimmed() : QString();
    std::int64_t offset = mes ? mes->value(offsetField(right)).toLongLong() : 0;
    // For type 'T' a missing file is treated as no media, without a question and without touching
    // the row. The other types go through the confirmation below.
    if (s.TypeMes == 'T' && !name.isEmpty() && !QFile::exists(MoviesDir + name))
        name.clear();

    if (!name.isEmpty() && !QFile::exists(MoviesDir + name)) {
        // Refusing leaves the row as it is and shows no media; accepting clears both the name and
        // the offset. The pointer mes is not null here, since a name can only have come from the
        // row.
        if (!ConfirmedDestructive(Msg(64888) + ": " + MoviesDir + name))
            return;
        if (mes->edit()) {
            mes->setValue(mediaField(right), QString());
            mes->setValue(offsetField(right), 0);
            mes->post();
        }
        name.clear();
        offset = 0;
    }
    const auto noSync = [this] {
        const QSignalBlocker block(chkSynchro);
        chkSynchro->setChecked(false);
        if (B_SyncVideo)
            B_SyncVideo->setChecked(false);
    };
    // Without media or without a loaded measurement there is nothing to synchronise, so the box
    // and its button are unticked and disabled.
    if (name.isEmpty() || s.Handle == 0) {
        noSync();
        chkSynchro->setEnabled(false);
        if (B_SyncVideo)
            B_SyncVideo->setEnabled(false);
        eVideoFileName->clear();
        videoTime->clear();
        UpdateTimeDisplay();
        return;
    }
    // Set only once the file is known to exist. A name that is not empty makes the load and record
    // commands ask before replacing the media, and lets the measuring tools open.
    MediaName = name;
    dpVideo->show();
    if (B_Video_Mesure)
        B_Video_Mesure->setEnabled(true);
    eVideoFileName->setText(name);
    const QString path = MoviesDir + name;
    if (IsPictureMedia(name)) {
        ImgVideo->show();
        ImgVideo->SetPicture(QImage(path));
        noSync();
        chkSynchro->setEnabled(false);
        videoTime->clear();
        UpdateTimeDisplay();
        return;
    }
    VideoWindow->show();
    P_CmdVideo->show();
    tbVideo->show();
    if (!film_.open(path)) {
        ui::messageBox(film_.errorString(), QCoreApplication::applicationName(), ui::Buttons::Ok,
                       ui::Icon::Warning);
        noSync();
        return;
    }
    // When the conversion gives a different value it is written back, so that the row and the page
    // hold the same offset.
    const std::int64_t legacy = LegacyOffset(offset, path);
    if (legacy != offset && mes->edit()) {
        mes->setValue(offsetField(right), qlonglong(legacy));
        mes->post();
    }
    offset = legacy;
    const std::int64_t stop = film_.duration();
    // An offset of 0 stands for no synchronisation, and one beyond the end of the film cannot be
    // reached, so both leave the box unticked. Any other value ticks it with signals blocked,
    // since the toggle would save the offset.
    if (offset == 0 || offset > stop) {
        offset = 0;
        noSync();
    } else {
        const QSignalBlocker block(chkSynchro);
        chkSynchro->setChecked(true);
        if (B_SyncVideo)
            B_SyncVideo->setChecked(true);
    }
    SyncOffset = offset;
    // The offset is the film time that goes with the first image, so both sides start from there.
    s.CurImage = 1;
    showFilmAt(offset);
    setBar(tbVideo, BarPosition(offset, tbVideo->maximum(), stop));
    UpdateTimeDisplay();
    // A synchronised film follows the pressure images: its own controls are hidden.
    P_CmdVideo->setVisible(SyncOffset == 0);
    tbVideo->setVisible(SyncOffset == 0);
    pbDessin->update();
}

void TfmVideo::showFilmAt(std::int64_t time)
{
    // The inner maximum keeps the upper bound from falling below 0, as std::clamp requires ordered
    // bounds. A request past the end therefore stops at the duration.
    position_ = std::clamp<std::int64_t>(time, 0, std::max<std::int64_t>(film_.duration(), 0));
    const QImage frame = film_.frameAt(position_);
    // A frame that cannot be read leaves the previous picture on screen, although position_ has
    // already moved.
    if (!frame.isNull())
        VideoWindow->SetPicture(frame);
}

void TfmVideo::SyncVideoToImage()
{
    if (!film_.isOpen())
        return;
    // ImageTarget may give no time for an image, in which case the film stays where it is.
    if (const auto target = ImageTarget(SyncOffset, CurrentImage(), MsPerImage, film_.duration()))
        showFilmAt(*target);
}

void TfmVideo::setBar(QSlider* bar, int value)
{
    // Qt calls the valueChanged handlers inside setValue, so the flag is still set when they run
    // and they return at once. Without it, UpdateTimeDisplay would move tbPodo, whose handler sets
    // the image and calls UpdateTimeDisplay again.
    barByCode_ = true;
    bar->setValue(value);
    barByCode_ = false;
}

// Brings the grid, both sliders and both time texts in line with the current image and position_.
// Static measurements get no image time, and a film of zero duration leaves its slider alone to
// avoid a division by zero.
void TfmVideo::UpdateTimeDisplay()
{
    VideoWindow->Grid = ImgVideo->Grid = cbGrid->isChecked();
    VideoWindow->update();
    podoTime->clear();
    if (ctx_ && ctx_->Mesures) {
        const TMesures& m = *ctx_->Mesures;
        const auto& s = m.Slots[size_t(m.CurSlot)];
        if (s.TypeMes != 'S') {
            if (ImageCount != 0)
                setBar(tbPodo, int(double(s.CurImage) * tbPodo->maximum() / ImageCount));
            podoTime->setText(PodoTimeText(s.CurImage, ImageCount, DurationMs));
        }
    }
    if (film_.isOpen()) {
        const std::int64_t stop = film_.duration();
        if (stop != 0)
            setBar(tbVideo, BarPosition(position_, tbVideo->maximum(), stop));
        videoTime->setText(VideoTimeText(position_, stop));
    }
}

// Tags 1 to 5 are first, previous, play, next and last. The steps stop at image 1 and at
// ImageCount without wrapping round. Play only changes PlayState and asks for the animation
// through the notifier; the images it produces come back through imageChanged.
void TfmVideo::PodoCmd(int tag)
{
    if (!ctx_ || !ctx_->Mesures)
        return;
    TMesures& m = *ctx_->Mesures;
    auto& s = m.Slots[size_t(m.CurSlot)];
    switch (tag) {
    case 1: s.CurImage = 1; break;
    case 2:
        if (s.CurImage > 1)
            --s.CurImage;
        break;
    case 3:
        PlayState = PlayState == 2 ? 1 : 2;
        if (ctx_->Notifier)
            emit ctx_->Notifier->animationAsked(sbPodoPlay->isChecked());
        return;
    case 4:
        if (s.CurImage < ImageCount)
            ++s.CurImage;
        break;
    case 5: s.CurImage = ImageCount; break;
    default: return;
    }
    // repaint draws at once, so the pressure image is on screen before a film frame has to be
    // read.
    pbDessin->repaint();
    if (chkSynchro->isChecked())
        SyncVideoToImage();
    UpdateTimeDisplay();
}

void TfmVideo::imageChanged(int slot)
{
    // Changes of other slots, or those made while another page is in view, are ignored, which
    // spares reading film frames nobody sees.
    if (!ctx_ || !ctx_->Mesures || ctx_->Mesures->CurView != PageVideo || slot != ctx_->Mesures->CurSlot)
        return;
    if (chkSynchro->isChecked())
        SyncVideoToImage();
    UpdateTimeDisplay();
}

void TfmVideo::VideoCmd(int tag)
{
    // Every command first stops the timer. Starting playback is the one path that restarts it and
    // returns early; all the others, pausing included, reach the end, where the button gets its
    // play sign back.
    playTimer_->stop();
    if (film_.isOpen()) {
        const std::int64_t stop = film_.duration();
        switch (tag) {
        case 1:
            PlayState = 1;
            showFilmAt(0);
            break;
        case 2:
            PlayState = 1;
            showFilmAt(FilmPrevious(position_));
            break;
        case 3:
        case 6:
            if (PlayState != 2) {
                PlayState = 2;
                // Playing from the end starts again at 0; elsewhere it resumes at the present
                // position.
                playFrom_ = position_ >= stop ? 0 : position_;
                playClock_.start();
                // The timer ticks once per frame within 10 to 200 ms: a frame of 40 ms gives a 40
                // ms tick, and an unknown duration of 0 gives 10 ms instead of a timer that fires
                // without pause.
                playTimer_->start(int(std::clamp<std::int64_t>(film_.frameDuration() / kUnitsPerMs, 10, 200)));
                sbVideoPlay->setText("\u275A\u275A");
                sbVideoPlay->setToolTip("Pause");
                UpdateTimeDisplay();
                return;
            }
            PlayState = 1;
            break;
        case 4:
            PlayState = 1;
            showFilmAt(FilmNext(position_, stop));
            break;
        case 5:
            PlayState = 1;
            showFilmAt(stop);
            break;
        default: break;
        }
    }
    sbVideoPlay->setText("\u25B6");
    sbVideoPlay->setToolTip("Lecture");
    UpdateTimeDisplay();
}

void TfmVideo::playTick()
{
    if (!film_.isOpen()) {
        playTimer_->stop();
        return;
    }
    // The position comes from the clock and not from a count of ticks. Half a second after the
    // start it is playFrom_ plus 500 times kUnitsPerMs, however many ticks were late, so a slow
    // machine skips frames and keeps the speed.
    const std::int64_t pos = playFrom_ + playClock_.elapsed() * kUnitsPerMs;
    if (pos >= film_.duration()) {
        // The end of the film rewinds it.
        VideoCmd(1);
        return;
    }
    showFilmAt(pos);
    setBar(tbVideo, BarPosition(position_, tbVideo->maximum(), film_.duration()));
    videoTime->setText(VideoTimeText(position_, film_.duration()));
}

// Answers the user's own moves only: during playback, or when setBar moves the slider, it returns
// at once.
void TfmVideo::tbPodoChange(int position)
{
    if (PlayState == 2 || barByCode_ || !ctx_ || !ctx_->Mesures)
        return;
    TMesures& m = *ctx_->Mesures;
    m.Slots[size_t(m.CurSlot)].CurImage = ImageFromBar(position, tbPodo->maximum(), ImageCount);
    pbDessin->repaint();
    if (chkSynchro->isChecked())
        SyncVideoToImage();
    UpdateTimeDisplay();
}

void TfmVideo::tbVideoChange(int position)
{
    // A synchronised film is placed by the pressure images, so its own slider has no say while the
    // box is ticked.
    if (PlayState == 2 || chkSynchro->isChecked() || !film_.isOpen() || barByCode_)
        return;
    const std::int64_t stop = film_.duration();
    showFilmAt(std::int64_t(double(position) / tbVideo->maximum() * double(stop)));
    videoTime->setText(VideoTimeText(position_, stop));
}

// Ticking takes the film's present position as the offset and hides the film controls; unticking
// stores 0 and shows them again if a film is open. SyncOffset changes even when no row can be
// found, in which case nothing is saved.
void TfmVideo::SaveSyncOffset(bool on)
{
    if (ctx_ && ctx_->Notifier)
        emit ctx_->Notifier->animationAsked(false);
    P_CmdVideo->setVisible(!on && film_.isOpen());
    tbVideo->setVisible(!on && film_.isOpen());
    SyncOffset = on && film_.isOpen() ? position_ : 0;
    if (!currentRow())
        return;
    db::Table& mes = ctx_->Data->tMes;
    // The whole offset is kept: past 214.7 s it no longer fits 32 bits.
    if (mes.edit()) {
        mes.setValue(offsetField(rightMedia()), qlonglong(SyncOffset));
        mes.post();
    }
}

void TfmVideo::RefreshVideoFrame()
{
    // While the camera is filming the film is closed, so this step is skipped and the camera
    // picture stays.
    if (film_.isOpen() && PlayState != 2) {
        playTimer_->stop();
        showFilmAt(position_);
    }
    VideoWindow->Grid = ImgVideo->Grid = cbGrid->isChecked();
    VideoWindow->update();
    ImgVideo->update();
}

QImage TfmVideo::CurrentPicture() const
{
    // isVisibleTo tells whether the picture view would show if this form were shown, so the choice
    // also holds while the page itself is hidden.
    if (ImgVideo->isVisibleTo(this) && !ImgVideo->Picture().isNull())
        return ImgVideo->Picture();
    return VideoWindow->Picture();
}

// Stores the films of an acquisition in the row on which the table stands, without looking at the
// current slot. A film that fails is added to the list of problems and the next one is still
// tried; the user gets a single message at the end.
void TfmVideo::StoreAcquisitionVideos()
{
    if (!ctx_ || !ctx_->Data)
        return;
    db::Table& mes = ctx_->Data->tMes;
    auto wait = std::make_unique<TfmDisplay>();
    wait->Show(Msg(64833), false);
    QStringList problems;
    const struct {
        const char* file;
        int foot;
        std::int64_t offset;
    } films[2] = {{kLeftFile, 1, Capture->Sync.left}, {kRightFile, 2, Capture->Sync.right}};
    // Only a dynamic run films a second foot.
    const bool twoFilms = mes.asString("Type") == "D";
    for (const auto& film : films) {
        const QString source = FileInFolder(AppDir, film.file);
        // A missing second film is an error only for a dynamic run. For other types it is passed
        // over, but a file that does exist is stored.
        if (film.foot == 2 && !twoFilms && !QFile::exists(source))
            continue;
        const MediaStore stored = StoreMediaFile(*ctx_->Data, source, film.foot, true);
        if (stored != MediaStore::Stored) {
            problems << MediaStoreText(stored, source);
            continue;
        }
        if (mes.edit()) {
            mes.setValue(offsetField(film.foot == 2), qlonglong(film.offset));
            mes.post();
        }
    }
    // The waiting display is destroyed before the message box opens.
    wait.reset();
    if (!problems.isEmpty())
        ui::messageBox(problems.join("\n"), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
}

void TfmVideo::LoadMediaFile(const QString& path)
{
    if (!currentRow() || !ctx_->Mesures)
        return;
    const TMesures& m = *ctx_->Mesures;
    const int foot = m.Slots[size_t(m.CurSlot)].FootSide;
    // The file is stored before anything else changes, so a failure leaves the present film and
    // its offset as they were.
    const MediaStore stored = StoreMediaFile(*ctx_->Data, path, foot, false);
    if (stored != MediaStore::Stored) {
        ui::messageBox(MediaStoreText(stored, path), QCoreApplication::applicationName(), ui::Buttons::Ok,
                       ui::Icon::Warning);
        return;
    }
    // The offset belonged to the former film.
    SyncOffset = 0;
    db::Table& mes = ctx_->Data->tMes;
    // The row must be cleared before LoadMeasureMedia, which reads the offset back from it.
    if (mes.edit()) {
        mes.setValue(offsetField(rightMedia()), 0);
        mes.post();
    }
    {
        const QSignalBlocker block(chkSynchro);
        chkSynchro->setChecked(false);
    }
    // With the signals of the box blocked its handler does not update the button, so this is done
    // by hand.
    if (B_SyncVideo)
        B_SyncVideo->setChecked(false);
    LoadMeasureMedia();
}

void TfmVideo::B_LoadVideoClick(int tag)
{
    if (ctx_ && ctx_->Notifier)
        emit ctx_->Notifier->animationAsked(false);
    if (!MediaName.isEmpty() && !ConfirmedDestructive(Msg(64889))) {
        RefreshVideoFrame();
        return;
    }
    QString file;
    if (tag == 1) {
        TFileDial d(TFileDial::Mode::Open, "Ouvrir une image");
        d.Filter = "Images (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp|";
        d.InitialDir = MyDocsDir;
        file = d.Execute();
    } else {
        TFileDial local(TFileDial::Mode::Open, "Ouvrir");
        // The data module's dialog outlives this call, so its filter, folder and file name are set
        // afresh each time. The local one serves when there is no data module.
        TFileDial& d = ctx_ && ctx_->Data ? ctx_->Data->OpenDial : local;
        d.DefaultExt = "avi";
        d.Filter = Msg(64722);
        d.InitialDir = MoviesDir;
        d.FileName.clear();
        file = d.Execute();
    }
    // A cancelled dialog gives an empty name and leaves the media untouched.
    if (!file.isEmpty())
        LoadMediaFile(file);
    if (ctx_ && ctx_->Notifier)
        emit ctx_->Notifier->redrawAsked();
}

void TfmVideo::B_Video_RecClick()
{
    if (ctx_ && ctx_->Notifier)
        emit ctx_->Notifier->animationAsked(false);
    if (!currentRow())
        return;
    if (!MediaName.isEmpty() && !ConfirmedDestructive(Msg(64889))) {
        RefreshVideoFrame();
        return;
    }
    StopReplay();
    // The recording goes to the left file whichever foot is shown; the foot is given when the file
    // is stored. Any older file is removed, so that the test for its existence after the stop
    // concerns this recording.
    Capture->CaptureFile = FileInFolder(AppDir, kLeftFile);
    QFile::remove(Capture->CaptureFile);
    Capture->Previewing = true;
    dpVideo->show();
    ImgVideo->hide();
    VideoWindow->show();
    if (!Capture->Run(TVideoCapture::FromPage)) {
        Capture->Previewing = false;
        return;
    }
    if (ui::messageBox(Msg(64834), QCoreApplication::applicationName(), ui::Buttons::OkCancel,
                       ui::Icon::Information)
        != ui::Answer::Ok) {
        // The capture is closed before reloading, because LoadMeasureMedia does nothing while it
        // runs.
        Capture->Previewing = false;
        Capture->CloseCapture();
        LoadMeasureMedia();
        return;
    }
    Capture->BeginFile();
    SH_Rec->show();
    setRecordButtons(true);
}

void TfmVideo::B_Video_StopRecClick()
{
    // The file is ended and the capture closed before the recording is stored, and the page is
    // reloaded last so that it finds the new media in the row.
    Capture->EndFile();
    Capture->CloseCapture();
    Capture->Previewing = false;
    const QString file = Capture->CaptureFile;
    if (!file.isEmpty() && QFile::exists(file) && currentRow()) {
        auto wait = std::make_unique<TfmDisplay>();
        wait->Show(Msg(64833), false);
        const TMesures& m = *ctx_->Mesures;
        const MediaStore stored = StoreMediaFile(*ctx_->Data, file, m.Slots[size_t(m.CurSlot)].FootSide, true);
        wait.reset();
        if (stored == MediaStore::Stored) {
            db::Table& mes = ctx_->Data->tMes;
            if (mes.edit()) {
                // A new recording starts without synchronisation, so the offset of the film it
                // replaces is cleared.
                mes.setValue(offsetField(rightMedia()), 0);
                mes.post();
            }
        } else {
            ui::messageBox(MediaStoreText(stored, file), QCoreApplication::applicationName(), ui::Buttons::Ok,
                           ui::Icon::Warning);
        }
    }
    SH_Rec->hide();
    setRecordButtons(false);
    LoadMeasureMedia();
}

void TfmVideo::B_Video_MesureClick()
{
    if (!fmToolMesure || MediaName.isEmpty())
        return;
    if (ctx_ && ctx_->Notifier)
        emit ctx_->Notifier->animationAsked(false);
    // The tools are attached to the parent of both views, so they work on a picture and on a film
    // alike.
    fmToolMesure->Attach(dpVideo, false);
    fmToolMesure->show();
    fmToolMesure->raise();
}

void TfmVideo::B_Video_ParamClick()
{
    if (ctx_ && ctx_->Notifier)
        emit ctx_->Notifier->animationAsked(false);
    StopReplay();
    Capture->Previewing = true;
    dpVideo->show();
    ImgVideo->hide();
    VideoWindow->show();
    if (Capture->Run(TVideoCapture::Settings)) {
        // The message box keeps the preview running until the user closes it. LoadMeasureMedia
        // then reopens the film closed by StopReplay.
        ui::messageBox(Msg(64751), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Question);
        Capture->CloseCapture();
    }
    Capture->Previewing = false;
    LoadMeasureMedia();
    if (ctx_ && ctx_->Notifier)
        emit ctx_->Notifier->redrawAsked();
}

QImage TfmVideo::PrintPicture()
{
    // The report's picture is the frame without the grid.
    const bool grid = cbGrid->isChecked();
    {
        const QSignalBlocker block(cbGrid);
        cbGrid->setChecked(false);
    }
    // The box changes with its signals blocked, so neither the views nor the tool button react.
    // The picture held by the view has no lines in it anyway.
    const QImage picture = CurrentPicture();
    {
        const QSignalBlocker block(cbGrid);
        cbGrid->setChecked(grid);
    }
    return picture;
}

std::optional<Report> TfmVideo::AttachmentReport()
{
    if (!ctx_ || !ctx_->Mesures)
        return std::nullopt;
    if (ctx_->Notifier)
        emit ctx_->Notifier->animationAsked(false);
    return VideoReport(*ctx_->Mesures, PrintPicture(), videoTime->text());
}

void TfmVideo::B_Video_PrintClick()
{
    if (ctx_ && ctx_->Notifier)
        emit ctx_->Notifier->animationAsked(false);
    if (ctx_ && ctx_->Mesures)
        PrintVideoReport(*ctx_->Mesures, PrintPicture(), videoTime->text(), B_Video_Print, this);
    if (ctx_ && ctx_->Notifier)
        emit ctx_->Notifier->redrawAsked();
}

void TfmVideo::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPanels();
}

// Places the controls from top to bottom, each one measured from the bottom of the one before, so
// the order of the calls matters. The drawing's size comes from ComputeVideoLayout and the film
// takes the width that remains.
void TfmVideo::layoutPanels()
{
    int imageBytes = 0;
    bool walkway = false;
    if (ctx_ && ctx_->Mesures) {
        const auto& s = ctx_->Mesures->Slots[size_t(ctx_->Mesures->CurSlot)];
        imageBytes = s.Handle ? Library().Size(s.Handle) : 0;
        walkway = s.TypeMes == 'T';
    }
    const int h = height() - 25;
    const VideoLayout l = ComputeVideoLayout(width(), imageBytes, walkway, h);
    P_Video1->setGeometry(8, 14, l.b + 32, h);
    pDessin->setGeometry(16, 8, l.b, l.a);
    pbDessin->setGeometry(0, 0, l.b, l.a);
    tbPodo->setGeometry(8, pDessin->geometry().bottom() + 12, l.b + 14, 24);
    P_CmdPodo->setGeometry(16, tbPodo->geometry().bottom() + 16, l.b, 28);
    P_Vitesse->setGeometry(16, P_CmdPodo->geometry().bottom() + 16, std::min(l.b, 260), 24);
    podoTime->setGeometry(16, P_Vitesse->geometry().bottom() + 8, l.b, 20);

    const int left2 = P_Video1->geometry().right() + 16;
    const int w2 = std::max(width() - P_Video1->width() - 40, 80);
    P_Video2->setGeometry(left2, 14, w2, h);
    // Keeps the film at about 4 to 3 and no taller than the drawing. With l.a at 400 and w2 at
    // 340, the wanted width of 532 is cut to 300, the height becomes 225 and the left margin 20.
    const int vw = std::min(int(std::nearbyint(l.a * 1.33)), w2 - 40);
    const int va = std::min(l.a, int(vw / 1.33));
    dpVideo->setGeometry((w2 - vw) / 2, 24, vw, va);
    for (QWidget* w : {static_cast<QWidget*>(VideoWindow), static_cast<QWidget*>(ImgVideo)})
        w->setGeometry(0, 0, vw, va);
    // The frame reaches 20 pixels below the picture, and the file name begins just under it.
    SH_Rec->setGeometry(dpVideo->x() - 18, dpVideo->y() - 16, vw + 36, va + 36);
    const int below = dpVideo->geometry().bottom();
    eVideoFileName->setGeometry(dpVideo->x(), below + 22, vw, 20);
    tbVideo->setGeometry(dpVideo->x() - 8, below + 44, vw + 14, 24);
    P_CmdVideo->setGeometry(dpVideo->x(), tbVideo->geometry().bottom() + 16, vw, 28);
    P_Synchro->setGeometry(dpVideo->x(), P_CmdVideo->geometry().bottom() + 16, vw, 24);
    videoTime->setGeometry(dpVideo->x(), P_Synchro->geometry().bottom() + 8, vw, 20);
}

} // namespace norv::app
