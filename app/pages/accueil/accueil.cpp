/*
 * Builds the home form in code and then reacts to clicks, news and resizing. A click is told apart
 * by the button's Tag and ends in a `Notifier` signal, a started program or an opened file. News
 * goes from `OpenNews` to the feed or the local page, and both end in `webDocumentComplete`, which
 * sets `NewsLoaded` and starts the timer if `PageActive`. `FormResize` measures the panels, lets
 * `AccueilLayout` compute and applies the result; it goes by which panels are visible, so
 * visibility has to be settled before it runs.
 */
#include "app/pages/accueil/accueil.h"

#include "app/core/agendasettings.h"
#include "app/core/define.h"
#include "app/core/notifier.h"
#include "app/core/pageindex.h"
#include "app/core/uiscale.h"
#include "app/data/rdvstore.h"
#include "app/dialogs/options.h"
#include "app/pages/accueil/contact.h"
#include "app/pages/accueil/newsfeed.h"
#include "platform/ini/inifile.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace norv::app {

namespace {

// Sizes before scaling. A step is a button and a gap of 16, so three buttons across take 2 * 144 +
// 128 = 416, the panel's width. The third row starts at 128 + 288 = 416 and ends at 544, within
// the height of 560.
constexpr int kButton = 128, kStep = 144, kButtonsW = 416, kButtonsH = 560, kLabelH = 128;

// The news view: text only. Only files of the program folder may be shown from the local page;
// nothing is fetched, and links are not followed.
class TNewsView : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

protected:
    // Both paths are made canonical first, so that ".." and symbolic links are resolved before
    // they are compared; a file that does not exist gives an empty path and is refused. The slash
    // after the root matters: without it, "/opt/app2/x" would pass as inside "/opt/app".
    QVariant loadResource(int type, const QUrl& name) override
    {
        const QUrl url = source().resolved(name);
        const QString root = QFileInfo(AppDir).canonicalFilePath();
        const QString file = url.isLocalFile() ? QFileInfo(url.toLocalFile()).canonicalFilePath() : QString();
        if (root.isEmpty() || file.isEmpty() || !file.startsWith(root + '/')) {
            // A picture refused leaves a blank rather than a broken-picture mark.
            if (type == QTextDocument::ImageResource) {
                QImage blank(1, 1, QImage::Format_ARGB32);
                blank.fill(Qt::transparent);
                return blank;
            }
            return {};
        }
        return QTextBrowser::loadResource(type, name);
    }
};

// Takes its place in unscaled units and scales it here. The click handlers read the "Tag" property
// back to know what to open; `parent` owns the button.
QPushButton* bigButton(QWidget* parent, const char* name, const QString& caption, int tag, int x, int y, double scale)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setProperty("Tag", tag);
    b->setGeometry(Scaled(x, scale), Scaled(y, scale), Scaled(kButton, scale), Scaled(kButton, scale));
    return b;
}

// The button keeps its place in the grid but shows nothing and, being disabled, takes no click.
void blank(QPushButton* b)
{
    b->setText({});
    b->setIcon({});
    b->setEnabled(false);
}

} // namespace

QString ManualPath(const QString& docsDir, int language)
{
    return QDir(docsDir).filePath(language == 12 ? "ManuelUtilisation.pdf" : "UserManual.pdf");
}

TAccueilSettings ReadAccueilSettings()
{
    TAccueilSettings s;
    const QString path = SettingsPath();
    // Without a settings file both values stay empty, which the form takes as "local news page"
    // and "no remote-support button".
    if (AppDir.isEmpty() || !QFileInfo::exists(path))
        return s;
    const IniFile ini(path);
    s.NewsFeed = QUrl(ini.readString("Main", "NewsFeed").trimmed());
    s.RemoteSupport = ini.readString("Main", "RemoteSupport").trimmed();
    return s;
}

TfmAccueil::TfmAccueil(QWidget* parent, const TAccueilSettings& settings) : QWidget(parent), settings_(settings)
{
    setObjectName("fmAccueil");
    const double scale = UiScale(this);
    OpenFile = [](const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };
    StartProgram = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
    };

    // Created before the panels, so that it lies beneath them. Its contents are scaled because
    // `FormResize` gives it a size that depends on the form's height, not on the picture.
    Img = new QLabel(this);
    Img->setObjectName("Img");
    Img->setScaledContents(true);
    const QString fond = FileInFolder(AppDir, "fond.jpg");
    if (!AppDir.isEmpty() && QFileInfo::exists(fond))
        background_.load(fond);
    Img->setVisible(!background_.isNull());
    Img->setPixmap(background_);

    P_Boutons = new QWidget(this);
    P_Boutons->setObjectName("P_Boutons");
    P_Boutons->resize(Scaled(kButtonsW, scale), Scaled(kButtonsH, scale));
    lSoft = new QLabel(P_Boutons);
    lSoft->setObjectName("lSoft");
    lSoft->setProperty("Tag", 300);
    lSoft->setWordWrap(true);
    lSoft->setAlignment(Qt::AlignCenter);
    lSoft->setGeometry(0, 0, Scaled(kButtonsW, scale), Scaled(kLabelH, scale));
    const QString title = QCoreApplication::applicationName();
    lSoft->setText(BrandId == kBrandTitleAsIs || BrandId == kBrandAveragedStatic ? title : title.toUpper());
    QFont font = lSoft->font();
    font.setPointSize(28);
    font.setBold(true);
    lSoft->setFont(font);

    const int row1 = kLabelH, row2 = kLabelH + kStep, row3 = kLabelH + 2 * kStep;
    B_Agenda = bigButton(P_Boutons, "B_Agenda", "Agenda", 1, 0, row1, scale);
    B_Patient = bigButton(P_Boutons, "B_Patient", "Patient", 2, kStep, row1, scale);
    B_Test = bigButton(P_Boutons, "B_Test", "Test plateforme", 4, 2 * kStep, row1, scale);
    B_Manuel = bigButton(P_Boutons, "B_Manuel", "Manuel", 0, 0, row2, scale);
    B_TeamView = bigButton(P_Boutons, "B_TeamView", "TeamViewer", 1, kStep, row2, scale);
    B_Contact = bigButton(P_Boutons, "B_Contact", "Contact", 0, 2 * kStep, row2, scale);
    // The examination page, as the remote commands open it: a tile that looked blank led nowhere.
    B_Exam = bigButton(P_Boutons, "B_Exam", "Examen", 3, 0, row3, scale);
    B_Vorlance = bigButton(P_Boutons, "B_Vorlance", "V-orlance", 2, kStep, row3, scale);
    // A tile with nothing behind it is not shown at all rather than as an empty button.
    bigButton(P_Boutons, "B_Blank", {}, 0, 2 * kStep, row3, scale)->hide();
    // The two groups read the same Tag differently, so a button must be connected to the right
    // handler: 1 is the agenda page in `B_AgendaClick` but the remote-support program in
    // `B_ManuelClick`.
    for (QPushButton* b : {B_Agenda, B_Patient, B_Test, B_Exam})
        connect(b, &QPushButton::clicked, this, [this, b] { B_AgendaClick(b); });
    for (QPushButton* b : {B_Manuel, B_TeamView, B_Vorlance})
        connect(b, &QPushButton::clicked, this, [this, b] { B_ManuelClick(b); });
    connect(B_Contact, &QPushButton::clicked, this, &TfmAccueil::B_ContactClick);

    for (QWidget** side : {&P_Boutons_0, &P_Boutons_1}) {
        *side = new QWidget(this);
        (*side)->setObjectName(side == &P_Boutons_0 ? "P_Boutons_0" : "P_Boutons_1");
        (*side)->resize(Scaled(kButton, scale), Scaled(kButtonsH, scale));
        // Four buttons from 0 to 3 * 144 + 128 = 560 fill the full height, beside the title as
        // well as the three rows.
        for (int n = 0; n < 4; ++n)
            blank(bigButton(*side, "B_Side", {}, 0, 0, n * kStep, scale));
    }

    P_Recap = new QWidget(this);
    P_Recap->setObjectName("P_Recap");
    P_Recap->setProperty("Tag", 60);
    P_Recap->setAutoFillBackground(true);
    auto* recap = new QVBoxLayout(P_Recap);
    auto* recapTitle = new QLabel("Rendez-vous du jour", P_Recap);
    recapTitle->setAlignment(Qt::AlignCenter);
    recap->addWidget(recapTitle);
    sgRecap = new QListWidget(P_Recap);
    sgRecap->setObjectName("sgRecap");
    sgRecap->setSelectionMode(QAbstractItemView::NoSelection);
    sgRecap->setFocusPolicy(Qt::NoFocus);
    recap->addWidget(sgRecap);
    P_Recap->resize(Scaled(250, scale), Scaled(kButtonsH, scale));

    P_web = new QWidget(this);
    P_web->setObjectName("P_web");
    P_web->resize(Scaled(250, scale), Scaled(kButtonsH, scale));
    auto* webTitle = new QLabel("Informations", P_web);
    webTitle->setAlignment(Qt::AlignCenter);
    webTitle->setGeometry(Scaled(16, scale), Scaled(8, scale), Scaled(250 - 32, scale), Scaled(24, scale));
    web = new TNewsView(P_web);
    web->setObjectName("web");
    web->setOpenLinks(false);
    web->setOpenExternalLinks(false);
    // Begins 40 down and leaves 16 at the bottom, hence 56 less than the panel. `FormResize` later
    // changes the size only and keeps this position.
    web->setGeometry(Scaled(16, scale), Scaled(40, scale), Scaled(250 - 32, scale), Scaled(kButtonsH - 56, scale));
    CheckBox1 = new QCheckBox("web", this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setChecked(true);
    CheckBox1->hide();
    connect(CheckBox1, &QCheckBox::clicked, this, [this] {
        P_web->setVisible(CheckBox1->isChecked());
        FormResize();
    });

    tmScroll = new QTimer(this);
    // One step every 150 ms makes between six and seven steps a second.
    tmScroll->setInterval(150);
    connect(tmScroll, &QTimer::timeout, this, &TfmAccueil::tmScrollTimer);

    if (BrandId != kBrandDefault)
        blank(B_Contact);
    if (BrandId == kBrandNoSupport)
        for (QPushButton* b : {B_Manuel, B_TeamView, B_Vorlance})
            blank(b);
    // Without a configured remote-support program the button has nothing to start.
    B_TeamView->setVisible(!settings_.RemoteSupport.isEmpty());
    // Left out for the brand whose tile was blanked just above, as the text set here would fill it
    // again.
    if (!CompanionFound && BrandId != kBrandNoSupport) {
        B_Vorlance->setText(QStringLiteral("V-orlance\n(non installé)"));
        B_Vorlance->setToolTip(QStringLiteral("Le programme compagnon n'a pas été trouvé au démarrage."));
        B_Vorlance->setEnabled(false);
    }

    NewsLoaded = false;
    // Both panels get their visibility before the calls below: `OpenNews` does nothing while the
    // news panel is hidden, and `FormResize` arranges the form by which of the two show.
    P_web->setVisible(Language == 12);
    P_Recap->setVisible(AgendaSettings().CbRdv);
    ApplyFormStyle(this);
    OpenNews();
    FormResize();
}

// The feed's handlers write into `web`, so the feed must not outlive it. Deleting it here also
// takes it off the list of children, so it is not deleted twice; it is null when no feed was ever
// fetched.
TfmAccueil::~TfmAccueil()
{
    tmScroll->stop();
    // Before the news view goes with the other children.
    delete Feed;
}

void TfmAccueil::B_AgendaClick(QPushButton* sender)
{
    // Comes before the check, so the news stop even when there is no notifier yet.
    EnableNewsScroll(false);
    if (!Notifier || !sender)
        return;
    const int page = sender->property("Tag").toInt();
    // The order counts: the tabs are shown before one of them is selected, and the plate test is
    // asked for only after its page was.
    emit Notifier->showAllPages();
    emit Notifier->showPage(page);
    if (page == PageMesure)
        emit Notifier->plateTestAsked();
}

void TfmAccueil::fileMissing()
{
    ui::messageBox("Le fichier n'existe pas.", QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
}

void TfmAccueil::B_ManuelClick(QPushButton* sender)
{
    if (!sender)
        return;
    switch (sender->property("Tag").toInt()) {
    case 2:
        if (!QFileInfo(CompanionExe).isFile()) {
            fileMissing();
            return;
        }
        StartProgram(CompanionExe, {});
        return;
    case 1: {
        // A command line of its own: the program and its arguments, never read by a shell.
        QStringList words = QProcess::splitCommand(settings_.RemoteSupport);
        if (words.isEmpty())
            return;
        // A relative program is looked for in the program folder, an absolute one is taken as it
        // stands. `takeFirst` removes it from `words`, so "tools/help.exe -a b" leaves "-a" and
        // "b" as the arguments.
        const QString program = QDir(AppDir).absoluteFilePath(words.takeFirst());
        if (!QFileInfo(program).isFile()) {
            fileMissing();
            return;
        }
        StartProgram(program, words);
        return;
    }
    default: {
        const QString manual = ManualPath(DocsDir, Language);
        if (!QFileInfo::exists(manual)) {
            fileMissing();
            return;
        }
        OpenFile(manual);
        return;
    }
    }
}

void TfmAccueil::B_ContactClick()
{
    // Built anew for each opening, so its texts are read from the settings each time; `exec`
    // returns when the dialog is closed.
    TfmContact contact(this);
    contact.exec();
}

void TfmAccueil::EnableNewsScroll(bool on)
{
    // `isVisibleTo` asks whether the panel would show if the form did. It therefore still holds
    // when the whole page is already out of sight, and leaving the page can stop the timer;
    // `isVisible` would be false then.
    if (!P_web->isVisibleTo(this))
        return;
    if (on)
        tmScroll->start();
    else
        tmScroll->stop();
}

void TfmAccueil::RefreshTodayList()
{
    const TAgendaSettings& settings = AgendaSettings();
    P_Recap->setVisible(settings.CbRdv);
    // Emptied before the database check, so that no old appointments remain when there is nothing
    // to read from.
    sgRecap->clear();
    if (Database.isEmpty())
        return;
    const int user = CurrentUser ? CurrentUser() : CurrentUserKey();
    sgRecap->addItems(TRdvStore(Database).TodayList(user, settings, QDate::currentDate()));
    for (int n = 0; n < sgRecap->count(); ++n)
        sgRecap->item(n)->setSizeHint(QSize(0, Scaled(22, UiScale(this))));
}

void TfmAccueil::OpenNews()
{
    if (!P_web->isVisibleTo(this))
        return;
    if (InternetConnected && settings_.NewsFeed.isValid() && !settings_.NewsFeed.isEmpty()) {
        // Made and connected once, at the first fetch; connecting at each call would handle one
        // answer several times.
        if (!Feed) {
            Feed = new TNewsFeed(this);
            connect(Feed, &TNewsFeed::loaded, this, [this](const QString& text) {
                web->setPlainText(text);
                webDocumentComplete();
            });
            // A feed that cannot be read leaves the local page, as when offline.
            connect(Feed, &TNewsFeed::failed, this, [this] { openLocalPage(); });
        }
        Feed->Fetch(settings_.NewsFeed);
        return;
    }
    openLocalPage();
}

void TfmAccueil::openLocalPage()
{
    const QString page = FileInFolder(AppDir, "Default.html");
    if (AppDir.isEmpty() || !QFileInfo::exists(page))
        return;
    // The page passes through `loadResource` like its pictures. It is loaded when `setSource`
    // returns, so completion can be reported straight away.
    web->setSource(QUrl::fromLocalFile(page), QTextDocument::HtmlResource);
    webDocumentComplete();
}

void TfmAccueil::webDocumentComplete()
{
    // Set even while another page is shown: the timer then stays off, and `TAccueilPage::Enter`
    // starts it on return because of this flag.
    NewsLoaded = true;
    web->verticalScrollBar()->setValue(0);
    if (PageActive)
        EnableNewsScroll(true);
}

void TfmAccueil::tmScrollTimer()
{
    QScrollBar* bar = web->verticalScrollBar();
    // The scroll bar limits the value to its maximum, so at the end the text simply stays there
    // while the timer goes on.
    bar->setValue(bar->value() + 1);
}

void TfmAccueil::FormResize()
{
    const double scale = UiScale(this);
    TAccueilLayoutIn in;
    in.page = size();
    in.buttons = P_Boutons->size();
    in.sideWidth = P_Boutons_0->width();
    // Not `isVisible`: the constructor calls this before the form is shown, when that would be
    // false for both panels.
    in.recapVisible = P_Recap->isVisibleTo(this);
    in.webVisible = P_web->isVisibleTo(this);
    in.imgHeight = height();
    in.webViewPos = web->pos();
    in.gap = Scaled(16, scale);
    const TAccueilLayout l = AccueilLayout(in);
    // Held against the right edge: in a form 1920 by 1080 the picture is 332 wide and starts at
    // 1588.
    Img->setGeometry(width() - l.imgWidth, 0, l.imgWidth, height());
    P_Recap->setGeometry(l.recap);
    P_web->setGeometry(l.web);
    P_Boutons->move(l.buttons.topLeft());
    P_Boutons_0->move(l.side0.topLeft());
    P_Boutons_1->move(l.side1.topLeft());
    P_Boutons_0->setVisible(l.sidesVisible);
    P_Boutons_1->setVisible(l.sidesVisible);
    // In a small form the computed size can fall below zero, as margins are taken off the panel's.
    web->resize(std::max(0, l.webView.width()), std::max(0, l.webView.height()));
}

void TfmAccueil::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TfmAccueil::showEvent(QShowEvent* event)
{
    // A panel shown or hidden while the form was out of sight changes the arrangement without any
    // resize event.
    QWidget::showEvent(event);
    FormResize();
}

} // namespace norv::app
