/*
 * Lays a scanned picture of both feet over the recorded footprints and lets the operator adjust
 * it. A picture comes from the scanner, a chosen file or the drop folder; newScan keeps it,
 * SaveScan stores and links it, and ShowScan has it split, aligned and blended. AlignPrints keeps
 * the print shifts, so that a change of view can reuse them. After a half changes, blendSide must
 * rebuild its overlay and PlaceOverlay must follow, because the mirror is applied there. FormClose
 * writes changed halves to disk, and ShowScan can reload them at the next opening.
 */
#include "app/tools/scan/anascan.h"

#include "app/core/debugtrace.h"
#include "app/core/define.h"
#include "app/core/displayswitches.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/dialogs/acqprompt.h"
#include "app/dialogs/adddocument.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/realsize.h"
#include "app/dialogs/toolmesure.h"
#include "app/reports/print.h"
#include "app/reports/printdispatch.h"
#include "app/reports/reportrender.h"
#include "app/tools/scan/scandrop.h"
#include "app/tools/scan/scansource.h"
#include "app/widgets/waitcursor.h"
#include "platform/db/table.h"
#include "platform/ini/inifile.h"
#include "platform/ui/msgbox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QSlider>
#include <QToolButton>

namespace norv::app {

using namespace scan;

namespace {
constexpr int kOverlaySide = 400; // the overlay's pixels: the measuring tools' scale is plate / 400
constexpr int kJpegQuality = 95;

// Names the JPEG format for jpg and jpeg files and leaves the others to Qt's own detection. The
// orientation stored in the picture is applied, and the result is RGB32. A file that can't be read
// gives a null image, which the caller has to test.
QImage readPicture(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    QImageReader reader(path, ext == "jpg" || ext == "jpeg" ? "jpg" : QByteArray());
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

// Written beside its name and renamed into place, so that a failure leaves the old file whole.
bool writePicture(const QImage& image, const QString& path, const char* format)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && image.save(&file, format, kJpegQuality) && file.commit();
}

// The measurement's own row, wherever the data module's measurement table stands or is filtered.
bool locateRow(db::Table& table, int pkMes) { return table.open() && table.locate("PK_Mes", pkMes); }

// A null picture opens no dialog and a cancelled dialog gives an empty name, so both end without a
// message. QImage::save takes the format from the extension of the chosen name.
void saveAsked(QWidget* parent, const QImage& picture)
{
    if (picture.isNull())
        return;
    const QString file = QFileDialog::getSaveFileName(parent, "Enregistrer dans un fichier", DocsDir,
                                                      "Image JPEG (*.jpg *.jpeg);;Bitmaps (*.bmp)");
    if (!file.isEmpty() && !picture.save(file))
        ui::messageBox("L'image n'a pas pu être enregistrée.", "Scanner", ui::Buttons::Ok, ui::Icon::Warning);
}
} // namespace

// The overlays of both feet, side by side, under the measuring tools.
class TScanOverlay : public QWidget {
public:
    explicit TScanOverlay(TfmAnaScan& window) : QWidget(&window), window_(window)
    {
        setObjectName("pbSuperpose");
        setFixedSize(kOverlaySide, kOverlaySide);
        // Qt no longer erases the background with this attribute, so paintEvent has to fill the
        // whole rectangle itself, above all while one or both overlays are still null.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Set by PlaceOverlay together with the mirroring: a mirrored view shows the right foot in the
    // left half and the reverse.
    bool swapped = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // The right part takes what the left leaves, so an odd width would lose no column; at 400
        // pixels both are 200 wide. drawImage stretches the overlays, which may have another size,
        // into these parts.
        const QRect left(0, 0, width() / 2, height()), right(width() / 2, 0, width() - width() / 2, height());
        const QImage& first = swapped ? window_.imgDoubleD : window_.imgDoubleG;
        const QImage& second = swapped ? window_.imgDoubleG : window_.imgDoubleD;
        if (!first.isNull())
            p.drawImage(left, first);
        if (!second.isNull())
            p.drawImage(right, second);
    }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        QMenu menu(this);
        menu.addAction("Copier dans le presse papier", [this] { QGuiApplication::clipboard()->setImage(window_.OverlayPicture()); });
        menu.addAction("Enregistrer dans un fichier", [this] { saveAsked(this, window_.OverlayPicture()); });
        menu.exec(e->globalPos());
    }

private:
    TfmAnaScan& window_;
};

// The defaults are the values TScanSettings starts with: a missing file returns them all, and a
// missing key keeps its own, since the current value is passed as the fallback.
TScanSettings ReadScanSettings(const QString& settingsFile)
{
    TScanSettings s;
    const IniFile ini(settingsFile);
    if (!ini.exists())
        return s;
    s.Marge = ini.readInteger("Scan", "Marge", s.Marge);
    s.Saut = ini.readInteger("Scan", "Saut", s.Saut);
    s.Limit = ini.readInteger("Scan", "Limit", s.Limit);
    s.Chute = ini.readInteger("Scan", "Chute", s.Chute);
    s.Alpha = ini.readInteger("Scan", "Alpha", s.Alpha);
    s.Doigt = ini.readInteger("Scan", "Doigt", s.Doigt);
    s.ScanHeight = ini.readInteger("Scan", "ScanHeight", s.ScanHeight);
    // One key, whatever the case it was written with (the settings' keys ignore case).
    s.ShowIHM = ini.readBool("Scan", "showIHM", s.ShowIHM);
    s.Auto = ini.readBool("Scan", "Auto", s.Auto);
    s.Pied = ini.readBool("Scan", "Pied", s.Pied);
    s.Blanc = ini.readBool("Scan", "Blanc", s.Blanc);
    s.Miroir = ini.readBool("Scan", "Miroir", s.Miroir);
    return s;
}

TfmAnaScan::TfmAnaScan(TMesures& mesures, TF_Data& data, QWidget* parent)
    : QDialog(parent), mesures_(mesures), data_(data)
{
    setObjectName("fmAnaScan");
    setWindowTitle("Scanner");
    fmAnaScan = this;
    Source = MakeSaneSource();
    choosePicture = [this] {
        return QFileDialog::getOpenFileName(this, "Ouvrir une image", ScansDir, "Images (*.jpg *.jpeg *.bmp)");
    };

    Prefs = ReadScanSettings(SettingsPath());
    const int size = Library().GetConfiguration(57);
    // A negative answer becomes 0 and otherwise the low 16 bits are kept. The size feeds both
    // ScanZoom and the scale of the measuring tools.
    PlateSize = size < 0 ? 0 : size & 0xFFFF; // no plate answers -1
    ScanZoomPc = ScanZoom(Prefs.ScanHeight, PlateSize);
    const TMesures::TSlot& slot = mesures_.Slots[std::size_t(mesures_.CurSlot)];
    PkMes = slot.PkMes;
    // The view buttons carry the tags 1, 2 and 4, so a stored 0 becomes 1, or no button would be
    // checked. This has to be settled before buildControls, which compares each tag with ViewMode.
    ViewMode = slot.ViewMode == 0 ? 1 : slot.ViewMode;
    db::Table row(data_.DB, "Mesure");
    // The recording's number comes from the measurement's row, and from the slot's handle when the
    // row can't be found. The scan's file names are built on it.
    Recording = locateRow(row, PkMes) ? row.asInteger("FK_Dat") : slot.Handle;

    auto* grid = new QGridLayout(this);
    grid->addWidget(buildControls(), 0, 0, 2, 1);
    pPodo = new QLabel(this);
    pPodo->setObjectName("pPodo");
    pPodo->setFixedSize(kOverlaySide, kOverlaySide);
    pbSuperpose = new TScanOverlay(*this);
    auto* stack = new QWidget(this);
    stack->setObjectName("pSuperpose");
    stack->setFixedSize(kOverlaySide, kOverlaySide);
    // Both widgets share the same place in the stack. The plain footprint shows first, and
    // ShowScan hides it in favour of the overlay once there is a scan.
    pPodo->setParent(stack);
    pbSuperpose->setParent(stack);
    pbSuperpose->hide();
    grid->addWidget(stack, 0, 1, 2, 1);
    grid->addWidget(buildManual(), 0, 2);

    // The handlers are connected to clicked, which setChecked does not emit, so restoring the
    // boxes here runs neither ViewClick nor the mirror code before the pictures exist.
    cbAuto->setChecked(Prefs.Auto);
    cbPied->setChecked(Prefs.Pied);
    cbBlanc->setChecked(Prefs.Blanc);
    cbMiroir->setChecked(Prefs.Miroir);
    pScan->setEnabled(false);
    RenderPrints(ViewMode);
    ClearAlignment();
    const bool source = TwainSourceOk && Source && Source->Ready();
    B_Scan_Rec->setEnabled(source);
    B_Scan_Param->setEnabled(source);
    // The callback captures this window, which is why the destructor has to clear it: F_Print may
    // outlive the window.
    if (F_Print)
        F_Print->ScanPicture = [this] { return OverlayPicture(); };
    ApplyFormStyle(this);
}

// Takes back what longer-lived objects hold of this window. The measuring tools are detached only
// if they draw on this overlay, and the global pointer is cleared only if it still names this
// window, so that another instance's pointer survives.
TfmAnaScan::~TfmAnaScan()
{
    if (fmToolMesure && fmToolMesure->DrawWindow() == pbSuperpose)
        fmToolMesure->Detach();
    if (F_Print)
        F_Print->ScanPicture = nullptr;
    if (fmAnaScan == this)
        fmAnaScan = nullptr;
}

QWidget* TfmAnaScan::buildControls()
{
    auto* panel = new QWidget(this);
    auto* v = new QVBoxLayout(panel);
    auto button = [this, v](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        v->addWidget(b);
        return b;
    };
    B_Scan_Rec = button("B_Scan_Rec", "Acquisition");
    B_Scan_Param = button("B_Scan_Param", "Paramètres de capture");
    B_LoadImg = button("B_LoadImg", "Insérer une image");
    B_Mesure = button("B_Mesure", "Mesure");
    auto* printRow = new QHBoxLayout;
    B_Print = new QPushButton("Imprimer", this);
    B_Print->setObjectName("B_Print");
    B_Scan_PrintDown = new QToolButton(this);
    B_Scan_PrintDown->setObjectName("B_Scan_PrintDown");
    B_Scan_PrintDown->setText("\u25BE");
    printRow->addWidget(B_Print, 1);
    printRow->addWidget(B_Scan_PrintDown);
    v->addLayout(printRow);
    PopPrint = new QMenu(this);
    PopPrint->addAction("Impression taille réelle", this, [this] {
        // The pictures and the drawn tools are gathered at the moment of the click, so the framing
        // starts from the overlay as it then stands.
        const RealSizeScan scan = RealSize();
        ShowRealSizeFraming(this, &mesures_, &scan);
    })->setObjectName("popPrintReal");
    PopPrint->addAction("Attacher à l'examen", this, &TfmAnaScan::AttachReport)->setObjectName("popPrintAttach");

    auto* views = new QGroupBox("Affichage", panel);
    auto* vv = new QVBoxLayout(views);
    // A button group is exclusive by default, so checking one view releases the other.
    auto* group = new QButtonGroup(this);
    auto view = [&](const char* name, const QString& text, int tag) {
        auto* b = new QToolButton(views);
        b->setObjectName(name);
        b->setText(text);
        b->setCheckable(true);
        b->setChecked(tag == ViewMode);
        b->setProperty("Tag", tag);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        group->addButton(b);
        vv->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, tag] { ViewClick(tag); });
        return b;
    };
    sbtNormal = view("sbtNormal", "Normal", 1);
    sbtIso = view("sbtIso", "Isopression", 2);
    sbtPercent = view("sbtPercent", "Pourcentages", 4);
    v->addWidget(views);
    auto box = [this, v](const char* name, const QString& text) {
        auto* b = new QCheckBox(text, this);
        b->setObjectName(name);
        v->addWidget(b);
        return b;
    };
    // No click handler is connected to this box: ProcessScan reads it, so a change counts from the
    // next scan processed and leaves the one on screen as it is.
    cbAuto = box("cbAuto", "Recadrage auto");
    cbPied = box("cbPied", "Empreintes podo");
    cbBlanc = box("cbBlanc", "Fond blanc");
    cbMiroir = box("cbMiroir", "Image miroir");
    v->addStretch(1);

    connect(B_Scan_Rec, &QPushButton::clicked, this, &TfmAnaScan::B_Scan_RecClick);
    connect(B_Scan_Param, &QPushButton::clicked, this, &TfmAnaScan::B_Scan_ParamClick);
    connect(B_LoadImg, &QPushButton::clicked, this, &TfmAnaScan::B_LoadImgClick);
    connect(B_Mesure, &QPushButton::clicked, this, &TfmAnaScan::B_MesureClick);
    connect(B_Print, &QPushButton::clicked, this, &TfmAnaScan::B_PrintClick);
    connect(B_Scan_PrintDown, &QToolButton::clicked, this, &TfmAnaScan::B_Scan_PrintDownClick);
    // Showing the footprints again may need a new rendering, because a view chosen while the box
    // was clear was only noted in ViewMode. ViewClick with the current mode does that work.
    connect(cbPied, &QCheckBox::clicked, this, [this] { ViewClick(ViewMode); });
    connect(cbBlanc, &QCheckBox::clicked, this, &TfmAnaScan::cbBlancClick);
    connect(cbMiroir, &QCheckBox::clicked, this, &TfmAnaScan::cbMiroirClick);
    return panel;
}

QWidget* TfmAnaScan::buildManual()
{
    pScan = new QWidget(this);
    pScan->setObjectName("pScan");
    auto* v = new QVBoxLayout(pScan);
    v->addWidget(new QLabel("Réglage manuel", pScan));
    lScan = new QLabel(pScan);
    lScan->setObjectName("ImgScan");
    lScan->setFixedSize(200, 200);
    lScan->setScaledContents(true);
    lScan->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lScan, &QLabel::customContextMenuRequested, this, [this](QPoint at) {
        QMenu menu(this);
        menu.addAction("Copier dans le presse papier", [this] { QGuiApplication::clipboard()->setImage(ImgScan); });
        menu.addAction("Enregistrer dans un fichier", [this] { saveAsked(this, ImgScan); });
        menu.exec(lScan->mapToGlobal(at));
    });
    v->addWidget(lScan);
    // The eight moves: tags 0..3 the left half, 4..7 the right half (left, up, right, down).
    const char* const names[8] = {"B_MoveLeft", "B_MoveUp", "B_MoveRight", "B_MoveDown",
                                  "BitBtn2", "BitBtn1", "BitBtn3", "BitBtn4"};
    const char* const arrows[4] = {"\u2190", "\u2191", "\u2192", "\u2193"};
    for (int side = 0; side < 2; ++side) {
        auto* g = new QGroupBox(side == 0 ? "Pied gauche" : "Pied droit", pScan);
        auto* grid = new QGridLayout(g);
        // The points are column then row, so the four arrows form a cross: move 0 (left) goes to
        // row 1, column 0, and move 1 (up) to row 0, column 1. That is why y is passed before x
        // below.
        const QPoint cell[4] = {{0, 1}, {1, 0}, {2, 1}, {1, 2}};
        for (int k = 0; k < 4; ++k) {
            const int tag = side * 4 + k;
            auto* b = new QToolButton(g);
            b->setObjectName(names[tag]);
            b->setText(arrows[k]);
            b->setProperty("Tag", tag);
            grid->addWidget(b, cell[k].y(), cell[k].x());
            connect(b, &QToolButton::clicked, this, [this, tag] { MoveClick(tag); });
        }
        auto* minus = new QToolButton(g);
        minus->setObjectName(side == 0 ? "B_RotMoinsLeft" : "B_RotMoinsRight");
        minus->setText("-");
        auto* plus = new QToolButton(g);
        plus->setObjectName(side == 0 ? "B_RotPlusLeft" : "B_RotPlusRight");
        plus->setText("+");
        auto* bar = new QSlider(Qt::Horizontal, g);
        bar->setObjectName(QString("TrackBar%1").arg(side + 1));
        bar->setRange(-180, 180);
        bar->setToolTip("Rotation");
        auto* label = new QLabel("0°", g);
        label->setObjectName(QString("Lab%1").arg(side + 1));
        // The arrays count the feet from 0, while the methods that take a side count them from 1
        // (left) to 2 (right); hence the side - 1 wherever they are indexed.
        TrackBar[std::size_t(side)] = bar;
        Lab[std::size_t(side)] = label;
        grid->addWidget(minus, 3, 0);
        grid->addWidget(label, 3, 1);
        grid->addWidget(plus, 3, 2);
        grid->addWidget(bar, 4, 0, 1, 3);
        // The buttons only change the slider, which keeps the value within -180 to 180 and emits
        // valueChanged when it really changes; RotationChanged then does the turn.
        connect(minus, &QToolButton::clicked, bar, [bar] { bar->setValue(bar->value() - 1); });
        connect(plus, &QToolButton::clicked, bar, [bar] { bar->setValue(bar->value() + 1); });
        // valueChanged is also emitted when code sets the value, unlike clicked. Code that returns
        // a slider to 0 therefore blocks its signals, or it would trigger a rotation.
        connect(bar, &QSlider::valueChanged, this, [this, side] { RotationChanged(side + 1); });
        v->addWidget(g);
    }
    v->addStretch(1);
    return pScan;
}

// With recording 42, an empty suffix gives Scan42.jpg, the full picture, while _L and _R give
// Scan42_L.jpg and Scan42_R.jpg, the adjusted halves.
QString TfmAnaScan::scanPath(const QString& suffix) const
{
    return ScansDir + QString("Scan%1%2.jpg").arg(Recording).arg(suffix);
}

// Reads the row again at each call through a table of its own, so the answer follows a change just
// made by setMediaField. A row that isn't found reads like an empty field.
QString TfmAnaScan::mediaField() const
{
    db::Table row(data_.DB, "Mesure");
    return locateRow(row, PkMes) ? row.asString("VIDEO_RIGHT").trimmed() : QString();
}

// An empty value is stored as null. When the post fails, the edit is cancelled so that the row
// isn't left in edit mode, and the caller gets false.
bool TfmAnaScan::setMediaField(const QString& value)
{
    db::Table row(data_.DB, "Mesure");
    if (!locateRow(row, PkMes) || !row.edit())
        return false;
    row.setValue("VIDEO_RIGHT", value.isEmpty() ? QVariant() : QVariant(value));
    if (row.post())
        return true;
    row.cancel();
    return false;
}

// A stored scan is replaced only on the operator's word; a film or photo in the field is never
// replaced (the scan is then shown but not linked).
bool TfmAnaScan::replaceAsked()
{
    // The question is asked only when the field names this recording's scan. An empty field or
    // another medium passes without a word, and SaveScan then decides whether the scan may be
    // linked.
    return !IsScanName(mediaField(), Recording) || ConfirmedDestructive(Msg(64889));
}

int TfmAnaScan::ShowModal(bool acquire)
{
    // Modal to the main window only: the measuring tools' own window stays usable beside it.
    setWindowModality(Qt::WindowModal);
    // Runs before exec, so its questions, a first acquisition or the loading of a stored scan come
    // before the window is on screen. Without a screen, FormShow and FormClose still run around an
    // accepted result.
    FormShow(acquire);
    const int result = ui::hasScreen() ? exec() : QDialog::Accepted;
    FormClose();
    return result;
}

void TfmAnaScan::FormShow(bool acquire)
{
    if (fmToolMesure) {
        fmToolMesure->Attach(pbSuperpose, true);
        fmToolMesure->ClearTools();
    }
    pPodo->setPixmap(QPixmap::fromImage(imgPodo2));
    const QString field = mediaField();
    // The row names a scan whose file is gone. A refusal keeps the link and stops here, with
    // neither acquisition nor loading; an agreement clears the link and the opening goes on.
    if (IsScanName(field, Recording) && !QFileInfo::exists(ScansDir + field)) {
        if (!ConfirmedDestructive(Msg(64888) + ": " + ScansDir + field))
            return;
        setMediaField({});
    }
    if (acquire) {
        if (!replaceAsked())
            return;
        bool go = true;
        if (fmMsgBox && ui::hasScreen()) {
            // The message box is shared, so its P_Cond part is hidden for this question only and
            // shown again once it is answered.
            fmMsgBox->P_Cond->hide();
            go = fmMsgBox->ShowModal(windowTitle(), Msg(64826), {}, true) == QDialog::Accepted;
            fmMsgBox->P_Cond->show();
        } else {
            go = ui::messageBox(Msg(64826), windowTitle(), ui::Buttons::OkCancel) == ui::Ok;
        }
        if (go)
            B_Scan_RecClick();
        return;
    }
    // The field is read again because the link may have been cleared above. ShowScan(true) then
    // prefers the stored halves, which hold the operator's earlier adjustments.
    const QString now = mediaField();
    if (IsScanName(now, Recording) && QFileInfo::exists(ScansDir + now) && LoadScanFile(ScansDir + now))
        ShowScan(true);
}

void TfmAnaScan::FormClose()
{
    if (fmToolMesure) {
        if (fmToolMesure->isVisible())
            fmToolMesure->close();
        if (fmToolMesure->DrawWindow() == pbSuperpose)
            fmToolMesure->Detach();
    }
    // The halves are written when they changed, so that a reopening does not lose quality to a
    // new JPEG encoding each time.
    if (!ImgScanG.isNull() && HalvesChanged && IsScanName(mediaField(), Recording)) {
        const bool saved = writePicture(ImgScanG, scanPath("_L"), "JPG") && writePicture(ImgScanD, scanPath("_R"), "JPG");
        if (saved)
            HalvesChanged = false;
        else
            ui::messageBox("Les images du scan n'ont pas pu être enregistrées.", windowTitle(), ui::Buttons::Ok,
                           ui::Icon::Warning);
    }
    IniFile ini(SettingsPath());
    // The four boxes are kept only in a settings file that already exists; closing the window does
    // not create one.
    if (ini.exists()) {
        ini.writeBool("Scan", "Auto", cbAuto->isChecked());
        ini.writeBool("Scan", "Pied", cbPied->isChecked());
        ini.writeBool("Scan", "Blanc", cbBlanc->isChecked());
        ini.writeBool("Scan", "Miroir", cbMiroir->isChecked());
    }
}

// From here on the path returned by DroppedScan is used, not the one received. The dropped file is
// removed last, so one that is refused, declined or unreadable stays where it was.
bool TfmAnaScan::ImportScanImage(const QString& path)
{
    const std::optional<QString> file = DroppedScan(path, ScanDropFolder());
    if (!file) {
        DebugTrace("Image du scanner refusee (hors du dossier de depot) : " + path);
        return false;
    }
    if (!replaceAsked())
        return false;
    ClearAlignment();
    if (!LoadScanFile(*file))
        return false;
    SaveScan();
    ShowScan(false);
    QFile::remove(*file);
    return true;
}

bool TfmAnaScan::LoadScanFile(const QString& path)
{
    for (QSlider* bar : TrackBar) {
        // Without the blocker, returning the slider to 0 would run RotationChanged and turn the
        // halves of the scan still in memory.
        const QSignalBlocker quiet(bar);
        bar->setValue(0);
    }
    for (QLabel* l : Lab)
        l->setText("0°");
    QImage picture = readPicture(path);
    if (picture.isNull()) {
        ui::messageBox("L'image ne peut pas être lue : " + path, windowTitle(), ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    newScan(picture);
    return true;
}

// Keeps two copies: ScanFull is what SaveScan writes, while ImgScan is the working copy that
// AlignPrints reduces and alters. The first Chute rows are painted black in both: with 20, rows 0
// to 19, and the whole picture if it has fewer rows than that.
void TfmAnaScan::newScan(const QImage& picture)
{
    ScanFull = picture.convertToFormat(QImage::Format_RGB32);
    QPainter p(&ScanFull);
    p.fillRect(0, 0, ScanFull.width(), std::min(Prefs.Chute, ScanFull.height()), Qt::black);
    // Painting ends before the assignment, so that ImgScan can share the pixels; copying a QImage
    // with an active painter makes a deep copy at once.
    p.end();
    ImgScan = ScanFull;
}

// Returns false when the scan is not linked, but the callers go on to show it either way.
bool TfmAnaScan::SaveScan()
{
    const QString field = mediaField();
    if (!field.isEmpty() && !IsScanName(field, Recording)) {
        ui::messageBox("Cette mesure a déjà un film ou une photo : le scan est affiché mais n'est pas enregistré.",
                       windowTitle(), ui::Buttons::Ok, ui::Icon::Information);
        return false;
    }
    QDir().mkpath(ScansDir);
    // The stored halves belong to the previous scan. Left in place, they would be reloaded by
    // ShowScan(true) over the new full picture.
    QFile::remove(scanPath("_L"));
    QFile::remove(scanPath("_R"));
    // The file is written first and the row set afterwards, so a failed write does not create a
    // link to it.
    if (!writePicture(ScanFull, scanPath(), "JPG") || !setMediaField(ScanFileName(Recording))) {
        ui::messageBox("Le scan n'a pas pu être enregistré.", windowTitle(), ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    return true;
}

// Renders the prints twice: at 1000 pixels for the halves that are blended, and at the overlay's
// size for the contour work. imgPodo2 keeps the library's orientation for the plain view, while
// the halves and imgPodo are mirrored to match the scan. A white canvas stands in when the library
// has no picture.
void TfmAnaScan::RenderPrints(int viewMode)
{
    const TMesures::TSlot& slot = mesures_.Slots[std::size_t(mesures_.CurSlot)];
    const QImage large = Library().Picture(slot.Handle, slot.CurImage, slot.FootSide, viewMode, 1000, 1000);
    const QImage big = large.isNull() ? Canvas(1000, 1000, Qt::white) : Mirrored(large);
    std::tie(ImgPodoG, ImgPodoD) = Halves(big);
    const QImage small = Library().Picture(slot.Handle, slot.CurImage, slot.FootSide, viewMode, kOverlaySide, kOverlaySide);
    imgPodo2 = small.isNull() ? Canvas(kOverlaySide, kOverlaySide, Qt::white) : small.convertToFormat(QImage::Format_RGB32);
    imgPodo = Mirrored(imgPodo2);
}

// Finds how far each print must move to match the scan, then moves the print halves. A left shift
// of (0, 0) means the search has still to be made; otherwise the stored shifts are applied
// directly. With split false, the scan halves already in memory, such as those read from disk, are
// kept.
void TfmAnaScan::AlignPrints(bool split)
{
    if (PrintShift[0].isNull()) {
        // The halves are cut from ImgScan before it is reduced to the overlay's size and altered
        // for the contours, so they keep the picture's own detail.
        const auto halves = FitHalves(ImgScan);
        if (split)
            std::tie(ImgScanG, ImgScanD) = halves;
        ImgScan = FitSquare(ImgScan, kOverlaySide);
        BinariseScan(ImgScan, Prefs.Marge);
        GreyDarkPixels(imgPodo, Prefs.Marge);
        for (int side = 1; side <= 2; ++side) {
            const Contour c = ExtractContour(ImgScan, side);
            ScanRows[std::size_t(side - 1)] = {c.firstRow, c.lastRow};
        }
        // Offsets are measured on the small picture but applied to the large halves. With a half
        // 500 wide and a picture 400 wide, the ratio is 2 * 500 / 400 = 2.5, and an offset of 4
        // pixels becomes 10.
        const double ratio = imgPodo.width() == 0 ? 0 : 2.0 * ImgPodoD.width() / imgPodo.width();
        for (int side = 1; side <= 2; ++side) {
            const auto rows = ScanRows[std::size_t(side - 1)];
            // The height of the scanned foot, last row minus first, guides the print's contour:
            // rows 50 to 350 pass 300, with the scan's zoom as a fraction. The scan's contours
            // must therefore be extracted before the prints' ones.
            const Contour c = ExtractContour(imgPodo, side, Lengthen{rows.second - rows.first, ScanZoomPc / 100.0, false});
            PrintShift[std::size_t(side - 1)] = {Nearest(c.dx * ratio), Nearest(c.dy * ratio)};
            PutHalf(imgPodo, side, c.outline);
        }
        // The axes are fitted in a loop of their own, once both outlines have been put back into
        // imgPodo.
        for (int side = 1; side <= 2; ++side) {
            PrintAxis[std::size_t(side - 1)] = FitFootAxis(imgPodo, side, Prefs.Saut, Prefs.Doigt);
            PrintAngle[std::size_t(side - 1)] = PrintAxis[std::size_t(side - 1)].angle;
        }
    }
    ShiftImage(ImgPodoG, Qt::black, PrintShift[0].x(), PrintShift[0].y());
    ShiftImage(ImgPodoD, Qt::black, PrintShift[1].x(), PrintShift[1].y());
}

// Splits the scan and, with the automatic box checked, also centres, scales and turns each half.
// With the box clear the halves stay as cut, yet they count as changed, so FormClose will store
// them.
void TfmAnaScan::ProcessScan()
{
    AlignPrints(true);
    HalvesChanged = true;
    if (!cbAuto->isChecked())
        return;
    const double ratio = ImgScan.width() == 0 ? 0 : 2.0 * ImgScanD.width() / ImgScan.width();
    for (int side = 1; side <= 2; ++side) {
        const Contour c = ExtractContour(ImgScan, side);
        ScanRows[std::size_t(side - 1)] = {c.firstRow, c.lastRow};
        QImage& half = side == 1 ? ImgScanG : ImgScanD;
        ShiftImage(half, Qt::black, Nearest(c.dx * ratio), Nearest(c.dy * ratio));
        PutHalf(ImgScan, side, c.outline);
    }
    for (int side = 1; side <= 2; ++side)
        ScanAxis[std::size_t(side - 1)] = FitFootAxis(ImgScan, side, Prefs.Saut, Prefs.Doigt);
    for (int side = 1; side <= 2; ++side) {
        QImage& half = side == 1 ? ImgScanG : ImgScanD;
        // Taken after the shift: rotateHalf would otherwise turn a source left from an earlier
        // state of the half.
        RotSource[std::size_t(side - 1)] = RotationSource(half);
        rotateHalf(side, ScanZoomPc,
                   ClampedTurn(PrintAngle[std::size_t(side - 1)], ScanAxis[std::size_t(side - 1)].angle));
    }
}

// Turns from the kept source, not from the half on screen, so the angle is absolute and repeated
// moves do not add up their smoothing losses. Going from 10 to 11 degrees turns the source by 11,
// not the shown half by 1 more. The result is brought back to the half's own size.
void TfmAnaScan::rotateHalf(int side, int scale, int angle)
{
    QImage& half = side == 1 ? ImgScanG : ImgScanD;
    QImage& source = RotSource[std::size_t(side - 1)];
    if (source.isNull())
        source = RotationSource(half);
    const QImage turned = RotateScale(source, trig_, scale, angle);
    half = turned.scaled(half.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TfmAnaScan::ShowScan(bool reload)
{
    WaitCursor wait;
    const QString left = scanPath("_L"), right = scanPath("_R");
    // Both files are needed; if one is missing, the halves are worked out again from the full
    // picture. Reloaded halves already carry their shift and turn, so only the prints are aligned,
    // and the halves count as unchanged.
    if (reload && QFileInfo::exists(left) && QFileInfo::exists(right)) {
        ImgScanG = readPicture(left);
        ImgScanD = readPicture(right);
        AlignPrints(false);
        HalvesChanged = false;
    } else {
        ProcessScan();
    }
    for (int side = 1; side <= 2; ++side)
        blendSide(side);
    PlaceOverlay(0);
    // Rebuilt from the final halves, so that the slider's 0 stands for the picture now shown,
    // automatic turn and scale included.
    RotSource[0] = RotationSource(ImgScanG);
    RotSource[1] = RotationSource(ImgScanD);
    pPodo->hide();
    pbSuperpose->show();
    pScan->setEnabled(cbPied->isChecked());
    refreshViews();
}

// Rebuilds one overlay from its halves without altering them, whatever the overlay held before.
// The result is not mirrored, so PlaceOverlay must follow for the same side.
void TfmAnaScan::blendSide(int side)
{
    QImage& scanHalf = side == 1 ? ImgScanG : ImgScanD;
    const QImage& printHalf = side == 1 ? ImgPodoG : ImgPodoD;
    QImage& overlay = side == 1 ? imgDoubleG : imgDoubleD;
    if (cbPied->isChecked())
        overlay = BlendScanPrint(scanHalf, printHalf, Prefs.Limit, Prefs.Alpha, cbBlanc->isChecked());
    else if (cbBlanc->isChecked())
        overlay = WhiteBackground(scanHalf, Prefs.Limit);
    else
        overlay = scanHalf; // neither box: the plain scan rather than nothing
}

// Side 1 or 2 treats that overlay alone and 0 treats both. Mirroring flips the stored picture, so
// the side passed must be the one just blended: flipping the other again would undo its mirror.
void TfmAnaScan::PlaceOverlay(int side)
{
    if (cbMiroir->isChecked()) {
        if (side != 2)
            imgDoubleG = Mirrored(imgDoubleG);
        if (side != 1)
            imgDoubleD = Mirrored(imgDoubleD);
    }
    pbSuperpose->swapped = cbMiroir->isChecked();
    refreshViews();
}

void TfmAnaScan::refreshViews()
{
    lScan->setPixmap(QPixmap::fromImage(ImgScan));
    pbSuperpose->update();
}

void TfmAnaScan::B_Scan_RecClick()
{
    if (!Source || !replaceAsked())
        return;
    if (fmToolMesure)
        fmToolMesure->ClearTools();
    ClearAlignment();
    if (Prefs.ShowIHM) {
        // The capture settings are offered at the first acquisition only.
        if (!Source->Settings(this))
            return;
        Prefs.ShowIHM = false;
        IniFile(SettingsPath()).writeBool("Scan", "showIHM", false);
    }
    const TScanPicture picture = Source->Acquire(this);
    // An acquisition the operator cancelled ends silently; any other empty result shows the
    // source's error, or a general message when it gives none.
    if (picture.image.isNull()) {
        if (!picture.cancelled)
            ui::messageBox(picture.error.isEmpty() ? QString("Aucune image n'a été acquise.") : picture.error,
                           windowTitle(), ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    for (QSlider* bar : TrackBar) {
        const QSignalBlocker quiet(bar);
        bar->setValue(0);
    }
    newScan(picture.image);
    SaveScan();
    ShowScan(false);
}

void TfmAnaScan::B_Scan_ParamClick()
{
    if (Source)
        Source->Settings(this);
}

void TfmAnaScan::B_LoadImgClick()
{
    if (IsScanName(mediaField(), Recording)) {
        if (!replaceAsked())
            return;
        QFile::remove(scanPath("_L"));
        QFile::remove(scanPath("_R"));
        ClearAlignment();
    }
    // The picker can be replaced, and an empty name means nothing was chosen. The scan on screen
    // is then left as it is.
    const QString file = choosePicture ? choosePicture() : QString();
    if (file.isEmpty())
        return;
    if (fmToolMesure)
        fmToolMesure->ClearTools();
    ClearAlignment();
    if (!LoadScanFile(file))
        return;
    SaveScan();
    ShowScan(false);
}

void TfmAnaScan::B_MesureClick()
{
    if (!fmToolMesure)
        return;
    // The cast keeps the division from being done on integers: a size of 500 gives 1.25 per pixel,
    // where 500 / 400 would give 1. With no plate the scale is 0.
    fmToolMesure->ScanScale = float(PlateSize) / kOverlaySide;
    // FormShow has already attached the tools; they are attached again only if they have since
    // been given another window.
    if (fmToolMesure->DrawWindow() != pbSuperpose)
        fmToolMesure->Attach(pbSuperpose, true);
    fmToolMesure->show();
    fmToolMesure->raise();
}

void TfmAnaScan::B_PrintClick()
{
    if (!F_Print)
        return;
    WaitCursor wait;
    // Disabled while the report is made, so that a second click can't start another print.
    B_Print->setEnabled(false);
    F_Print->PrintScan(this);
    B_Print->setEnabled(true);
}

bool TfmAnaScan::AttachReport()
{
    if (!F_Print)
        return false;
    const AttachChoice choice = ChooseAttachment(4, 'S', false);
    const std::optional<Report> report = F_Print->AttachmentReport(choice);
    QString stamp = QDateTime::currentDateTime().toString(ShortDateFormat + " hh:mm:ss");
    // Slashes, colons and spaces are taken out of the stamp because it becomes part of a file
    // name: 14:07:09 ends as 140709.
    const QString name = choice.prefix + stamp.remove('/').remove(':').remove(' ') + ".pdf";
    // Each step depends on the one before: no report, no PDF; no PDF, no document added. The
    // message and the returned value cover the chain as a whole.
    const bool registered = report && WritePdf(*report, AttachedDir + name) && AddDocument(name) == 1;
    ui::messageBox(registered ? Msg(65033) : Msg(65032), windowTitle(), ui::Buttons::Ok,
                   registered ? ui::Icon::Information : ui::Icon::Error);
    return registered;
}

void TfmAnaScan::B_Scan_PrintDownClick()
{
    PopPrint->popup(B_Scan_PrintDown->mapToGlobal(QPoint(0, B_Scan_PrintDown->height())));
}

void TfmAnaScan::ViewClick(int mode)
{
    WaitCursor wait;
    ViewMode = mode;
    if (cbPied->isChecked()) {
        // The contour switch is handed to the library before RenderPrints, so that the isopression
        // picture is drawn with the current setting.
        if (mode == 2)
            Library().Config(kSwitchIsoContour, AppSettings().flag("BordIso") ? 1 : 0);
        RenderPrints(mode);
        // The prints have just been drawn afresh, unshifted. AlignPrints moves them by the stored
        // shifts before they are blended with the scan halves, which are not cut again.
        if (!ImgScanG.isNull()) {
            AlignPrints(false);
            blendSide(1);
            blendSide(2);
        }
    } else if (!ImgScanG.isNull()) {
        blendSide(1);
        blendSide(2);
    }
    if (!ImgScanG.isNull())
        PlaceOverlay(0);
    pScan->setEnabled(cbPied->isChecked() && !ImgScanG.isNull());
}

void TfmAnaScan::cbBlancClick()
{
    if (ImgScanG.isNull())
        return;
    blendSide(1);
    blendSide(2);
    PlaceOverlay(0);
}

void TfmAnaScan::cbMiroirClick()
{
    // When the box has just been cleared, the overlays are still mirrored; flipping them once more
    // restores them without a new blend. When it has just been checked, PlaceOverlay does the
    // flip.
    if (!cbMiroir->isChecked()) {
        imgDoubleG = Mirrored(imgDoubleG);
        imgDoubleD = Mirrored(imgDoubleD);
    }
    PlaceOverlay(0);
}

void TfmAnaScan::MoveClick(int tag)
{
    if (ImgScanG.isNull() || tag < 0 || tag > 7)
        return;
    // Tags 0 to 3 act on the left half and 4 to 7 on the right, and the remainder by 4 gives the
    // direction: tag 6 is side 2, move 2, so the right half goes 5 pixels to the right. The steps
    // are pixels of the half, not of the screen.
    const int side = tag < 4 ? 1 : 2;
    QImage& half = side == 1 ? ImgScanG : ImgScanD;
    static constexpr QPoint kMoves[4] = {{-5, 0}, {0, -5}, {5, 0}, {0, 5}};
    const QPoint move = kMoves[tag % 4];
    ShiftImage(half, Qt::black, move.x(), move.y());
    HalvesChanged = true;
    blendSide(side);
    PlaceOverlay(side);
    // The moved half becomes the new source; from the old one, the next turn would lose the move.
    RotSource[std::size_t(side - 1)] = RotationSource(half);
    {
        // The turn starts again from the moved half.
        QSlider* bar = TrackBar[std::size_t(side - 1)];
        const QSignalBlocker quiet(bar);
        bar->setValue(0);
        Lab[std::size_t(side - 1)]->setText("0°");
    }
}

void TfmAnaScan::RotationChanged(int side)
{
    QSlider* bar = TrackBar[std::size_t(side - 1)];
    Lab[std::size_t(side - 1)]->setText(QString::number(bar->value()) + "°");
    if (ImgScanG.isNull())
        return;
    // The scale is 100 here because the zoom, if it was applied, is already in the source that
    // ShowScan took from the finished half; ScanZoomPc would apply it twice.
    rotateHalf(side, 100, bar->value());
    HalvesChanged = true;
    blendSide(side);
    PlaceOverlay(side);
}

RealSizeScan TfmAnaScan::RealSize() const
{
    RealSizeScan s;
    s.left = imgDoubleG;
    s.right = imgDoubleD;
    // The two pictures above are already flipped when the box is checked; the flag goes with them
    // so that the receiver knows their state.
    s.mirror = cbMiroir->isChecked();
    // The measuring tools over white: multiplied over the feet, only they show.
    QImage tools = Canvas(kOverlaySide, kOverlaySide, Qt::white);
    if (fmToolMesure && !fmToolMesure->Tools.empty()) {
        QPainter p(&tools);
        fmToolMesure->DrawTools(p);
    }
    s.overlay = tools;
    return s;
}

// Renders the overlay widget at its own size, so the mirrored order of the feet is kept, then
// draws the measuring tools over it if they are attached to this overlay.
QImage TfmAnaScan::OverlayPicture() const
{
    QImage out = Canvas(kOverlaySide, kOverlaySide, Qt::white);
    QPainter p(&out);
    pbSuperpose->render(&p);
    if (fmToolMesure && fmToolMesure->DrawWindow() == pbSuperpose)
        fmToolMesure->DrawTools(p);
    return out;
}

} // namespace norv::app
