/*
 * Downloads a news feed and reduces it to plain text. Fetch checks the address and starts the
 * request; when the reply ends, finish passes its bytes to NewsText, which walks the XML and sends
 * titles and bodies through PlainFromMarkup. The outcome leaves as loaded or failed, and a
 * document without items counts as failed. A refused address emits failed before Fetch returns, so
 * receivers must be connected beforehand.
 */
#include "app/pages/accueil/newsfeed.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

namespace norv::app {

// Scripts go first, content included, then breaks become newlines and the remaining tags are
// removed. References are decoded last and in one pass, so "1 &lt; 2" ends as "1 < 2" and the
// decoded sign cannot open a tag.
QString PlainFromMarkup(const QString& markup)
{
    static const QRegularExpression breaks(QStringLiteral("<\\s*(br|/p|/div|/li)\\b[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The back reference ties the closing tag to the name of the opening one, and the dot must
    // match newlines because script bodies span lines.
    static const QRegularExpression scripts(QStringLiteral("<\\s*(script|style)\\b.*?<\\s*/\\s*\\1\\s*>"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression refs(QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|[a-zA-Z]+);"));
    QString text = markup;
    text.remove(scripts);
    text.replace(breaks, QStringLiteral("\n"));
    text.remove(tags);
    QString out;
    qsizetype at = 0;
    for (auto it = refs.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(at, m.capturedStart() - at);
        const QString ref = m.captured(1);
        QString decoded;
        if (ref.startsWith('#')) {
            bool ok = false;
            // A code is hexadecimal after "#x" and decimal otherwise: "#x41" and "#65" both give
            // 65, the letter A. Zero, values above 0x10FFFF and unprintable characters leave the
            // result empty, so the reference disappears from the text.
            const uint code = ref.startsWith("#x", Qt::CaseInsensitive) ? ref.mid(2).toUInt(&ok, 16) : ref.mid(1).toUInt(&ok);
            if (ok && code > 0 && code <= 0x10FFFF && QChar::isPrint(char32_t(code)))
                decoded = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        } else {
            static const QHash<QString, QString> named{{"amp", "&"},  {"lt", "<"},       {"gt", ">"},
                                                       {"quot", "\""}, {"apos", "'"},    {"nbsp", QString(QChar(0xA0))},
                                                       {"eacute", "é"}, {"egrave", "è"}, {"agrave", "à"},
                                                       {"ccedil", "ç"}, {"ecirc", "ê"},  {"euro", "€"}};
            // An unlisted name stays as it was written, ampersand and semicolon included.
            decoded = named.value(ref, m.captured(0));
        }
        out += decoded;
        at = m.capturedEnd();
    }
    out += text.mid(at);
    // Blank runs collapse; line breaks stay.
    QStringList lines;
    for (const QString& line : out.split('\n'))
        lines << line.simplified();
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join('\n');
}

QString NewsText(const QByteArray& feed)
{
    QXmlStreamReader xml(feed);
    QStringList items;
    QString title, date, body;
    bool inItem = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            // RSS items and Atom entries both open a record. Titles and dates met outside one are
            // ignored, which keeps the channel's own heading out of the result.
            if (name == u"item" || name == u"entry") {
                inItem = true;
                title.clear();
                date.clear();
                body.clear();
            } else if (inItem && name == u"title") {
                title = PlainFromMarkup(xml.readElementText(QXmlStreamReader::IncludeChildElements));
            } else if (inItem && (name == u"pubDate" || name == u"updated" || name == u"published")) {
                // The first date that is not empty wins, so an Atom entry with both updated and
                // published shows whichever comes first.
                if (date.isEmpty())
                    date = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
            } else if (inItem && (name == u"description" || name == u"summary" || name == u"content")) {
                if (body.isEmpty())
                    body = PlainFromMarkup(xml.readElementText(QXmlStreamReader::IncludeChildElements));
            }
        } else if (xml.isEndElement() && (xml.name() == u"item" || xml.name() == u"entry") && inItem) {
            inItem = false;
            QStringList parts;
            for (const QString& p : {title, date, body})
                if (!p.isEmpty())
                    parts << p;
            if (!parts.isEmpty())
                items << parts.join('\n');
        }
    }
    // Items completed before a parse error are kept, so a truncated feed still shows its
    // beginning.
    if (xml.hasError() && items.isEmpty())
        return {};
    return items.join(QStringLiteral("\n\n"));
}

TNewsFeed::TNewsFeed(QObject* parent) : QObject(parent), net_(new QNetworkAccessManager(this)) {}

TNewsFeed::~TNewsFeed()
{
    // Nobody is told of a fetch cut short by the end of its owner.
    if (reply_) {
        // abort() emits finished at once, which would run finish on an object being destroyed; the
        // connection has to go first.
        reply_->disconnect(this);
        reply_->abort();
    }
}

void TNewsFeed::Fetch(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https")) {
        emit failed(QStringLiteral("Adresse des informations incorrecte"));
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    // Redirections stay on the same scheme or go safer, and stop after a few.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply* reply = net_->get(request);
    reply_ = reply;
    // A feed larger than any news page is cut off rather than read whole.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        // Aborting ends the reply with an error, so finish reports failed and the part already
        // received is dropped.
        if (received > kMaxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
}

void TNewsFeed::finish(QNetworkReply* reply)
{
    // This runs inside the reply's own signal, so the deletion has to wait for the event loop.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        emit failed(reply->errorString());
        return;
    }
    const QString text = NewsText(reply->read(kMaxBytes));
    if (text.isEmpty()) {
        emit failed(QStringLiteral("Aucune information"));
        return;
    }
    emit loaded(text);
}

} // namespace norv::app
