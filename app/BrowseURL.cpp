#include "app/BrowseURL.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace {

TOpenURLHook& Hook()
{
    static TOpenURLHook hook;
    return hook;
}

} // namespace

TOpenURLHook SetOpenURLHook(TOpenURLHook hook)
{
    // The caller gets back the hook it replaced, so it can put it back later.
    TOpenURLHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

QUrl URLForBrowse(const String& url)
{
    const QString text = QString::fromStdU16String(Trim(url));
    if (text.isEmpty()) {
        return QUrl();
    }
    // A path is never parsed as an address: blanks, quotes, "#" and "?" stay part of the name.
    if (text.startsWith(u'/') || text.startsWith(u'~')) {
        QString path = text;
        if (path.startsWith(u'~')) {
            path = qEnvironmentVariable("HOME") + path.mid(1);
        }
        return QUrl::fromLocalFile(path);
    }
    QUrl address(text, QUrl::TolerantMode);
    if (address.scheme().isEmpty()) {
        address = QUrl(QStringLiteral("https://") + text, QUrl::TolerantMode);
    }
    return address;
}

void OpenURL(const QUrl& url)
{
    if (!url.isValid() || url.isEmpty()) {
        return;
    }
    if (Hook()) {
        Hook()(url);
        return;
    }
    QDesktopServices::openUrl(url);
}

void BrowseURL(const String& url)
{
    OpenURL(URLForBrowse(url));
}
