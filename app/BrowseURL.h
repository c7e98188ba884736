#pragma once
// Opening a web page or a file with the system's default handler.

#include "model/Runtime.h"

#include <functional>

class QUrl;

// Opens url: a web address, a file: address, or a local file path. The address is handed to
// the platform as one argument; no command line and no shell are involved. A failure shows
// nothing.
void BrowseURL(const String& url);

// Opens an address as it stands (the hook, when installed, receives it).
void OpenURL(const QUrl& url);

// The address BrowseURL hands to the platform for url.
QUrl URLForBrowse(const String& url);

// Receives the addresses instead of the platform (tests); returns the hook installed before.
using TOpenURLHook = std::function<bool(const QUrl& url)>;
TOpenURLHook SetOpenURLHook(TOpenURLHook hook);
