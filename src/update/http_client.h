#pragma once

#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkRequest;

namespace update {

// The update window's HTTP client: one asynchronous GET at a time, reported
// on the user-interface thread either as a page (any answer that carries an
// HTTP status and arrived whole) or as an error code (the client's
// QNetworkReply::NetworkError number: refused, unreachable, unsafe redirect).
class HttpClient : public QObject {
    Q_OBJECT
public:
    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    void get(const QUrl& url);
    // Ends the outstanding request; nothing is reported for it.
    void cancel();
    bool busy() const { return !reply_.isNull(); }

    // The request as sent: redirects are followed, but never from https to
    // http, so a feed asked for securely cannot be served in the clear.
    static QNetworkRequest request(const QUrl& url);

signals:
    void pageReceived(const QUrl& url, int status, const QList<QPair<QByteArray, QByteArray>>& headers,
                      const QString& content);
    void error(int code);

private:
    void finished(QNetworkReply* reply);

    QNetworkAccessManager* manager_;
    QPointer<QNetworkReply> reply_;
};

} // namespace update
