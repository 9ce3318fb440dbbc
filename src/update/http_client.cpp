#include "update/http_client.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace update {

HttpClient::HttpClient(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

HttpClient::~HttpClient() { cancel(); }

QNetworkRequest HttpClient::request(const QUrl& url) {
    QNetworkRequest r(url);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return r;
}

void HttpClient::get(const QUrl& url) {
    cancel();
    QNetworkReply* reply = manager_->get(request(url));
    reply_ = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void HttpClient::cancel() {
    if (!reply_) return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

void HttpClient::finished(QNetworkReply* reply) {
    if (reply != reply_) return;
    reply_ = nullptr;
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An HTTP error status is still a page: the caller decides what it means.
    // Any other failure (including a body cut short) is reported as an error,
    // so a partial page is never read as a feed.
    if (reply->error() == QNetworkReply::NoError || (status.isValid() && status.toInt() >= 400)) {
        emit pageReceived(reply->url(), status.toInt(), reply->rawHeaderPairs(),
                          QString::fromUtf8(reply->readAll()));
        return;
    }
    emit error(static_cast<int>(reply->error()));
}

} // namespace update
