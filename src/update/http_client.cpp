#include "update/http_client.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

namespace update {

HttpClient::HttpClient(QObject* parent)
    : QObject(parent), manager_(new QNetworkAccessManager(this)), silence_(new QTimer(this)) {
    silence_->setSingleShot(true);
    connect(silence_, &QTimer::timeout, this, [this] {
        if (!reply_) return;
        drop();
        emit noAnswer();
    });
}

HttpClient::~HttpClient() {
    cancel();
}

void HttpClient::setNoAnswerTimeout(int ms) {
    timeoutMs_ = ms;
}

QNetworkRequest HttpClient::request(const QUrl& url) {
    QNetworkRequest r(url);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                   QNetworkRequest::NoLessSafeRedirectPolicy);
    return r;
}

void HttpClient::get(const QUrl& url) {
    cancel();
    body_.clear();
    QNetworkReply* reply = manager_->get(request(url));
    reply_ = reply;
    // Every sign of life from the server starts the wait afresh, so a slow
    // but living connection is not cut off.
    silence_->start(timeoutMs_);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { received(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { received(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void HttpClient::cancel() {
    silence_->stop();
    body_.clear();
    drop();
}

void HttpClient::drop() {
    silence_->stop();
    if (!reply_) return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

// The body is taken as it arrives, so the reply never holds more than one
// network read, and a page that says or turns out to be too large is
// dropped at once.
void HttpClient::received(QNetworkReply* reply) {
    if (reply != reply_) return;
    silence_->start(timeoutMs_);
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    bool tooBig = announced.isValid() && announced.toLongLong() > MaxPageBytes;
    if (!tooBig) {
        body_ += reply->read(MaxPageBytes + 1 - body_.size());
        tooBig = body_.size() > MaxPageBytes;
    }
    if (tooBig) {
        drop();
        body_.clear();
        emit tooLarge();
    }
}

void HttpClient::finished(QNetworkReply* reply) {
    if (reply != reply_) return;
    received(reply);
    if (reply != reply_) return;
    silence_->stop();
    reply_ = nullptr;
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An HTTP error status is still a page: the caller decides what it means.
    // Any other failure (including a body cut short) is reported as an error,
    // so a partial page is never read as a feed.
    const QString content = QString::fromUtf8(body_);
    body_.clear();
    if (reply->error() == QNetworkReply::NoError || (status.isValid() && status.toInt() >= 400)) {
        emit pageReceived(reply->url(), status.toInt(), reply->rawHeaderPairs(), content);
        return;
    }
    emit error(static_cast<int>(reply->error()));
}

} // namespace update
