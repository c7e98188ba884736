#pragma once
// The first-run notice to the maker's server, the HTTP form post it uses, and the addresses
// both take from the settings.
//
// Settings keys (section "main" of the settings file):
//   "notifyendpoint"  address the first-run notice is posted to; empty (the default) sends
//                     nothing.
//   "helppage"        the page "Online Help" opens; DefaultHelpPage when absent.

#include "model/Runtime.h"

#include <string>
#include <utility>
#include <vector>

using TNameValuePairs = std::vector<std::pair<String, String>>;

inline constexpr const char16_t* sNotifyEndpointKey = u"notifyendpoint";
inline constexpr const char16_t* sHelpPageKey = u"helppage";
inline constexpr const char16_t* DefaultHelpPage = u"https://halvorn.example/tallowby/help";
// A request that has not finished by then is given up; start-up waits for it.
inline constexpr int HTTPTimeoutMilliseconds = 5000;

// The form body: name + "=" + value + "&" for every pair, names and values percent-encoded
// as UTF-8 (unreserved characters stay as they are).
std::string FormBody(const TNameValuePairs& pairs);

// One form POST (content type "application/x-www-form-urlencoded; charset=UTF-8") to an
// http or https address, waiting for the answer in a local event loop. True and the body
// of the answer in response when the server answered; false (response unchanged) when the
// address is empty or not http(s), there is no application object, the connection failed
// or the time-out passed.
bool DoHTTPPostResponse(const String& url, const TNameValuePairs& pairs, String& response);
bool DoHTTPPost(const String& url, const TNameValuePairs& pairs);
// Posts app, version, installed=1 and os=mac (pairs with an empty value are left out);
// swallows every error.
void DoFirstTimePost(const String& url, const String& app, const String& version);

// The addresses from the settings store.
String NotificationEndpoint();
String SupportPageURL();

// Start-up: when the store holds no "installed" value, stores today's day number there,
// flushes, and sends the first-run notice to NotificationEndpoint(). True on the first run.
bool FirstRunCheck(const String& app, const String& version);

// "Online Help": opens SupportPageURL().
void OpenOnlineHelp();
