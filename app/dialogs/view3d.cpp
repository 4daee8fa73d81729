/*
 * Draws one image of the current slot as a surface and lets the user step, play, turn and print
 * it. BuildSurface() fetches the matrix for the current image and foot, writes the labels and
 * fills GridBuffer with the doubled grid; SetupSeries() then turns that buffer into the chart's
 * heights. A new image or foot needs both, a quarter turn only the second, and the sliders and
 * wire frame act on the chart directly. The view keeps no image number of its own: it steps
 * through TMesures and reads CurImage back.
 */
#include "app/dialogs/view3d.h"

#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/core/theme.h"
#include "app/dialogs/toolprint.h"
#include "app/reports/print.h"
#include "app/reports/reportlibrary.h"
#include "app/widgets/tagbutton.h"
#include "app/widgets/waitcursor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace norv::app {

namespace {

constexpr int kBytesOfAWideImage = 8192; // a walkway's or wide platform's image

// The range comes before the value, because a slider clamps its value to the range it has at that
// moment. The inverted appearance puts the lowest value at the top.
QSlider* verticalSlider(const char* name, int low, int high, int position)
{
    auto* s = new QSlider(Qt::Vertical);
    s->setObjectName(name);
    s->setRange(low, high);
    s->setValue(position);
    s->setPageStep(10);
    s->setSingleStep(10);
    s->setInvertedAppearance(true);
    return s;
}

} // namespace

// Holds a reference to mesures, which must outlive the dialog, but its own copy of the setting.
Tfm3D::Tfm3D(TMesures& mesures, const View3DSetting& setting, QWidget* parent)
    : QDialog(parent), mesures_(mesures), setting_(setting)
{
    setObjectName("fm3D");
    setWindowTitle(QStringLiteral("3D"));
    resize(900, 640);

    auto* title = new QWidget;
    title->setObjectName("P_Titre");
    title->setProperty("Tag", 50);
    title->setFixedHeight(66);
    auto* bar = new QHBoxLayout(title);
    B_Print = TagButton(title, bar, "B_Print", QStringLiteral("Imprimer"), 0);
    B_RotLeft = TagButton(title, bar, "B_RotLeft", QStringLiteral("Rotation gauche"), 1);
    B_RotRight = TagButton(title, bar, "B_RotRight", QStringLiteral("Rotation droite"), 2);
    P_Ana_Dyn = new QWidget(title);
    P_Ana_Dyn->setObjectName("P_Ana_Dyn");
    auto* feet = new QHBoxLayout(P_Ana_Dyn);
    feet->setContentsMargins(0, 0, 0, 0);
    B_LeftFoot = TagButton(P_Ana_Dyn, feet, "B_LeftFoot", QStringLiteral("Pied gauche"), 1);
    B_RightFoot = TagButton(P_Ana_Dyn, feet, "B_RightFoot", QStringLiteral("Pied droit"), 2);
    // A button group is exclusive by default, so checking one foot releases the other.
    auto* footGroup = new QButtonGroup(this);
    for (QToolButton* b : {B_LeftFoot, B_RightFoot}) {
        b->setCheckable(true);
        footGroup->addButton(b);
    }
    B_LeftFoot->setChecked(true);
    bar->addWidget(P_Ana_Dyn);
    bar->addStretch();
    P_Anime = new QWidget(title);
    P_Anime->setObjectName("P_Anime");
    auto* anime = new QHBoxLayout(P_Anime);
    anime->setContentsMargins(0, 0, 0, 0);
    B_Prem_Img = TagButton(P_Anime, anime, "B_Prem_Img", QStringLiteral("Première image"), 1);
    B_Img_Prec = TagButton(P_Anime, anime, "B_Img_Prec", QStringLiteral("Image précédente"), 2);
    B_Anime = TagButton(P_Anime, anime, "B_Anime", QStringLiteral("Animer"), 0);
    B_Img_Suiv = TagButton(P_Anime, anime, "B_Img_Suiv", QStringLiteral("Image suivante"), 3);
    B_Last_Img = TagButton(P_Anime, anime, "B_Last_Img", QStringLiteral("Image globale"), 4);
    B_Anime->setCheckable(true);
    bar->addWidget(P_Anime);

    auto* side = new QWidget;
    side->setObjectName("Panel1");
    side->setFixedWidth(145);
    auto* sideLayout = new QVBoxLayout(side);
    auto* box = new QGroupBox(side);
    auto* boxLayout = new QVBoxLayout(box);
    cbWire = new QCheckBox(QStringLiteral("Fil de fer"), box);
    cbWire->setObjectName("cbWire");
    boxLayout->addWidget(cbWire);
    // These start values are set before the signals are connected, so the chart does not hear of
    // them; ShowModal() passes them on.
    tbWidth = verticalSlider("tbWidth", 1, 100, 20);
    tbHeight = verticalSlider("tbHeight", 10, 100, 10);
    auto* sliders = new QHBoxLayout;
    for (auto [slider, caption] : {std::pair{tbWidth, "Profondeur"}, std::pair{tbHeight, "Hauteur"}}) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(QString::fromUtf8(caption)));
        column->addWidget(slider, 1, Qt::AlignHCenter);
        sliders->addLayout(column);
    }
    boxLayout->addLayout(sliders, 1);
    sideLayout->addWidget(box);

    Ch3d = new TSurface3D;
    Ch3d->setObjectName("Ch3d");
    Ch3d->SetBackground(setting_.background);
    // Both labels are children of the chart and lie over the drawing instead of taking room beside
    // it.
    L_nbImg = new QLabel(Ch3d);
    L_nbImg->setObjectName("L_nbImg");
    L_Time = new QLabel(Ch3d);
    L_Time->setObjectName("L_Time");
    L_Time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* l : {L_nbImg, L_Time})
        l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // The labels stay in the chart's top corners whatever its size.
    auto* corners = new QGridLayout(Ch3d);
    corners->addWidget(L_nbImg, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    corners->addWidget(L_Time, 0, 1, Qt::AlignRight | Qt::AlignTop);
    corners->setRowStretch(1, 1);

    pColor = new QLabel;
    pColor->setObjectName("pColor");
    pColor->setFixedWidth(26);
    pColor->setScaledContents(true);

    auto* body = new QHBoxLayout;
    body->addWidget(side);
    body->addWidget(Ch3d, 1);
    body->addWidget(pColor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addLayout(body, 1);

    tmAnim = new QTimer(this);
    tmAnim->setInterval(setting_.animationInterval);
    connect(tmAnim, &QTimer::timeout, this, &Tfm3D::tmAnimTimer);
    // The tag chooses the action in B_AnimeClick and does not follow the order on the bar: the
    // play button has 0 and stands in the middle.
    for (QToolButton* b : {B_Prem_Img, B_Img_Prec, B_Anime, B_Img_Suiv, B_Last_Img})
        connect(b, &QToolButton::clicked, this, [this, b] { B_AnimeClick(b->property("Tag").toInt()); });
    for (QToolButton* b : {B_RotLeft, B_RotRight})
        connect(b, &QToolButton::clicked, this, [this, b] { B_RotLeftClick(b->property("Tag").toInt()); });
    for (QToolButton* b : {B_LeftFoot, B_RightFoot})
        connect(b, &QToolButton::clicked, this, &Tfm3D::B_LeftFootClick);
    connect(B_Print, &QToolButton::clicked, this, &Tfm3D::B_PrintClick);
    connect(cbWire, &QCheckBox::toggled, this, [this](bool on) {
        cbWire->setEnabled(false);
        Ch3d->SetWireFrame(on);
        cbWire->setEnabled(true);
    });
    connect(tbWidth, &QSlider::valueChanged, Ch3d, &TSurface3D::SetDepth);
    connect(tbHeight, &QSlider::valueChanged, this, &Tfm3D::applyHeight);
    ApplyFormStyle(this);
    fm3D = this;
}

Tfm3D::~Tfm3D()
{
    // Another view may have registered itself since this one was built, and its pointer must stay.
    if (fm3D == this)
        fm3D = nullptr;
}

// The order matters: the foot and the noise threshold must be known before BuildSurface(), and
// ArrangeForKind() may change the depth slider, whose value is read after it.
int Tfm3D::ShowModal(const QString* caption)
{
    const int s = mesures_.CurSlot;
    setWindowTitle(caption ? *caption : QString());
    const char kind = mesures_.Slots[std::size_t(s)].TypeMes;
    P_Anime->setVisible(kind != 'S');
    P_Ana_Dyn->setVisible(kind == 'D');
    if (kind == 'D') {
        // An exclusive group does not let its checked button be unchecked directly, so with both
        // flags off the former choice stays. With only rightFootDown set, checking the right
        // button releases the left. Setting the buttons from code does not emit clicked, so
        // B_LeftFootClick() does not run.
        B_LeftFoot->setChecked(setting_.leftFootDown);
        B_RightFoot->setChecked(!setting_.leftFootDown && setting_.rightFootDown);
    }
    NoiseThreshold = std::uint8_t(Library().GetConfiguration(40) & 0xFF);
    // Without a caption, Foot keeps the value the caller gave it, or 1 by default.
    if (caption)
        Foot = mesures_.Slots[std::size_t(s)].FootSide;
    ArrangeForKind();
    BuildSurface();
    // The slider signals its changes only, so the present value is handed over explicitly.
    Ch3d->SetDepth(tbWidth->value());
    applyHeight();
    paintColourScale();
    if (!caption)
        return 0;
    if (maximise_)
        setWindowState(windowState() | Qt::WindowMaximized);
    return exec();
}

// Kind 'T', and kind 'P' with a wide image, get a low window as wide as the main one. Other kinds
// just ask ShowModal() to maximise.
void Tfm3D::ArrangeForKind()
{
    const int s = mesures_.CurSlot;
    const char kind = mesures_.Slots[std::size_t(s)].TypeMes;
    const bool wide = Library().Size(mesures_.Slots[std::size_t(s)].Handle) == kBytesOfAWideImage;
    maximise_ = false;
    if (kind == 'T' || (kind == 'P' && wide)) {
        if (setting_.mainGeometry.isValid()) {
            const QRect main = setting_.mainGeometry;
            resize(main.width() - 10, height());
            move(main.left(), y());
        }
        // 171 is the side panel's 145 plus the colour scale's 26.
        const int chart = Ch3d->width() > 0 ? Ch3d->width() : width() - 171;
        // The height follows the chart's width, with 66 for the title bar and 50 more. A chart 900
        // wide gives 450 + 116 = 566 for a wide image and 300 + 116 = 416 otherwise.
        resize(width(), (wide ? chart / 2 : chart / 3) + 50 + 66);
        B_RotLeft->hide();
        B_RotRight->hide();
        if (kind == 'T') {
            // Lowering the maximum already pulls a larger value down to 15; the next line then
            // settles it at 10.
            tbWidth->setMaximum(15);
            tbWidth->setValue(10);
        }
    } else {
        maximise_ = true;
    }
}

// The matrix goes into a scratch buffer first, so a failed fetch returns before the labels, the
// grid or the chart are touched.
int Tfm3D::BuildSurface()
{
    const std::size_t s = mesures_.CurSlot;
    LibraryApi& lib = Library();
    const int handle = mesures_.Slots[s].Handle;
    const int rows = lib.GetConfiguration(51) & 0xFFFF;
    const int size = std::max(0, lib.Size(handle));
    // The library gives the size and the rows, and the columns follow: 8192 cells in 64 rows make
    // 128 columns. Zero rows give zero columns instead of a division by zero.
    const int columns = rows > 0 ? size / rows : 0;
    // At least one byte is allocated, so the library gets a real buffer even when the size is 0.
    std::vector<std::uint8_t> scratch(std::size_t(std::max(size, 1)));
    if (lib.GetMatrix(handle, mesures_.Slots[s].CurImage, Foot, scratch.data()) < 0)
        return -1;

    if (mesures_.Slots[s].TypeMes != 'S') {
        const int image = mesures_.Slots[s].CurImage, count = mesures_.Slots[s].NbImages;
        // The number one past the last image stands for the global image. With 50 images, 51 shows
        // "G/50" and no time.
        if (image == count + 1) {
            L_nbImg->setText(QStringLiteral("G/%1").arg(count));
            L_Time->clear();
        } else {
            L_nbImg->setText(QStringLiteral("%1/%2").arg(image).arg(count));
            // Multiplying before dividing keeps the precision, and the 64-bit type gives the
            // product room. Image 25 of 50 in 2000 ms gives 1000 ms.
            const long long ms = count > 0 ? (long long)image * mesures_.Slots[s].Duration / count : 0;
            L_Time->setText(QStringLiteral("%1 ms").arg(ms));
        }
    } else {
        L_nbImg->clear();
        L_Time->clear();
    }

    GridWidth = 2 * columns;
    GridHeight = 2 * rows;
    GridBuffer.width = GridWidth;
    GridBuffer.height = GridHeight;
    // The buffer must have its full size before UpsampleMatrix() writes to it: 128 columns by 64
    // rows need 256 x 128 = 32768 cells.
    GridBuffer.cells.resize(std::size_t(GridWidth) * std::size_t(GridHeight));
    if (columns > 0 && rows > 0)
        UpsampleMatrix(scratch.data(), GridBuffer.cells.data(), columns, rows);
    SetupSeries();
    return 1;
}

// Works from GridBuffer alone, so a turn needs no new fetch from the library.
void Tfm3D::SetupSeries()
{
    const SurfaceSize turned = TurnedSize(Rotation, GridWidth, GridHeight);
    // The chart gets one cell less each way than the turned grid has points. The floor at 0 keeps
    // an empty grid from becoming a negative count, which would turn into a huge allocation.
    const int columns = std::max(0, turned.columns - 1), rows = std::max(0, turned.rows - 1);
    std::vector<int> heights(std::size_t(columns) * std::size_t(rows));
    // x and z count from 1 while the heights are stored from 0: with 255 columns, x = 1 and z = 2
    // land at index 255.
    for (int z = 1; z <= rows; ++z)
        for (int x = 1; x <= columns; ++x)
            heights[std::size_t((z - 1) * columns + (x - 1))] = CellHeight(GridBuffer, Rotation, x, z, NoiseThreshold);
    std::array<QColor, 10> palette;
    for (int k = 0; k < 10; ++k)
        palette[std::size_t(k)] = FromWindowsColour(unsigned(Library().GetColor(PaletteColourIndex(k))));
    Ch3d->SetPalette(palette);
    Ch3d->SetHeights(columns, rows, std::move(heights));
}

// A higher slider value gives a lower axis maximum: 10 gives (100 - 10 + 1) * 10 = 910, and 100
// gives 10. The + 1 keeps the maximum above zero.
void Tfm3D::applyHeight() { Ch3d->SetAxisMaximum((tbHeight->maximum() - tbHeight->value() + 1) * 10); }

// The scale is painted once per ShowModal(), at least 100 high in case the chart has no real
// height yet. The label stretches it when the window grows.
void Tfm3D::paintColourScale()
{
    const QSize size(26, std::max(100, Ch3d->height()));
    pColor->setPixmap(QPixmap::fromImage(
        DefaultReportLibrary().ColourScale(size, mesures_.Slots[std::size_t(mesures_.CurSlot)].ViewMode)));
}

// The play button is checkable and has already toggled itself on the click, so its state and text
// are set again from the timer, which decides. Playing returns early, as no image has changed yet;
// the stepping tags go on to the rebuild.
void Tfm3D::B_AnimeClick(int tag)
{
    const int s = mesures_.CurSlot;
    switch (tag) {
    case 0:
        if (tmAnim->isActive())
            tmAnim->stop();
        else
            tmAnim->start();
        B_Anime->setChecked(tmAnim->isActive());
        B_Anime->setText(tmAnim->isActive() ? QStringLiteral("Pause") : QStringLiteral("Animer"));
        B_Anime->setToolTip(B_Anime->text());
        return;
    case 1: mesures_.FirstImage(s); break;
    case 2: mesures_.PrevImage(s); break;
    case 3: mesures_.NextImage(s); break;
    case 4: mesures_.LastImage(s); break;
    default: return;
    }
    BuildSurface();
}

void Tfm3D::tmAnimTimer()
{
    mesures_.NextImage(mesures_.CurSlot);
    BuildSurface();
}

void Tfm3D::B_RotLeftClick(int tag)
{
    Rotation = NextRotation(Rotation, tag == 2 ? 1 : -1);
    SetupSeries();
}

void Tfm3D::B_LeftFootClick()
{
    // The library delivers the matrix for one foot, 1 for left and 2 for right, so a change of
    // foot needs a new fetch.
    Foot = B_LeftFoot->isChecked() ? 1 : 2;
    BuildSurface();
}

void Tfm3D::B_PrintClick()
{
    // Stopped first, so that the image does not move on while the report is filled from the slot
    // and the surface.
    tmAnim->stop();
    const WaitCursor wait;
    B_Print->setEnabled(false);
    PrintToolReport(QStringLiteral("pp3D"), [this](Report& report) {
        const auto s = std::size_t(mesures_.CurSlot);
        F_Print->Fill3D(report, mesures_.Slots[s].Handle, std::uint16_t(mesures_.Slots[s].CurImage),
                        std::uint8_t(mesures_.Slots[s].FootSide), [this](QSize size) { return Picture(size); });
    });
    B_Print->setEnabled(true);
}

} // namespace norv::app
