// Every caption fits its control: the main window's pages at the program's own size and at
// 1280 x 800, the dialogs the program makes at start and the library's own windows, each laid out as
// it first shows. A text wider (or taller) than the room its control gives it is listed with the room
// it has.
#include "appenv.h"

#include "app/core/define.h"
#include "app/core/pageindex.h"
#include "app/core/terminate.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/dialogs/toolmesure.h"
#include "app/shell/norvmain.h"
#include "app/shell/startforms.h"
#include "app/widgets/dialogplaces.h"
#include "app/widgets/pagecontrol.h"
#include "library/engine/mesure/mesureform.h"
#include "library/forms/msgboxform.h"
#include "library/forms/paramdyn.h"
#include "library/forms/parampos.h"
#include "library/forms/progressform.h"
#include "library/forms/waitform.h"
#include "library/posturo/postcomp.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

QString plain(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove('&');
    text.replace('\x01', '&');
    return text;
}

int widest(const QFontMetrics& fm, const QString& text)
{
    int w = 0;
    for (const QString& line : text.split('\n'))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

// The room a control gives its text, and the text's own size; empty text: nothing to check.
struct Room {
    QString text;
    QSize needed;
    QSize room;
};

Room labelRoom(const QLabel* l)
{
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
        return {};
    const QFontMetrics fm = l->fontMetrics();
    const int indent = l->indent() >= 0 ? l->indent() : (l->frameWidth() > 0 ? fm.horizontalAdvance('x') / 2 : 0);
    const QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const QSize room(r.width() - ((l->alignment() & Qt::AlignHCenter) ? 0 : indent), r.height());
    const QString text = l->text();
    // A marker drawn with one symbol (a ruler's triangle) is a picture, not a caption.
    if (text.size() == 1 && !text.at(0).isLetterOrNumber())
        return {};
    if (l->wordWrap()) {
        const QRect b = fm.boundingRect(QRect(0, 0, std::max(1, room.width()), 100000), Qt::TextWordWrap, text);
        return {text, b.size(), room};
    }
    const int lines = int(text.count('\n')) + 1;
    return {text, QSize(widest(fm, text), fm.height() * lines), room};
}

Room buttonRoom(QAbstractButton* b)
{
    const QString text = plain(b->text());
    if (text.isEmpty())
        return {};
    const QFontMetrics fm = b->fontMetrics();
    const QSize needed(widest(fm, text), fm.height());
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QRect r;
    if (qobject_cast<QCheckBox*>(b))
        r = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
    else if (qobject_cast<QRadioButton*>(b))
        r = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
    else if (auto* tool = qobject_cast<QToolButton*>(b)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return {};
        r = b->rect().adjusted(1, 1, -1, -1);
        if (!tool->icon().isNull() && tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
            r.setLeft(r.left() + tool->iconSize().width() + 4);
    } else {
        r = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        if (!b->icon().isNull())
            r.setLeft(r.left() + b->iconSize().width() + 4);
    }
    if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
        r.setLeft(r.left() + 1);
    return {text, needed, r.size()};
}

Room placeholderRoom(const QLineEdit* e)
{
    if (e->placeholderText().isEmpty() || !e->text().isEmpty() || e->isReadOnly())
        return {};
    const QFontMetrics fm = e->fontMetrics();
    // The edit's frame and its own side margins of 2 pixels.
    const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
    const QMargins m = e->textMargins();
    const int room = e->width() - 2 * frame - 4 - m.left() - m.right();
    return {e->placeholderText(), QSize(fm.horizontalAdvance(e->placeholderText()), fm.height()),
            QSize(room, e->height() - 2 * frame)};
}

// The text of every visible label, button and empty edit's hint in `root` that its control cuts.
QStringList misfits(QWidget* root, const QString& where)
{
    QStringList out;
    const auto check = [&](QWidget* w, const Room& r, const char* what) {
        if (r.text.trimmed().isEmpty() || w->width() <= 1)
            return;
        // A control that its parent or a neighbour hides in part cuts its text as well, unless it is
        // in a list or sheet that scrolls to it.
        bool scrolls = false;
        for (QWidget* p = w->parentWidget(); p && p != root && !scrolls; p = p->parentWidget())
            scrolls = qobject_cast<QAbstractScrollArea*>(p) != nullptr;
        const int hidden = scrolls ? 0 : w->width() - w->visibleRegion().boundingRect().width();
        const int room = r.room.width() - hidden;
        if (r.needed.width() > room + 1 || r.needed.height() > r.room.height() + 2)
            out << QStringLiteral("%1 %2 %3 \"%4\": %5 x %6 in %7 x %8")
                       .arg(where, what, w->objectName(), r.text.simplified().left(60))
                       .arg(r.needed.width())
                       .arg(r.needed.height())
                       .arg(room)
                       .arg(r.room.height());
    };
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || w->window() != root->window())
            continue;
        if (auto* l = qobject_cast<QLabel*>(w); l && l->pixmap().isNull())
            check(w, labelRoom(l), "label");
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            check(w, buttonRoom(b), "button");
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            check(w, placeholderRoom(e), "hint");
    }
    if (QWidget* d = root; d->isWindow() && d != fmNorvMain) {
        const int title = TitleRoom(d);
        if (title > d->width())
            out << QStringLiteral("%1 title \"%2\": %3 in %4").arg(where, d->windowTitle()).arg(title).arg(d->width());
    }
    return out;
}

// Layouts, scroll bars and the hints that follow widths take a few rounds of events.
void settle()
{
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

struct TextFit : ::testing::Test {
    norv::test::AppEnv env;
    std::unique_ptr<TF_Data> data;
    std::unique_ptr<StartForms> forms;

    void SetUp() override
    {
        env.makeDatabase();
        env.write("qoral.ini", "[Main]\nOneShot=0\n");
        env.initDefine();
        InitTheme();
        data = std::make_unique<TF_Data>();
        F_Data = data.get();
        forms = std::make_unique<StartForms>();
        TDialogPlaces::Install(); // as the program does
        norv::test::showMainWindow();
    }
    void TearDown() override
    {
        forms.reset();
        F_Data = nullptr;
        data.reset();
        ClearTerminate();
    }
};

} // namespace

TEST_F(TextFit, EveryCaptionOfThePagesAndDialogsFitsItsControl)
{
    QStringList cut;
    // The program's own size on a 96-dpi screen, and a common laptop's.
    for (const QSize size : {QSize(1132, 768), QSize(1280, 800)}) {
        fmNorvMain->resize(size);
        settle();
        ASSERT_EQ(fmNorvMain->size(), size);
        const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        for (int page = 0; page < PageCount; ++page) {
            fmNorvMain->PC_PAGE->SetTabVisible(page, true);
            fmNorvMain->PC_PAGE->SetActivePage(page);
            fmNorvMain->PC_PAGEChange();
            settle();
            cut << misfits(fmNorvMain, at + " page " + QString::number(page));
        }
    }
    fmNorvMain->PC_PAGE->SetActivePage(PageAccueil);
    fmNorvMain->PC_PAGEChange();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = top->windowType();
        if (top == fmNorvMain || top->objectName().isEmpty() || top->isVisible() || type == Qt::Popup ||
            type == Qt::ToolTip || type == Qt::SplashScreen || !top->isWindow())
            continue;
        if (auto* dialog = qobject_cast<QDialog*>(top))
            dialog->setModal(false);
        // A window that opens maximised is laid out at both screen sizes.
        const bool maximised = top->windowState() & Qt::WindowMaximized;
        const QList<QSize> sizes = maximised ? QList<QSize>{QSize(1132, 768), QSize(1280, 800)} : QList<QSize>{QSize()};
        for (const QSize size : sizes) {
            if (size.isValid()) {
                top->setWindowState(Qt::WindowNoState);
                top->resize(size);
            }
            top->show();
            settle();
            cut << misfits(top, top->objectName());
            top->hide();
        }
    }
    // The measuring tool also with its marks shown beside its buttons.
    ASSERT_TRUE(fmToolMesure);
    fmToolMesure->show();
    fmToolMesure->btnMark->click();
    settle();
    cut << misfits(fmToolMesure, "fmToolMesure (marks)");
    fmToolMesure->btnMark->click();
    fmToolMesure->hide();
    cut.removeDuplicates();
    QFile list(norv::test::walkFolder() + "/textfit.txt");
    if (list.open(QIODevice::WriteOnly | QIODevice::Truncate))
        list.write(cut.join('\n').toUtf8() + '\n');
    EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cut:\n" << qPrintable(cut.join('\n'));
}

// The library's own windows, each laid out as it first shows, with the same font as the program's.
TEST(TextFitLibrary, EveryCaptionOfTheLibrarysFormsFitsItsControl)
{
    norv::test::AppEnv env;
    env.makeDatabase();
    auto box = std::make_unique<norv::lib::TfmMsgBox>();
    box->Prepare(QStringLiteral("Attention..."), QStringLiteral("L'acquisition est-elle correcte ?"), true);
    auto tool = std::make_unique<norv::engine::TfmToolMes>();
    std::vector<std::pair<QWidget*, QString>> forms = {
        {box.get(), "TfmMsgBox"},
        {new norv::lib::TfmParamDyn, "TfmParamDyn"},
        {new norv::lib::TfmParamPos, "TfmParamPos"},
        {new norv::lib::TfmProgress, "TfmProgress"},
        {new norv::lib::TfmWait, "TfmWait"},
        {new norv::posturo::TfmPostComp, "TfmPostComp"},
        {tool.get(), "TfmToolMes"},
    };
    QStringList cut;
    for (auto& [form, name] : forms) {
        if (auto* dialog = qobject_cast<QDialog*>(form))
            dialog->setModal(false);
        form->show();
        settle();
        cut << misfits(form, name);
        form->hide();
    }
    // The measuring tool also with its marks shown beside its buttons.
    tool->show();
    tool->btnMark->click();
    settle();
    cut << misfits(tool.get(), "TfmToolMes (marks)");
    tool->grab().save(norv::test::walkFolder() + "/library-measuring-tool.png");
    for (auto& [form, name] : forms)
        if (form != box.get() && form != tool.get())
            delete form;
    EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cut:\n" << qPrintable(cut.join('\n'));
}
