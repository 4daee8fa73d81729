#include "app/dialogs/toolmesure.h"

#include "app/core/define.h"
#include "app/core/messages.h"
#include "app/core/textfloat.h"
#include "app/core/units.h"
#include "app/widgets/ourpictures.h"
#include "platform/ini/inifile.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

namespace norv::app {

namespace {
const QColor kMagenta(255, 0, 255);
constexpr int kMarkSize = 32;

QPointF point(const TOutilItem& t, int i) { return {t.X[i], t.Y[i]}; }

// Text beside its point: to the right of it (align 0) or ending at it (2), its top at the point.
void drawText(QPainter& p, QPointF at, const QString& text, int align)
{
    const QFontMetrics fm(p.font());
    const int w = fm.horizontalAdvance(text);
    const QPoint origin(int(std::lround(at.x())) - (align == 2 ? w : 0), int(std::lround(at.y())));
    p.drawText(QRect(origin, QSize(w, fm.height())), Qt::AlignLeft | Qt::AlignTop, text);
}

// Key presses do not edit the list of finished tools.
class ReadOnlyCombo : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::KeyPress; }
};
} // namespace

// The transparent layer over the host: draws, lets the mouse through to the host.
class TToolLayer : public QWidget {
public:
    TToolLayer(QWidget* host, TfmToolMesure& tools) : QWidget(host), tools_(tools)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(host->rect());
        raise();
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        tools_.DrawTools(p);
    }

private:
    TfmToolMesure& tools_;
};

std::optional<double> ToolAngle(QPointF a, QPointF vertex, QPointF b)
{
    const QPointF u = a - vertex, v = b - vertex;
    if (std::hypot(u.x(), u.y()) * std::hypot(v.x(), v.y()) == 0)
        return std::nullopt;
    // From the cross and dot products: exact at 0 and 180 degrees, where the cosine's square root is not.
    const double cross = u.x() * v.y() - u.y() * v.x();
    const double dot = u.x() * v.x() + u.y() * v.y();
    return std::atan2(std::abs(cross), dot) * 180 / M_PI;
}

QString AngleText(const std::optional<double>& angle)
{
    return angle ? QString::asprintf("%2.1f", *angle) + QChar(0xB0) : QString();
}

QString LengthText(QPoint a, QPoint b, float scale, const QString& unit)
{
    const float dx = float(std::abs(a.x() - b.x())), dy = float(std::abs(a.y() - b.y()));
    return QString::asprintf("%.0f ", double(std::sqrt(dx * dx + dy * dy) * scale)) + unit;
}

std::optional<float> CalibratedScale(float realLength, float pixels)
{
    if (pixels == 0)
        return std::nullopt;
    return realLength / pixels;
}

TfmToolMesure::TfmToolMesure(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName("fmToolMesure");
    setWindowTitle("Mesures");
    auto* grid = new QGridLayout(this);
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    btnLength = button("btnLength", "Longueur");
    BtnAngle = button("BtnAngle", "Angle");
    btnComment = button("btnComment", "Commentaire");
    btnCancel = button("btnCancel", "Annuler");
    btnMark = button("btnMark", ">>>");
    btnClear = button("btnClear", "&Effacer");
    btnClearAll = button("btnClearAll", "Effacer &tout");
    cbEtalon = new QCheckBox("Etalonner", this);
    cbEtalon->setObjectName("cbEtalon");
    rbLeft = new QRadioButton("Texte à gauche", this);
    rbLeft->setObjectName("rbLeft");
    rbRight = new QRadioButton("Texte à droite", this);
    rbRight->setObjectName("rbRight");
    rbRight->setChecked(true);
    cbComment = new QComboBox(this);
    cbComment->setObjectName("cbComment");
    cbComment->setEditable(true);
    edCoor = new QLineEdit(this);
    edCoor->setObjectName("edCoor");
    edCoor->setReadOnly(true);
    mRes = new QLineEdit(this);
    mRes->setObjectName("mRes");
    cbResults = new QComboBox(this);
    cbResults->setObjectName("cbResults");
    cbResults->installEventFilter(new ReadOnlyCombo(cbResults));
    lvMark = new QListWidget(this);
    lvMark->setObjectName("lvMark");
    lvMark->setIconSize(QSize(kMarkSize, kMarkSize));
    lvMark->setViewMode(QListView::IconMode);
    lvMark->setFixedWidth(120);

    grid->addWidget(btnLength, 0, 0);
    grid->addWidget(BtnAngle, 0, 1);
    grid->addWidget(btnComment, 1, 0);
    grid->addWidget(btnCancel, 1, 1);
    grid->addWidget(cbComment, 2, 0, 1, 2);
    grid->addWidget(rbLeft, 3, 0);
    grid->addWidget(rbRight, 3, 1);
    grid->addWidget(cbEtalon, 4, 0);
    grid->addWidget(btnMark, 4, 1);
    grid->addWidget(edCoor, 5, 0);
    grid->addWidget(mRes, 5, 1);
    grid->addWidget(cbResults, 6, 0, 1, 2);
    grid->addWidget(btnClear, 7, 0);
    grid->addWidget(btnClearAll, 7, 1);
    grid->addWidget(lvMark, 0, 2, 8, 1);
    lvMark->hide();
    btnCancel->setEnabled(false);

    connect(btnLength, &QPushButton::clicked, this, &TfmToolMesure::btnLengthClick);
    connect(BtnAngle, &QPushButton::clicked, this, &TfmToolMesure::BtnAngleClick);
    connect(btnComment, &QPushButton::clicked, this, &TfmToolMesure::btnCommentClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmToolMesure::btnCancelClick);
    connect(btnClear, &QPushButton::clicked, this, &TfmToolMesure::btnClearClick);
    connect(btnClearAll, &QPushButton::clicked, this, &TfmToolMesure::btnClearAllClick);
    connect(btnMark, &QPushButton::clicked, this, &TfmToolMesure::btnMarkClick);
    connect(lvMark, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { StartMark(lvMark->row(item)); });

    // The mark icons lie beside the program, one per *.ICO file; the first unreadable one ends them.
    for (const QFileInfo& file : QDir(AppDir).entryInfoList({"*.ico", "*.ICO"}, QDir::Files, QDir::Name)) {
        const QIcon icon(file.absoluteFilePath());
        if (icon.isNull() || icon.availableSizes().isEmpty())
            break;
        icons_.push_back(icon);
        auto* item = new QListWidgetItem(icon, file.fileName().chopped(4).toUpper(), lvMark);
        item->setData(Qt::UserRole, int(icons_.size() - 1));
    }
    // Without icons of the practice's own, ours ("mark_<order>_<name>").
    if (icons_.empty())
        for (const QString& file : QDir(":/pictures").entryList({"mark_*.svg"}, QDir::Files, QDir::Name)) {
            const QString name = file.chopped(4);
            icons_.push_back(OurIcon(name));
            auto* item = new QListWidgetItem(icons_.back(), name.section('_', 2).toUpper(), lvMark);
            item->setData(Qt::UserRole, int(icons_.size() - 1));
        }
    move(10, 320);
    const IniFile ini(SettingsPath());
    if (ini.exists()) {
        try {
            VideoScale = TextToFloat(ini.readString("Video", "Etalon", "0"));
        } catch (const ConvertError&) {
            VideoScale = 0;
        }
    }
    ApplyFormStyle(this);
}

TfmToolMesure::~TfmToolMesure()
{
    Attach(nullptr, false);
    IniFile ini(SettingsPath());
    if (VideoScale != 0 && ini.exists())
        ini.writeString("Video", "Etalon", QString::number(double(VideoScale)));
}

void TfmToolMesure::Attach(QWidget* host, bool scanContext)
{
    if (host_ && host_ != host)
        host_->removeEventFilter(this);
    delete layer_;
    ScanContext = scanContext;
    host_ = host;
    if (!host)
        return;
    // The host's own views (the film over the video page) cover it: they track the mouse too, so
    // that the moves they leave unhandled reach the host.
    host->setMouseTracking(true);
    for (QWidget* view : host->findChildren<QWidget*>())
        view->setMouseTracking(true);
    host->installEventFilter(this);
    layer_ = new TToolLayer(host, *this);
}

bool TfmToolMesure::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != host_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        if (layer_)
            layer_->setGeometry(host_->rect());
        break;
    case QEvent::ChildAdded:
        if (auto* view = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            view->setMouseTracking(true);
        if (layer_)
            layer_->raise();
        break;
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton && PointsLeft > 0) {
            AddPoint(e->position().toPoint().x(), e->position().toPoint().y());
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        TrackPoint(at.x(), at.y());
        break;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void TfmToolMesure::showEvent(QShowEvent* event)
{
    cbEtalon->setVisible(!ScanContext);
    if (!ScanContext && VideoScale == 0)
        cbEtalon->setChecked(true);
    btnClearAllClick();
    QWidget::showEvent(event);
}

int TfmToolMesure::AddPoint(int x, int y)
{
    const QPoint at{int(std::uint16_t(x)), int(std::uint16_t(y))};
    if (PointsLeft == 0 || !host_ || at == click_)
        return PointsLeft;
    click_ = at;
    points_[PointsLeft - 1] = at;
    --PointsLeft;
    if (PointsLeft == 0)
        finish();
    else
        repaintHost();
    return PointsLeft;
}

void TfmToolMesure::TrackPoint(int x, int y)
{
    if (!host_ || PointsLeft == 0)
        return;
    const QPoint at(x, y);
    if (PointsLeft == 1) {
        points_[0] = at;
        if (ToolKind != kToolComment)
            mRes->setText(resultText());
    }
    edCoor->setText(QString::asprintf("(%d/%d)", x, y));
    const int clicks = ToolKind == kToolAngle ? 3 : ToolKind == kToolMark ? 1 : 2;
    if (ToolKind == kToolMark || PointsLeft < clicks) {
        band_ = at;
        repaintHost();
    }
}

void TfmToolMesure::DrawTools(QPainter& p) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kMagenta, 2));
    p.setBrush(Qt::NoBrush);
    for (const TOutilItem& t : Tools) {
        if (t.ItemKind == kToolMark) {
            if (t.Align >= 0 && std::size_t(t.Align) < icons_.size())
                p.drawPixmap(QPointF(t.X[0], t.Y[0]), icons_[std::size_t(t.Align)].pixmap(kMarkSize, kMarkSize));
            continue;
        }
        p.drawLine(point(t, 0), point(t, 1));
        if (t.ItemKind == kToolAngle) {
            p.drawLine(point(t, 1), point(t, 2));
            drawText(p, point(t, 1), t.Text, t.Align);
        } else {
            drawText(p, point(t, 0), t.Text, t.Align);
        }
    }
    // The tool being drawn: the clicks made and the band to the mouse.
    if (PointsLeft > 0 && band_) {
        p.setPen(QPen(kMagenta, 1, Qt::DashLine));
        if (ToolKind == kToolMark) {
            p.drawRect(QRect(*band_, QSize(kMarkSize, kMarkSize)));
        } else {
            const int clicks = ToolKind == kToolAngle ? 3 : 2;
            for (int i = clicks - 1; i > PointsLeft; --i)
                p.drawLine(points_[i], points_[i - 1]);
            p.drawLine(points_[PointsLeft], *band_);
            if (ToolKind != kToolAngle && PointsLeft == 1) {
                const QString text = ToolKind == kToolComment ? cbComment->currentText() : mRes->text();
                drawText(p, *band_, text, rbRight->isChecked() ? 0 : 2);
            }
        }
    }
    p.restore();
}

void TfmToolMesure::ClearTools()
{
    picking(false);
    PointsLeft = 0;
    Tools.clear();
    cbResults->clear();
    cbResults->setCurrentText(QString());
    repaintHost();
}

void TfmToolMesure::btnLengthClick()
{
    const float scale = ScanContext ? ScanScale : VideoScale;
    if (scale == 0 && !(cbEtalon->isChecked() && !ScanContext)) {
        ui::messageBox("Veuillez faire un étalonnage avant de mesurer une longueur.", windowTitle());
        return;
    }
    start(kToolLength, 2);
}

void TfmToolMesure::BtnAngleClick() { start(kToolAngle, 3); }

void TfmToolMesure::btnCommentClick() { start(kToolComment, 2); }

void TfmToolMesure::StartMark(int item)
{
    if (item < 0 || item >= lvMark->count())
        return;
    markIcon_ = lvMark->item(item)->data(Qt::UserRole).toInt();
    start(kToolMark, 1);
}

void TfmToolMesure::btnCancelClick()
{
    picking(false);
    PointsLeft = 0;
    mRes->clear();
    repaintHost();
}

void TfmToolMesure::btnClearClick()
{
    const int i = cbResults->currentIndex();
    if (i < 0 || std::size_t(i) >= Tools.size())
        return;
    Tools.erase(Tools.begin() + i);
    cbResults->removeItem(i);
    if (cbResults->count() > 0)
        cbResults->setCurrentIndex(cbResults->count() - 1);
    else
        cbResults->setCurrentText(QString());
    repaintHost();
}

void TfmToolMesure::btnClearAllClick() { ClearTools(); }

void TfmToolMesure::btnMarkClick()
{
    const bool wide = lvMark->isVisible();
    lvMark->setVisible(!wide);
    btnMark->setText(wide ? ">>>" : "<<<");
    adjustSize();
}

void TfmToolMesure::start(std::uint8_t kind, int clicks)
{
    ToolKind = kind;
    PointsLeft = std::uint16_t(clicks);
    click_ = {-1, -1};
    band_.reset();
    mRes->clear();
    picking(true);
}

void TfmToolMesure::picking(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{btnLength, BtnAngle, btnComment, btnMark, cbEtalon, btnClear,
                                                      btnClearAll, rbRight, rbLeft, lvMark})
        w->setEnabled(!on);
    btnCancel->setEnabled(on);
    if (!on)
        band_.reset();
}

QString TfmToolMesure::resultText() const
{
    switch (ToolKind) {
    case kToolLength:
        return LengthText(points_[0], points_[1], ScanContext ? ScanScale : VideoScale, UnitLength);
    case kToolAngle: return AngleText(ToolAngle(points_[0], points_[1], points_[2]));
    case kToolComment: return cbComment->currentText();
    default: return mRes->text();
    }
}

void TfmToolMesure::finish()
{
    if (ToolKind == kToolLength && cbEtalon->isChecked() && !ScanContext) {
        QString answer = "0";
        if (ui::inputQuery(windowTitle(), QString("Donner la longueur réelle en %1 :").arg(UnitLength), answer)) {
            float real = 0;
            try {
                real = TextToFloat(answer);
            } catch (const ConvertError&) {
                real = 0; // not a number: no scale, a later length asks for a new calibration
            }
            const float dx = float(points_[0].x() - points_[1].x()), dy = float(points_[0].y() - points_[1].y());
            if (const auto scale = CalibratedScale(real, std::sqrt(dx * dx + dy * dy))) {
                VideoScale = *scale;
                cbEtalon->setChecked(false);
            }
        }
    }
    const QString text = resultText();
    picking(false);
    int align = rbRight->isChecked() ? 0 : 2;
    QString label;
    switch (ToolKind) {
    case kToolLength: label = Msg(64808) + "/" + text; break;
    case kToolAngle: label = Msg(64809) + "/" + text; break;
    case kToolComment:
        if (!text.isEmpty() && cbComment->findText(text) < 0)
            cbComment->addItem(text);
        label = btnComment->text() + "/" + text;
        break;
    default:
        align = markIcon_;
        label = lvMark->item(markIcon_) ? lvMark->item(markIcon_)->text() + "/" + edCoor->text() : edCoor->text();
        break;
    }
    TOutilItem item;
    item.ItemKind = ToolKind;
    for (int i = 0; i < 3; ++i) {
        item.X[i] = points_[i].x();
        item.Y[i] = points_[i].y();
    }
    item.Text = ToolKind == kToolMark ? QString() : text;
    item.Align = align;
    Tools.push_back(item);
    cbResults->addItem(label);
    cbResults->setCurrentIndex(cbResults->count() - 1);
    mRes->clear();
    repaintHost();
}

void TfmToolMesure::repaintHost()
{
    if (layer_)
        layer_->update();
}

} // namespace norv::app
