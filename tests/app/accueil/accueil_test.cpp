// The home page: where its panels go, the news from a feed served on the loopback address (text
// only, nothing else fetched), the local page and the scrolling that follows the page, the manual of
// the interface language, and the buttons each installation keeps.
#include "appenv.h"

#include "app/core/define.h"
#include "app/core/notifier.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueillayout.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/accueil/newsfeed.h"
#include "support/testenv.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// One HTTP server on 127.0.0.1 that answers every request with `body` and keeps the paths asked.
struct FeedServer {
    QTcpServer server;
    QByteArray body;
    QStringList paths;

    FeedServer()
    {
        // No port is given, so the system picks a free one; url() reads it back.
        server.listen(QHostAddress::LocalHost);
        // The lambdas keep `this`, so a FeedServer must stay where it was built while it serves.
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray request = s->readAll();
                    // The request line "GET /news/rss-fr.xml HTTP/1.1" split at spaces has the
                    // path at index 1; value() gives an empty path instead of failing when there
                    // is no such part.
                    paths << QString::fromLatin1(request.split(' ').value(1));
                    // The length is counted in bytes, not characters, which matters for the
                    // accented UTF-8 text in the bodies.
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: application/rss+xml\r\nConnection: close\r\n"
                             "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Closes only after the queued reply has been written, unlike abort(), which
                    // would drop it.
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QUrl url() const { return QUrl(QString("http://127.0.0.1:%1/news/rss-fr.xml").arg(server.serverPort())); }
};

// The globals the home page reads, put back after each test.
struct Home : ::testing::Test {
    norv::test::AppEnv env;
    // These copies are taken while the fixture is constructed, before SetUp() calls initDefine()
    // and sets its own values, so TearDown() puts back what was there before the test. A test that
    // changes another global has to add it here and in TearDown().
    const std::uint8_t brand = BrandId;
    const int language = Language;
    const bool online = InternetConnected;
    const bool companion = CompanionFound;
    const QString docs = DocsDir;

    void SetUp() override
    {
        env.initDefine();
        // 12 is the French interface and 9 the English one, as the manual test below pairs them
        // with their files. French is the start value because the news panel shows only there.
        Language = 12;
        BrandId = kBrandDefault;
        // Offline unless a test says otherwise, so a page built without further setup has no
        // reason to fetch.
        InternetConnected = false;
        CompanionFound = true;
    }
    void TearDown() override
    {
        BrandId = brand;
        Language = language;
        InternetConnected = online;
        CompanionFound = companion;
        DocsDir = docs;
    }
};

} // namespace

TEST(AccueilLayout, PanelsFollowTheRulesForEachMixOfPanels)
{
    // Some relations hold in each row: side0 stands 144 left of the buttons and side1 432 right of
    // their left edge, which is the buttons' width of 416 plus 16. In the web-only rows the
    // buttons end 160 before the web panel: 448 + 416 + 160 = 1024 and 222 + 416 + 160 = 798. In
    // the first row side1 and the web panel share x = 864, so the sides must be hidden; "neither"
    // has the same numbers but no web panel in the way.
    const struct {
        const char* name;
        QSize page;
        bool recap, web;
        int recapX, webX, buttonsX, side0X, side1X;
        bool sides;
    } cases[] = {
        // a = 400, c = 16, e = 120 on 1280 x 800.
        {"both", {1280, 800}, true, true, 16, 864, 432, 288, 864, false},
        {"recap only", {1280, 800}, true, false, 16, 864, 576, 432, 1008, true},
        {"neither", {1280, 800}, false, false, 16, 864, 432, 288, 864, true},
        // web only: it keeps its place up to 1600 pixels, beyond it leaves the picture's width.
        {"web only 1600", {1600, 900}, false, true, 16, 1024, 448, 304, 880, true},
        {"web only 1700", {1700, 900}, false, true, 16, 798, 222, 78, 654, true},
    };
    for (const auto& c : cases) {
        TAccueilLayoutIn in;
        in.page = c.page;
        in.buttons = {416, 560};
        in.recapVisible = c.recap;
        in.webVisible = c.web;
        in.imgHeight = c.page.height();
        in.webViewPos = {16, 40};
        const TAccueilLayout l = AccueilLayout(in);
        EXPECT_EQ(l.recap.x(), c.recapX) << c.name;
        EXPECT_EQ(l.web.x(), c.webX) << c.name;
        EXPECT_EQ(l.buttons.x(), c.buttonsX) << c.name;
        EXPECT_EQ(l.side0.x(), c.side0X) << c.name;
        EXPECT_EQ(l.side1.x(), c.side1X) << c.name;
        EXPECT_EQ(l.sidesVisible, c.sides) << c.name;
        // Centred vertically whatever the panels: (800 - 560) / 2 = 120 on the first page size,
        // (900 - 560) / 2 = 170 on the others.
        EXPECT_EQ(l.buttons.y(), (c.page.height() - 560) / 2) << c.name;
        // The view starts at (16, 40) in its panel and keeps 16 free on the right and below: 32
        // less than the panel's width, and 560 - 40 - 16 = 504 high.
        EXPECT_EQ(l.webView, QSize(l.web.width() - 32, 560 - 40 - 16)) << c.name;
    }
}

TEST(NewsText, KeepsTheTextOfEachItemAndNothingElse)
{
    // Entities are decoded twice, once as XML and once as HTML: "&amp;eacute;" becomes "&eacute;",
    // then "é". Likewise "&amp;lt;ouvertes&amp;gt;" ends as the visible text "<ouvertes>", which
    // would be lost if tags were stripped after the second decoding. The script's content goes
    // along with its tags.
    const QByteArray rss = R"(<?xml version="1.0"?><rss version="2.0"><channel><title>Canal</title>
        <item><title>Nouvelle version</title><pubDate>Mon, 07 Dec 2026 10:00:00 GMT</pubDate>
        <description><![CDATA[<p>Les <b>semelles</b> &amp; le bilan.</p><img src="http://127.0.0.1:1/pixel.png"><script>alert(1)</script>]]></description></item>
        <item><title>Formation &#233;t&amp;eacute;</title><description>Inscriptions &amp;lt;ouvertes&amp;gt;</description></item>
        </channel></rss>)";
    // The channel's own title is left out, an item without a pubDate gets no line for it, and one
    // blank line separates items with none after the last.
    EXPECT_EQ(NewsText(rss), "Nouvelle version\nMon, 07 Dec 2026 10:00:00 GMT\nLes semelles & le bilan.\n\n"
                             "Formation été\nInscriptions <ouvertes>");
    EXPECT_EQ(NewsText("<html><body>pas un flux</body></html>"), "");
    // A feed cut off in the middle gives nothing at all, not the part of the title already read.
    EXPECT_EQ(NewsText("<rss><channel><item><title>coupé"), "");
}

TEST_F(Home, TheFeedFromTheNetworkShowsAsTextAndScrollsWhileThePageShows)
{
    FeedServer server;
    server.body = R"(<rss version="2.0"><channel><item><title>Journée portes ouvertes</title>
        <description><![CDATA[<img src="/pixel.png"><a href="http://example.invalid/">Venez</a>]]></description>
        </item></channel></rss>)";
    InternetConnected = true;
    TfmAccueil home(nullptr, {server.url(), {}});
    // Server and page share this thread, so the reply can only arrive while the wait lets events
    // run.
    ASSERT_TRUE(norv::test::waitFor([&] { return home.NewsLoaded; }));
    EXPECT_EQ(home.web->toPlainText(), "Journée portes ouvertes\nVenez");
    EXPECT_TRUE(home.tmScroll->isActive());
    EXPECT_EQ(home.tmScroll->interval(), 150);
    // Only the feed was asked for: its picture and link were never followed.
    EXPECT_EQ(server.paths, QStringList{"/news/rss-fr.xml"});

    // A page left stops the scrolling; coming back starts it again since the news are loaded.
    home.PageActive = false;
    home.EnableNewsScroll(false);
    EXPECT_FALSE(home.tmScroll->isActive());
    // A click on the agenda must not restart the scrolling while the page is marked inactive.
    home.B_AgendaClick(home.B_Agenda);
    EXPECT_FALSE(home.tmScroll->isActive());
    // PageActive has not been set back by the test: this call alone is expected to restart the
    // timer.
    home.EnableNewsScroll(true);
    EXPECT_TRUE(home.tmScroll->isActive());
}

TEST_F(Home, ClosingDuringAFetchLeavesTheNewsAlone)
{
    // A server that takes the request and never answers: the page goes while the fetch waits.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // A local page exists, yet NewsLoaded must stay false below: with a feed address and a
    // network, the page waits for the feed and does not fall back while the fetch is pending.
    env.write("Default.html", "<html><body>Local</body></html>");
    InternetConnected = true;
    {
        // The inner scope destroys the page with its request still open, while `silent` outlives
        // it; a reply handler touching the dead page would show up here.
        TfmAccueil home(nullptr, {QUrl(QString("http://127.0.0.1:%1/news/rss-fr.xml").arg(silent.serverPort())), {}});
        ASSERT_TRUE(norv::test::waitFor([&] { return silent.hasPendingConnections(); }));
        EXPECT_FALSE(home.NewsLoaded);
    }
}

TEST_F(Home, OfflineTheLocalPageShowsAndWithoutItTheNewsStayEmptyAndStill)
{
    {
        TAccueilPage page;
        TfmAccueil& home = *page.fmAccueil;
        EXPECT_FALSE(home.NewsLoaded);
        EXPECT_TRUE(home.web->toPlainText().isEmpty());
        // Entering again must not start the timer, since there is no loaded text to scroll.
        page.Leave();
        page.Enter({});
        EXPECT_FALSE(home.tmScroll->isActive());
    }
    env.write("Default.html", "<html><body><h1>Bienvenue</h1><img src='http://127.0.0.1:1/x.png'></body></html>");
    // Online without a feed address, the local page stands in too.
    InternetConnected = true;
    TAccueilPage page;
    TfmAccueil& home = *page.fmAccueil;
    EXPECT_TRUE(home.NewsLoaded);
    EXPECT_TRUE(home.web->toPlainText().contains("Bienvenue"));
    EXPECT_TRUE(home.tmScroll->isActive());
    page.Leave();
    EXPECT_FALSE(home.tmScroll->isActive());
    page.Enter({});
    EXPECT_TRUE(home.tmScroll->isActive());

    // No news panel outside the French interface: the buttons stand right of today's list.
    Language = 9;
    // Built after the language change, next to the French page above, which stays alive for its
    // picture at the end.
    TfmAccueil english(nullptr, {});
    // isHidden() reports an explicit hide; isVisible() would be false for any child here, as the
    // window has not been shown yet.
    EXPECT_TRUE(english.P_web->isHidden());
    english.resize(1280, 800);
    // Called directly because Qt holds back the resize event of a hidden widget until it is shown.
    english.FormResize();
    EXPECT_TRUE(english.P_Boutons_0->isVisibleTo(&english));
    EXPECT_GT(english.P_Boutons_0->x(), english.P_Recap->x() + english.P_Recap->width());
    english.show();
    english.grab().save(norv::test::walkFolder() + "/accueil-english.png");
    home.resize(1280, 800);
    page.resize(1280, 800);
    page.show();
    page.grab().save(norv::test::walkFolder() + "/accueil-news.png");
}

TEST_F(Home, TheManualOfTheLanguageOpensOrIsSaidMissing)
{
    // The trailing slash is needed: the file name is appended as it stands.
    DocsDir = env.dir() + "DATA/Documents/";
    QDir().mkpath(DocsDir);
    const struct {
        int language;
        const char* file;
        bool present;
    } cases[] = {{12, "ManuelUtilisation.pdf", true}, {9, "UserManual.pdf", true}, {9, "UserManual.pdf", false}};
    for (const auto& c : cases) {
        Language = c.language;
        const QString path = DocsDir + c.file;
        // The second case leaves UserManual.pdf behind, so the third would find it without this
        // removal.
        QFile::remove(path);
        if (c.present)
            env.write(QString("DATA/Documents/") + c.file, "%PDF");
        // The path is the same whether or not the file exists; the third case runs this after the
        // removal. The check for existence comes with the click.
        EXPECT_EQ(ManualPath(DocsDir, c.language), path);
        TfmAccueil home(nullptr, {});
        QStringList opened;
        // Stands in for the system's viewer, so the click only records the path it was given.
        home.OpenFile = [&](const QString& file) {
            opened << file;
            return true;
        };
        // Emptied for each case, so the comparison below sees only the message of this click.
        env.boxes.clear();
        home.B_Manuel->click();
        EXPECT_EQ(opened, c.present ? QStringList{path} : QStringList{}) << c.file;
        EXPECT_EQ(env.boxes, c.present ? QStringList{} : QStringList{"Le fichier n'existe pas."}) << c.file;
    }
}

TEST_F(Home, EachInstallationKeepsItsButtons)
{
    {
        // No remote-support program configured: its button is not offered.
        TfmAccueil home(nullptr, {});
        EXPECT_TRUE(home.B_TeamView->isHidden());
        EXPECT_TRUE(home.B_Contact->isEnabled());
        EXPECT_EQ(home.lSoft->text(), QCoreApplication::applicationName().toUpper());
        // No tile stands blank: the examination page's leads there, the empty one is not shown.
        EXPECT_TRUE(home.B_Exam->isEnabled());
        EXPECT_EQ(home.B_Exam->text(), "Examen");
        EXPECT_TRUE(home.P_Boutons->findChild<QPushButton*>("B_Blank")->isHidden());
        TNotifier notifier;
        // Set before the click, as the page request is observed through this notifier.
        home.Notifier = &notifier;
        QList<int> pages;
        QObject::connect(&notifier, &TNotifier::showPage, [&pages](int page) { pages << page; });
        home.B_Exam->click();
        EXPECT_EQ(pages, QList<int>{3});
    }
    QDir().mkpath(env.dir() + "support");
    env.write("support/aide", "#!/bin/sh\n");
    TfmAccueil home(nullptr, {{}, "support/aide --id \"cabinet 2\""});
    EXPECT_FALSE(home.B_TeamView->isHidden());
    QStringList started;
    // Records the command in place of starting it: the program first, then its arguments, in one
    // flat list.
    home.StartProgram = [&](const QString& program, const QStringList& arguments) {
        started << program << arguments;
        return true;
    };
    home.B_TeamView->click();
    // The relative program path is resolved against the environment's folder, and the quoted
    // "cabinet 2" stays one argument without its quotes. Splitting at every space would give four
    // entries here, not three.
    EXPECT_EQ(started, (QStringList{env.dir() + "support/aide", "--id", "cabinet 2"}));

    // This brand loses only the contact button among the two checked: it is disabled and blank,
    // while the manual stays available.
    BrandId = 1;
    TfmAccueil branded(nullptr, {{}, "support/aide"});
    EXPECT_FALSE(branded.B_Contact->isEnabled());
    EXPECT_TRUE(branded.B_Contact->text().isEmpty());
    EXPECT_TRUE(branded.B_Manuel->isEnabled());
    BrandId = kBrandNoSupport;
    // The companion is present and a support program is configured, so only the brand can account
    // for the four disabled buttons.
    CompanionFound = true;
    TfmAccueil bare(nullptr, {{}, "support/aide"});
    for (QPushButton* b : {bare.B_Contact, bare.B_Manuel, bare.B_TeamView, bare.B_Vorlance})
        EXPECT_FALSE(b->isEnabled()) << qPrintable(b->objectName());
    // Back to the default brand, so that the missing companion is the one reason left for the
    // disabled button.
    BrandId = kBrandDefault;
    CompanionFound = false;
    TfmAccueil alone(nullptr, {});
    // Not there: it says so.
    EXPECT_FALSE(alone.B_Vorlance->isEnabled());
    EXPECT_EQ(alone.B_Vorlance->text(), QString::fromUtf8("V-orlance\n(non installé)"));
}
