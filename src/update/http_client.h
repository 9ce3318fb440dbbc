#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkRequest;
class QTimer;

namespace update {

// The update window's HTTP client: one asynchronous GET at a time, reported
// on the user-interface thread either as a page (any answer that carries an
// HTTP status and arrived whole), as an error code (the client's
// QNetworkReply::NetworkError number: refused, unreachable, unsafe redirect),
// as no answer (nothing arrived for a while) or as a page too large to be a
// feed. Whatever the server does, the check ends in bounded time and memory.
class HttpClient : public QObject {
    Q_OBJECT
public:
    // The feed is a few hundred bytes; a page beyond this is not one.
    static constexpr qint64 MaxPageBytes = 64 * 1024;

    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    void get(const QUrl& url);
    // Ends the outstanding request; nothing is reported for it.
    void cancel();
    bool busy() const { return !reply_.isNull(); }

    // How long a request may go without receiving anything before it counts
    // as unanswered (half a minute unless set).
    void setNoAnswerTimeout(int ms);

    // The request as sent: redirects are followed, but never from https to
    // http, so a feed asked for securely cannot be served in the clear.
    static QNetworkRequest request(const QUrl& url);

signals:
    void pageReceived(const QUrl& url, int status,
                      const QList<QPair<QByteArray, QByteArray>>& headers, const QString& content);
    void error(int code);
    void noAnswer();
    void tooLarge();

private:
    void received(QNetworkReply* reply);
    void finished(QNetworkReply* reply);
    // Ends the request without the reply's own report.
    void drop();

    QNetworkAccessManager* manager_;
    QPointer<QNetworkReply> reply_;
    QByteArray body_;
    QTimer* silence_;
    int timeoutMs_ = 30000;
};

} // namespace update
