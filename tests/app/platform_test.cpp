// The first-run notice against a local server, message boxes, opening addresses and files,
// combo box selection, the Downloads folder and the code page of the system locale.

#include "app/BrowseURL.h"
#include "app/MessageBoxesAndFolders.h"
#include "app/MessageTexts.h"
#include "app/OnlineServices.h"
#include "app/SettingsStorage.h"
#include "app/SystemLocale.h"
#include "app/WidgetHelpers.h"
#include "conversion/CodePages.h"
#include "model/DateHelper.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLocale>
#include <QMessageBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

// A one-thread HTTP server on 127.0.0.1 that records each request and answers "ok".
class TLocalServer
{
public:
    // One complete request as the server saw it: the header block up to, but not including, the
    // blank line, and a body cut to exactly the Content-Length bytes.
    struct TRequest
    {
        QByteArray Head;
        QByteArray Body;
    };

    // Port 0 asks the system for any free port, so tests never fight over a fixed one. Url() reads
    // back the port actually bound.
    TLocalServer()
    {
        EXPECT_TRUE(FServer.listen(QHostAddress::LocalHost, 0));
        // Accept runs only when the Qt event loop delivers newConnection. The tests check
        // Requests() right after each call, which relies on the calls under test running that loop
        // until the answer has arrived.
        QObject::connect(&FServer, &QTcpServer::newConnection, [this] { Accept(); });
    }

    String Url(const char* path = "/notify") const
    {
        return u"http://127.0.0.1:" + IntToStr(FServer.serverPort()) + FromUtf8(path);
    }
    int Connections() const { return FConnections; }
    const std::vector<TRequest>& Requests() const { return FRequests; }

private:
    // Loops until no connection is pending, because a single newConnection signal may stand for
    // several queued clients.
    void Accept()
    {
        while (QTcpSocket* socket = FServer.nextPendingConnection()) {
            ++FConnections;
            // The buffer is shared so that every readyRead call on this socket adds to the same
            // bytes. A request can arrive split over several reads.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                // Nothing can be judged until the whole header block is in, so a partial read just
                // waits for the next readyRead.
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0) {
                    return;
                }
                const QByteArray head = buffer->left(end);
                qsizetype length = 0;
                for (const QByteArray& line : head.split('\n')) {
                    if (line.toLower().startsWith("content-length:")) {
                        // "content-length:" is 15 characters long, so mid(15) is the value.
                        // Lowercasing first lets any capitalisation match. Without the header,
                        // length stays 0 and the body is empty.
                        length = line.mid(15).trimmed().toLongLong();
                    }
                }
                // With the blank line found at end = 100 and a length of 20, the request is
                // complete only at 100 + 4 + 20 = 124 bytes or more.
                if (buffer->size() < end + 4 + length) {
                    return;
                }
                FRequests.push_back({head, buffer->mid(end + 4, length)});
                // The reply's Content-Length of 2 matches the "ok" body. "Connection: close"
                // together with disconnectFromHost tells the client the reply is finished.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2"
                              "\r\nConnection: close\r\n\r\nok");
                socket->disconnectFromHost();
            });
            // Each accepted socket deletes itself once the client has gone, so the server never
            // frees sockets itself.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    QTcpServer FServer;
    int FConnections = 0;
    std::vector<TRequest> FRequests;
};

// Returns the trimmed value of the first header whose name matches regardless of case, or an empty
// array if there is none. Trimming also removes the "\r" left over from splitting on "\n".
QByteArray Header(const QByteArray& head, const QByteArray& name)
{
    for (const QByteArray& line : head.split('\n')) {
        if (line.toLower().startsWith(name.toLower() + ":")) {
            return line.mid(name.size() + 1).trimmed();
        }
    }
    return QByteArray();
}

TEST(FirstRunNotice, PostsTheFormToTheEndpoint)
{
    TLocalServer server;
    // The fields arrive in a fixed order, and every pair ends with "&", the last one included.
    DoFirstTimePost(server.Url(), u"Tallowby", u"3.5.8");
    ASSERT_EQ(server.Requests().size(), 1u);
    const auto& request = server.Requests()[0];
    EXPECT_TRUE(request.Head.startsWith("POST /notify HTTP/1.1")) << request.Head.toStdString();
    EXPECT_EQ(request.Body, "app=Tallowby&version=3.5.8&installed=1&os=mac&");
    EXPECT_EQ(Header(request.Head, "Content-Type"),
              "application/x-www-form-urlencoded; charset=UTF-8");
    EXPECT_EQ(Header(request.Head, "Accept-Charset"), "UTF-8");
}

TEST(FirstRunNotice, ValuesArePercentEncodedAndEmptyValuesLeftOut)
{
    TLocalServer server;
    // The preset text shows that a successful post overwrites the response with the server's "ok".
    String response = u"unchanged";
    EXPECT_TRUE(DoHTTPPostResponse(server.Url(), {{u"name", u"a b&c=d/é"}}, response));
    EXPECT_EQ(response, u"ok");
    DoFirstTimePost(server.Url(), u"Tallowby", u"");
    ASSERT_EQ(server.Requests().size(), 2u);
    // Space, "&", "=" and "/" are percent-encoded. "é" is encoded as its two UTF-8 bytes C3 A9.
    EXPECT_EQ(server.Requests()[0].Body, "name=a%20b%26c%3Dd%2F%C3%A9&");
    // An empty version leaves the version pair out of the body entirely.
    EXPECT_EQ(server.Requests()[1].Body, "app=Tallowby&installed=1&os=mac&");
}

TEST(FirstRunNotice, EmptyOrForeignEndpointSendsNothingAndFailuresGiveFalse)
{
    TLocalServer server;
    String response = u"unchanged";
    // An empty address and a non-HTTP scheme both fail without any connection being made, and the
    // response stays untouched.
    EXPECT_FALSE(DoHTTPPostResponse(u"", {{u"a", u"b"}}, response));
    EXPECT_FALSE(DoHTTPPostResponse(u"file:///etc/passwd", {{u"a", u"b"}}, response));
    DoFirstTimePost(u"", u"Tallowby", u"3.5.8");
    // Lets any stray connection reach the server before the count is checked, so a zero count
    // really means nothing was sent.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_EQ(response, u"unchanged");

    // A port nobody listens on: refused at once, reported as false.
    quint16 closedPort = 0;
    {
        // The probe releases its port when it goes out of scope, so connecting to that port
        // afterwards is refused at once.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    EXPECT_FALSE(DoHTTPPost(u"http://127.0.0.1:" + IntToStr(closedPort) + u"/", {{u"a", u"b"}}));
    // A refused first-run notice has no result to check: the call just has to return.
    DoFirstTimePost(u"http://127.0.0.1:" + IntToStr(closedPort) + u"/", u"Tallowby", u"3.5.8");
}

TEST(FirstRunNotice, SentOncePerSettingsFileAndOnlyToAConfiguredEndpoint)
{
    QTemporaryDir dir;
    TLocalServer server;
    InitStorageAt(FromUtf8(dir.path().toStdString()), u"Tallowby");
    // A fixed clock at noon on 2024-05-01 makes the stored install day predictable. The value kept
    // is the truncated day number.
    SetClock([] { return EncodeDate(2024, 5, 1) + 0.5; });

    // No endpoint configured: the first run is recorded, nothing is sent.
    EXPECT_TRUE(FirstRunCheck(u"Tallowby", u"3.5.8"));
    EXPECT_EQ(Storage().ReadString(u"installed", u""), IntToStr(Trunc(EncodeDate(2024, 5, 1))));
    EXPECT_EQ(server.Connections(), 0);

    // Removing the mark makes the next check a first run again, this time with an endpoint
    // configured.
    Storage().DeleteValue(u"installed");
    Storage().WriteString(sNotifyEndpointKey, server.Url());
    EXPECT_TRUE(FirstRunCheck(u"Tallowby", u"3.5.8"));
    EXPECT_EQ(server.Requests().size(), 1u);
    // Second start with the same settings file.
    Storage().Reload();
    EXPECT_FALSE(FirstRunCheck(u"Tallowby", u"3.5.8"));
    EXPECT_EQ(server.Requests().size(), 1u);

    // Restores the real clock and releases the store so that later tests start clean.
    SetClock({});
    Storage().ReleaseIni();
}

TEST(MessageBoxes, HookAnswersWithTheFlagsOfTheBox)
{
    std::vector<std::pair<String, uint16_t>> shown;
    int answer = mrYes;
    // The hook receives each box's text and flags in place of a real dialog, and its return value
    // becomes the answer. The previous hook is put back at the end.
    const TMessageBoxHook previous = SetMessageBoxHook([&](const String& text, uint16_t flags) {
        shown.emplace_back(text, flags);
        return answer;
    });
    EXPECT_TRUE(MesBoxYN(u"File x.IIF exists. Overwrite?"));
    answer = mrNo;
    EXPECT_FALSE(MesBoxYN(u"again"));
    // The text recorded for this box is the message text behind sCannotSaveToFile, as the check on
    // shown[2] shows; the third argument does not appear in it.
    EXPECT_EQ(MesBox(sCannotSaveToFile, 64, u"ignored"), mrNo);
    TFNCUI::ShowMessage(u"plain");
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].second, 36);
    EXPECT_EQ(shown[2], (std::pair<String, uint16_t>{u"Cannot save to this file", 64}));
    // ShowMessage passes flags 0.
    EXPECT_EQ(shown[3].second, 0);
    SetMessageBoxHook(previous);
}

TEST(MessageBoxes, MarkupInTheTextIsShownAsTyped)
{
    // A file name such as "<img src=...>.pdf" must not be read as rich text.
    Qt::TextFormat format = Qt::AutoText;
    QString shownText;
    // MesBox blocks in the box's own modal loop, and the timer still fires inside it. Every 10 ms
    // it looks for the box, records its format and text, and accepts it so that MesBox can return.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            format = box->textFormat();
            shownText = box->text();
            poll.stop();
            box->accept();
        }
    });
    poll.start(10);
    MesBox(u"File <b>x</b>.QIF exists. Overwrite?", mbYesNo, u"");
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shownText, QStringLiteral("File <b>x</b>.QIF exists. Overwrite?"));
}

TEST(BrowseURL, PathsStayOneFileAndAddressesPassAsTheyAre)
{
    std::vector<QUrl> opened;
    const TOpenURLHook previous = SetOpenURLHook([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    // A quote, "#" and "?" would become a fragment and query if the path were read as an address.
    // Opening it must still give back exactly this one file.
    const String odd = u"/tmp/my \"statement\" #1 ?.pdf";
    BrowseURL(odd);
    TFNCUI::OpenFile(u"/tmp/a b.qif");
    BrowseURL(u"https://example.org/help?x=1");
    // An empty address opens nothing, which is why three opens are expected and not four.
    BrowseURL(u"");
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_EQ(opened[0].toLocalFile().toStdU16String(), odd);
    EXPECT_EQ(opened[1].toLocalFile().toStdU16String(), u"/tmp/a b.qif");
    EXPECT_EQ(opened[2].toString().toStdU16String(), u"https://example.org/help?x=1");

    // "Online Help" opens the configured page, else the default one.
    QTemporaryDir dir;
    InitStorageAt(FromUtf8(dir.path().toStdString()), u"Tallowby");
    // No help page is stored yet, so DefaultHelpPage is opened.
    OpenOnlineHelp();
    Storage().WriteString(sHelpPageKey, u"https://help.example/tallowby");
    OpenOnlineHelp();
    Storage().ReleaseIni();
    ASSERT_EQ(opened.size(), 5u);
    EXPECT_EQ(opened[3].toString().toStdU16String(), String(DefaultHelpPage));
    EXPECT_EQ(opened[4].toString().toStdU16String(), u"https://help.example/tallowby");
    SetOpenURLHook(previous);
}

TEST(ComboBox, SelectsTheMatchingItemElseTheFirstAndLeavesAnEmptyBox)
{
    QComboBox box;
    box.addItems({"M/D/Y", "D/M/Y", "Y/M/D"});
    TFNCUI::SetComboBox(&box, u"D/M/Y");
    EXPECT_EQ(box.currentIndex(), 1);
    // Matching ignores case: "y/m/d" selects "Y/M/D".
    TFNCUI::SetComboBox(&box, u"y/m/d");
    EXPECT_EQ(box.currentIndex(), 2);
    // With no match, the first item is selected.
    TFNCUI::SetComboBox(&box, u"no such item");
    EXPECT_EQ(box.currentIndex(), 0);

    QComboBox empty;
    TFNCUI::SetComboBox(&empty, u"x");
    // An empty box stays at index -1. A null box is accepted without effect.
    EXPECT_EQ(empty.currentIndex(), -1);
    TFNCUI::SetComboBox(nullptr, u"x");
}

TEST(Folders, DownloadsFolderHasNoTrailingDelimiter)
{
    const String folder = GetDownloadsFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), u'/');
    // The folder is an absolute path with no trailing "/".
    EXPECT_EQ(folder.front(), u'/');
}

// The locale as start-up hands it on, script included (Qt always reports one).
TEST(CodePages, StartUpLocaleGivesItsLanguagesCodePage)
{
    struct TCase
    {
        const char* Locale;
        int CodePage;
    };
    // The script decides, not the region: "zh_Hans_HK" gives 936 and "zh_Hant" gives 950, and
    // "sr_Latn" and "sr_Cyrl" differ in the same way.
    const TCase cases[] = {
        {"de", 1252},      {"pl", 1250},    {"cs", 1250},        {"ru", 1251},
        {"el", 1253},      {"tr", 1254},    {"ja", 932},         {"ko", 949},
        {"zh_CN", 936},    {"zh_TW", 950},  {"zh_Hant", 950},    {"sr_Latn", 1250},
        {"sr_Cyrl", 1251}, {"he", 1255},    {"ar", 1256},        {"th", 874},
        {"vi", 1258},      {"pl_PL", 1250}, {"zh_Hans_HK", 936}, {"en_US", 1252},
    };
    // UseLocale changes the process-wide format settings, so they are saved here, restored at the
    // end, and the date helper's state is reset after.
    const TFormatSettings saved = FormatSettings();
    for (const TCase& c : cases) {
        UseLocale(QLocale(QString::fromLatin1(c.Locale)));
        EXPECT_EQ(OutputCodePage(), c.CodePage)
            << c.Locale << " as " << ToUtf8(FormatSettings().LocaleName);
    }
    // 1250 has no "È": Polish output writes "?" where 1252 would write 0xC8.
    UseLocale(QLocale(QStringLiteral("pl_PL")));
    EXPECT_EQ(EncodeToCodePage(u"CAF\u00C8", OutputCodePage()), "CAF?");
    FormatSettings() = saved;
    TDateHelper::ResetState();
}

} // namespace

int main(int argc, char** argv)
{
    // A QApplication, not just a core one, is needed because these tests create combo boxes and
    // modal message boxes.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
