/*
 * Sends form-encoded HTTP POSTs synchronously and uses them for a one-time first-run notice whose
 * address, like the help page, comes from the settings store. FirstRunCheck marks the store first,
 * then DoFirstTimePost builds the pairs and hands them to DoHTTPPost, which blocks in a local
 * event loop until the reply finishes or times out. Without a QCoreApplication no post is made.
 */
#include "app/OnlineServices.h"

#include "app/BrowseURL.h"
#include "app/SettingsStorage.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>
#include <new>

std::string FormBody(const TNameValuePairs& pairs)
{
    // Every pair, the last included, ends in '&', so the single pair app=x gives "app=x&"; no
    // pairs give an empty body.
    std::string body;
    for (const auto& [name, value] : pairs) {
        body += QUrl::toPercentEncoding(QString::fromStdU16String(name)).toStdString();
        body += '=';
        body += QUrl::toPercentEncoding(QString::fromStdU16String(value)).toStdString();
        body += '&';
    }
    return body;
}

bool DoHTTPPostResponse(const String& url, const TNameValuePairs& pairs, String& response)
{
    // The emptiness test uses the untrimmed text, but an all-space address still fails, because
    // its trimmed form has no http or https scheme.
    const QUrl address(QString::fromStdU16String(Trim(url)), QUrl::StrictMode);
    if (url.empty() || !address.isValid() ||
        (address.scheme() != u"http" && address.scheme() != u"https") ||
        QCoreApplication::instance() == nullptr) {
        return false;
    }
    // The manager lives on the stack; the unique_ptr declared after it is destroyed first, so the
    // reply is released before its manager.
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded; charset=UTF-8"));
    request.setRawHeader("Accept-Charset", "UTF-8");
    request.setTransferTimeout(HTTPTimeoutMilliseconds);
    const std::string body = FormBody(pairs);
    std::unique_ptr<QNetworkReply> reply(
        manager.post(request, QByteArray(body.data(), static_cast<qsizetype>(body.size()))));
    if (!reply) {
        return false;
    }
    // A reply that had already finished would have emitted finished before the connection existed,
    // so the loop is entered only when it has not.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The window is not up yet; nothing the user does should run in the middle.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Any answer of the server counts; a failed connection or a time-out does not.
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        return false;
    }
    // Only here is response written, so every false return leaves the caller's string as it was;
    // the body is read as UTF-8 whatever charset the server declares.
    response = QString::fromUtf8(reply->readAll()).toStdU16String();
    return true;
}

bool DoHTTPPost(const String& url, const TNameValuePairs& pairs)
{
    String response;
    return DoHTTPPostResponse(url, pairs, response);
}

void DoFirstTimePost(const String& url, const String& app, const String& version)
{
    try {
        TNameValuePairs pairs;
        // Fixed pairs in send order; with an empty version the body becomes
        // app=…&installed=1&os=mac&.
        const std::pair<String, String> all[] = {
            {u"app", app}, {u"version", version}, {u"installed", u"1"}, {u"os", u"mac"}};
        for (const auto& pair : all) {
            if (!pair.second.empty()) {
                pairs.push_back(pair);
            }
        }
        DoHTTPPost(url, pairs);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // The notice is a courtesy; nothing about it may disturb the start.
    }
}

String NotificationEndpoint()
{
    // An empty or all-space setting yields an empty address, which DoHTTPPostResponse refuses, so
    // nothing is sent.
    return Trim(Storage().ReadString(sNotifyEndpointKey, String()));
}

String SupportPageURL()
{
    const String page = Trim(Storage().ReadString(sHelpPageKey, String()));
    // A whitespace-only value counts as absent and falls back to DefaultHelpPage.
    return page.empty() ? String(DefaultHelpPage) : page;
}

bool FirstRunCheck(const String& app, const String& version)
{
    if (!Storage().ReadString(u"installed", String()).empty()) {
        return false;
    }
    // Stored first, so that the notice goes out at most once for this settings file.
    Storage().WriteString(u"installed", IntToStr(Trunc(Date())));
    // Flushing before the network call makes the mark persist even if the post blocks until the
    // time-out or the program ends during it.
    Storage().Flush();
    DoFirstTimePost(NotificationEndpoint(), app, version);
    return true;
}

void OpenOnlineHelp()
{
    BrowseURL(SupportPageURL());
}
