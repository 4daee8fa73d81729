#pragma once
// The practice's news: an RSS or Atom feed fetched over HTTP and turned into plain text. Nothing of
// the feed is run or rendered: markup is dropped, links and pictures are never followed.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace norv::app {

// The feed's items as plain text, one paragraph each (title, date, then the text); empty for a
// document that is no feed or holds no item.
QString NewsText(const QByteArray& feed);
// Text with its markup dropped and its character references decoded.
QString PlainFromMarkup(const QString& markup);

class TNewsFeed : public QObject {
    Q_OBJECT
public:
    explicit TNewsFeed(QObject* parent = nullptr);
    ~TNewsFeed() override;

    // Fetches the feed at `url` (http or https only); `loaded` or `failed` follows, once.
    void Fetch(const QUrl& url);

    static constexpr qint64 kMaxBytes = 1 << 20;
    static constexpr int kTimeoutMs = 15000;

signals:
    void loaded(const QString& text);
    void failed(const QString& reason);

private:
    void finish(QNetworkReply* reply);

    QNetworkAccessManager* net_ = nullptr;
    QPointer<QNetworkReply> reply_;
};

} // namespace norv::app
