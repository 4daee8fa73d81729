/*
 * Shows the floating measuring window and draws the unfinished figure over the host's view.
 * Buttons and lists pass what the user does to Tool, and Tool answers through OnChanged and
 * OnBand, which run ShowState and ShowBand. ShowState copies the tool's state into the controls,
 * with updating_ set so that the result list does not write its passing selections back. The band
 * is a child of the host's widget, not of this window, so band_ is a QPointer that turns null when
 * the host destroys it. The two free functions that reach the tool check gToolMes first, as there
 * may be no window.
 */
#include "mesureform.h"

#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/engine/draw/palette.h"
#include "platform/paint/drawtarget.h"
#include "platform/paint/paintbox.h"
#include "platform/paint/svgicon.h"
#include "platform/ui/interfacefont.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <tuple>
#include <utility>

namespace norv::engine {

namespace {

// The picture beside each side button: a point, and the text box on the left or the right of it.
QPixmap SidePicture(bool left)
{
    QPixmap picture(32, 30);
    picture.fill(QColor(230, 230, 230));
    QPainter p(&picture);
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    // The dot takes the side opposite the text box: with the box on the left it sits near the
    // right edge.
    const QPoint point = left ? QPoint(26, 8) : QPoint(5, 8);
    p.drawEllipse(point, 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(left ? QRect(2, 12, 20, 12) : QRect(10, 12, 20, 12));
    p.drawLine(left ? QPoint(5, 17) : QPoint(13, 17), left ? QPoint(18, 17) : QPoint(26, 17));
    return picture;
}

// A picture that selects a radio button when it is clicked.
class SideImage : public QLabel {
public:
    SideImage(QWidget* parent, bool left, QRadioButton* target) : QLabel(parent), target_(target)
    {
        setPixmap(SidePicture(left));
    }

protected:
    void mousePressEvent(QMouseEvent*) override { target_->setChecked(true); }

private:
    // Not owned. The window creates both radio buttons before the images, as the pointer is taken
    // at construction.
    QRadioButton* target_;
};

} // namespace

std::unique_ptr<TfmToolMes> gToolMes;

// The marks live inside the window, so the pointer must not be kept beyond the life of gToolMes.
const TMesures* ToolMarks() { return gToolMes ? &gToolMes->Tool.Marks : nullptr; }

void SetMesureArea(int left, int top, int right, int bottom)
{
    if (gToolMes)
        gToolMes->Tool.SetMesureArea(left, top, right, bottom);
}

// The tool is held by reference and must outlive the band; the window's destructor deletes the
// band for that reason.
TRubberBand::TRubberBand(QWidget* host, const TMesureTool& tool) : QWidget(host), tool_(tool)
{
    // Clicks and moves have to reach the host's view below, since the band covers all of it and
    // would otherwise take the very moves that drive it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(host->rect());
}

void TRubberBand::Refresh()
{
    // The host may have been resized since the last figure, and figures are drawn in the
    // coordinates of its whole area.
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    setVisible(tool_.Band.visible);
    raise();
    update();
}

void TRubberBand::paintEvent(QPaintEvent*)
{
    const RubberFigure& b = tool_.Band;
    if (!b.visible)
        return;
    QPainter p(this);
    // Without a palette the figure is drawn in white.
    p.setPen(QPen(gPalette ? QColor(gPalette->Rgb(kColMarks)) : QColor(Qt::white), 1));
    p.setBrush(Qt::NoBrush);
    // The width is negative when the text goes to the left of the cursor. With the cursor at x 100
    // and a width of -60, normalized() yields a box from about 40 to 100.
    const QRect box = QRect(b.cursor, b.cursor + QPoint(b.textBox.width(), b.textBox.height())).normalized();
    switch (b.mode) {
    case kMesureArea:
        // Anchor and cursor may be dragged in any direction; normalized() puts the corners in
        // order before the ellipse is fitted between them.
        p.drawEllipse(QRect(b.anchor, b.cursor).normalized());
        p.drawRect(box);
        break;
    case kMesureZone: p.drawRect(QRect(b.anchor, b.cursor).normalized()); break;
    case kMesureMark: p.drawRect(QRect(b.cursor, QSize(32, 32))); break;
    // Length, angle, pressure and comment draw a line from the last click to the cursor. An angle
    // goes without the text box.
    default:
        p.drawLine(b.anchor, b.cursor);
        if (b.mode != kMesureAngle)
            p.drawRect(box);
        break;
    }
}

TfmToolMes::TfmToolMes() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint)
{
    setObjectName("fmToolMes");
    setWindowTitle(lib::Tr("Mesures"));
    setFont(norv::ui::interfaceFont());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(230, 230, 230));
    setPalette(pal);

    // Sized by the font: a caption never decides on its own how wide its button may be.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(4);
    auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(lib::Tr(QString::fromUtf8(text)), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto label = [this](const char* text) { return new QLabel(lib::Tr(QString::fromUtf8(text)), this); };
    btnLength = button("btnLength", "Longueur");
    BtnAngle = button("BtnAngle", "Angle");
    BtnArea = button("BtnArea", "Surface");
    btnComment = button("btnComment", "Commentaire");
    btnPressure = button("btnPressure", "Pression");
    btnZone = button("btnZone", "Zone");
    btnCancel = button("btnCancel", "Annuler");
    btnMark = button("btnMark", ">>>");
    rbLeft = new QRadioButton(this);
    rbRight = new QRadioButton(this);
    // Checked before the toggled signal is connected further down, so this does not reach the
    // tool, whose RightSide keeps its own starting value.
    rbRight->setChecked(true);
    Image1 = new SideImage(this, true, rbLeft);
    Image1->setFixedSize(32, 30);
    Image2 = new SideImage(this, false, rbRight);
    Image2->setFixedSize(32, 30);
    edCoor = new QLabel(this);
    edCoor->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    edCoor->setAlignment(Qt::AlignCenter);
    edCoor->setMinimumHeight(edCoor->fontMetrics().height() + 6);
    cbComment = new QComboBox(this);
    cbComment->setEditable(true);
    mRes = new QPlainTextEdit(this);
    mRes->setReadOnly(true);
    mRes->setLineWrapMode(QPlainTextEdit::NoWrap);
    mRes->setFixedHeight(mRes->fontMetrics().lineSpacing() * 4 + 10);
    cbResults = new QComboBox(this);
    cbResults->setMaxVisibleItems(10);
    // Lets eventFilter see the keys before the combo box acts on them.
    cbResults->installEventFilter(this);
    btnClear = button("btnClear", "&Effacer");
    btnClearAll = button("btnClearAll", "Effacer &tout");
    lvMark = new QListWidget(this);
    lvMark->setViewMode(QListView::IconMode);
    lvMark->setIconSize(QSize(32, 32));
    lvMark->setFixedWidth(150);
    lvMark->hide();

    int row = 0;
    // Four rows of two buttons; the row moves on with the second widget of each pair.
    for (auto [a, b] : {std::pair{btnLength, BtnAngle}, {BtnArea, btnComment}, {btnPressure, btnZone}, {btnCancel, btnMark}}) {
        grid->addWidget(a, row, 0);
        grid->addWidget(b, row++, 1);
    }
    for (auto [radio, image, column] : {std::tuple{rbLeft, Image1, 0}, {rbRight, Image2, 1}}) {
        auto* side = new QHBoxLayout;
        side->addStretch();
        side->addWidget(radio);
        side->addWidget(image);
        side->addStretch();
        grid->addLayout(side, row, column);
    }
    // The two side choices share one row, so the row is advanced once after their loop.
    ++row;
    // The first pair spells out its type because the fields are of different widget classes, and
    // the list needs one common type.
    for (auto [caption, field] : {std::pair<const char*, QWidget*>{"Coord.", edCoor},
                                  {"Commentaire", cbComment},
                                  {"Résultats", mRes},
                                  {"Mémoire", cbResults}}) {
        grid->addWidget(label(caption), row++, 0, 1, 2);
        grid->addWidget(field, row++, 0, 1, 2);
    }
    grid->addWidget(btnClear, row, 0);
    grid->addWidget(btnClearAll, row++, 1);
    grid->setRowStretch(row, 1);
    // The mark list fills a third column beside all the rows, the stretching one at the bottom
    // included.
    grid->addWidget(lvMark, 0, 2, row + 1, 1);
    // The window follows its contents: it widens when the mark list is shown and shrinks when the
    // list is hidden.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnLength, &QPushButton::clicked, this, [this] { Tool.Start(kMesureLength); });
    connect(BtnAngle, &QPushButton::clicked, this, [this] { Tool.Start(kMesureAngle); });
    connect(BtnArea, &QPushButton::clicked, this, [this] { Tool.Start(kMesureArea); });
    connect(btnComment, &QPushButton::clicked, this, [this] { Tool.Start(kMesureComment); });
    connect(btnPressure, &QPushButton::clicked, this, [this] { Tool.Start(kMesurePressure); });
    connect(btnZone, &QPushButton::clicked, this, [this] { Tool.Start(kMesureZone); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { Tool.Cancel(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { Tool.DeleteSelected(); });
    connect(btnClearAll, &QPushButton::clicked, this, [this] { Tool.DeleteAll(); });
    connect(btnMark, &QPushButton::clicked, this, [this] {
        // isHidden() tells whether the list itself was hidden, whatever the state of the window
        // around it.
        const bool show = lvMark->isHidden();
        lvMark->setVisible(show);
        btnMark->setText(show ? QStringLiteral("<<<") : QStringLiteral(">>>"));
    });
    // One connection is enough: the two buttons share a parent and exclude each other, so choosing
    // the left one switches this one off.
    connect(rbRight, &QRadioButton::toggled, this, [this](bool on) { Tool.RightSide = on; });
    connect(cbComment, &QComboBox::currentTextChanged, this, [this](const QString& t) { Tool.Comment = t; });
    // Filling the list in ShowState also changes its index; without the guard these passing values
    // would overwrite the tool's selection.
    connect(cbResults, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!updating_)
            Tool.Selected = i;
    });
    connect(lvMark, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // A mark may not start in the middle of another figure, as StartMark would throw away the
        // points already clicked.
        if (item && Tool.PointsLeft == 0)
            Tool.StartMark(item->icon(), item->text());
    });
    // Set once the controls exist, because ShowState touches nearly all of them.
    Tool.OnChanged = [this] { ShowState(); };
    Tool.OnBand = [this] { ShowBand(); };
    // The tool has no font of its own; this gives it the size of the text box in the window's
    // font.
    Tool.TextSize = [this](const QString& text) {
        const QFontMetrics m(font());
        return QSize(m.horizontalAdvance(text), m.height());
    };
    LoadIcons();
    ShowState();
}

TfmToolMes::~TfmToolMes()
{
    // Cut first, so that nothing the tool does from here on calls into a window being destroyed.
    Tool.OnChanged = nullptr;
    Tool.OnBand = nullptr;
    // The host's widget owns the band and may outlive this window, and the band would then paint
    // from a tool that is gone. If the host went first, the pointer is null and the delete does
    // nothing.
    delete band_.data();
}

// Captions come from the file names and are handed on by StartMark: "heel.ico" becomes "HEEL". For
// the built-in pictures the part after the second underscore is kept, so "mark_03_left_heel.svg"
// becomes "LEFT_HEEL".
void TfmToolMes::LoadIcons()
{
    const QDir dir(lib::gDataPath);
    const QStringList files = dir.entryList({QStringLiteral("*.ico"), QStringLiteral("*.ICO")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        const QIcon icon(dir.filePath(name));
        if (icon.isNull() || icon.availableSizes().isEmpty())
            break;
        lvMark->addItem(new QListWidgetItem(icon, name.left(name.size() - 4).toUpper()));
    }
    // Without icons of the practice's own, ours ("mark_<order>_<name>").
    if (lvMark->count() == 0)
        for (const QString& file : QDir(QStringLiteral(":/marks")).entryList({QStringLiteral("mark_*.svg")}, QDir::Files, QDir::Name))
            lvMark->addItem(new QListWidgetItem(paint::svgIcon(QStringLiteral(":/marks/") + file),
                                                file.chopped(4).section(QLatin1Char('_'), 2).toUpper()));
}

void TfmToolMes::ShowState()
{
    updating_ = true;
    // While points are still to be clicked, the buttons that start or delete something are locked
    // and Cancel is open; otherwise it is the reverse.
    const bool idle = Tool.PointsLeft == 0;
    for (QWidget* w : std::initializer_list<QWidget*>{btnLength, BtnAngle, BtnArea, btnComment, btnPressure, btnZone,
                                                      btnMark, btnClear, btnClearAll, rbLeft, rbRight, lvMark})
        w->setEnabled(idle);
    btnCancel->setEnabled(!idle);
    edCoor->setText(Tool.Coord);
    // Replaced on a real change, since setPlainText resets the cursor and the scroll position, and
    // this runs at each mouse move of a figure.
    if (mRes->toPlainText() != Tool.Memo)
        mRes->setPlainText(Tool.Memo);
    // The tool just appends to its comments, so the count is enough to notice a new one.
    if (cbComment->count() != Tool.Comments.size()) {
        // Clearing and refilling changes the edit text, which is sent to Tool.Comment as well.
        // Putting the typed text back restores both.
        const QString text = cbComment->currentText();
        cbComment->clear();
        cbComment->addItems(Tool.Comments);
        cbComment->setEditText(text);
    }
    QStringList lines;
    for (int i = 0; i < cbResults->count(); ++i)
        lines << cbResults->itemText(i);
    if (lines != Tool.Results) {
        cbResults->clear();
        cbResults->addItems(Tool.Results);
    }
    // A rebuilt list has jumped to its first line, so the tool's selection is set again; -1
    // selects nothing.
    cbResults->setCurrentIndex(Tool.Selected);
    updating_ = false;
}

void TfmToolMes::ShowBand()
{
    // The band is created with the first visible figure, when the host's widget is needed. If the
    // window has no paint box, no band is shown and the measuring goes on without it.
    if (!band_ && Tool.Band.visible)
        if (QWidget* host = paint::paintBoxOf(Tool.ToolWnd))
            band_ = new TRubberBand(host, Tool);
    if (band_)
        band_->Refresh();
}

void TfmToolMes::MesureInit(std::int32_t wnd, std::int32_t colour)
{
    // The band hangs on the previous window's widget. Deleting it makes band_ null, so that
    // ShowBand builds a new one on the new host.
    if (band_ && wnd != Tool.ToolWnd)
        delete band_.data();
    Tool.Init(wnd, colour);
}

void TfmToolMes::MesureShow(bool clear)
{
    // Without a host window from MesureInit there is nothing to measure on, and the window stays
    // closed.
    if (Tool.ToolWnd <= 0)
        return;
    // Brings the window back to its normal state if it had been minimised.
    setWindowState(Qt::WindowNoState);
    if (clear) {
        Tool.DeleteAll();
        cbResults->setEditText({});
    }
    move(20, 255);
    show();
}

void TfmToolMes::MesureHide()
{
    hide();
    // Drops an unfinished figure and its band; finished marks and results stay.
    Tool.SetCancel(false);
}

void TfmToolMes::SetFieldColour(QRgb colour)
{
    for (QWidget* w : std::initializer_list<QWidget*>{cbComment, cbResults, edCoor, mRes}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, QColor(colour));
        // The label paints its background with the Window role, the text fields with Base, so both
        // are set.
        p.setColor(QPalette::Window, QColor(colour));
        w->setAutoFillBackground(true);
        w->setPalette(p);
    }
}

bool TfmToolMes::eventFilter(QObject* watched, QEvent* event)
{
    // A typed letter would pick another mark by its first letter, which the delete buttons then act
    // on: the list answers only to the mouse and the arrow keys.
    if (watched == cbResults && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys without printable text, such as the arrows, go on to the combo box.
        if (!key->text().isEmpty() && key->text().at(0).isPrint())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfmToolMes::closeEvent(QCloseEvent* event)
{
    Tool.Closed();
    // Closed() resets the tool without calling OnChanged, so the buttons are brought up to date
    // here.
    ShowState();
    QWidget::closeEvent(event);
}

} // namespace norv::engine
