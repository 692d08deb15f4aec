// The FTP procedure end to end against scripted loopback servers: the commands a download sends,
// resume, failures, STOP, CSV folders, proxy refusals and parallel runs.
#include "engine/downloader.h"
#include "engine/outputfiles.h"
#include "support/loopbacksocket.h"
#include "support/qtprinters.h"
#include "support/recordingwindow.h"
#include "support/scriptedftp.h"
#include "support/tempdir.h"

#include <QFile>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace hl {
namespace {

using test::FtpScript;
using test::ScriptedConnection;
using test::ScriptedFtpServer;
using test::sendData;
using Commands = QList<QByteArray>;

QString ftpUrl(quint16 port, const QString& path) {
    return QStringLiteral("ftp://127.0.0.1:%1%2").arg(port).arg(path);
}

class FtpDownloadTest : public ::testing::Test {
protected:
    FtpDownloadTest() {
        window.options.saveFolder = dir.path();
        window.options.connectTimeoutMs = 5000;
        window.options.readTimeoutMs = 5000;
        window.options.showErrors = false;
    }

    void run(const QStringList& lines) {
        window.lines = lines;
        TDownloader(window, state, environment).DownloadNow();
    }

    test::TempDir dir;
    test::RecordingWindow window;
    RunState state;
    EngineEnvironment environment;
};

TEST_F(FtpDownloadTest, LogsInAnonymouslyAndAsksForThePathOnly) {
    const struct {
        QByteArray sizeReply;
        std::optional<int> lastProgress;
    } cases[] = {{"213 5", 1000}, {"550 No such file.", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sizeReply.toStdString());
        test::TempDir folder;
        window.options.saveFolder = folder.path();
        window.progress.clear();
        window.downloadLog.clear();
        ScriptedFtpServer server({.replies = {{"SIZE", c.sizeReply}}}, sendData("hello"));
        // Credentials in the URL are not used; the port is.
        const QString url = QStringLiteral("ftp://user:secret@127.0.0.1:%1/pub/a.txt").arg(server.port());
        run({url});
        EXPECT_EQ(window.downloadLog, QStringList{QStringLiteral("(DOWNLOADED) URL: ") + url});
        EXPECT_TRUE(window.errorLog.isEmpty()) << window.errorLog.join('\n').toStdString();
        EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("a.txt")});
        EXPECT_EQ(folder.read(QStringLiteral("a.txt")), "hello");
        EXPECT_EQ(server.commands(),
                  (Commands{"HOST 127.0.0.1", "USER anonymous", "PASS freeguest", "FEAT", "TYPE I", "SYST",
                            "TYPE I", "SIZE /pub/a.txt", "PASV", "RETR /pub/a.txt", "QUIT"}));
        ASSERT_FALSE(window.progress.isEmpty());
        EXPECT_EQ(window.progress.last(), c.lastProgress);
        EXPECT_EQ(state.Counters.CountFinished.load(), 1);
        EXPECT_EQ(state.Counters.CountDownloading.load(), 0);
    }
}

TEST_F(FtpDownloadTest, SendsThePathsBytesAndNamesTheFileFromTheUrlAsWritten) {
    const QByteArray utf8Server = "211-Features:\r\n UTF8\r\n211 End";
    const QByteArray plainServer = "500 FEAT not understood";
    const QByteArray spaceAndAcute = "/pub/sp ace\xc3\xa9.txt";
    const struct {
        const char* name;
        const char* path; // as the URL writes it
        QByteArray feat;
        QByteArray sent; // in SIZE and RETR; empty: refused with error
        const char* file;
        const char* error = nullptr;
    } cases[] = {
        {"escapes", "/pub/sp%20ace%C3%A9.txt", plainServer, spaceAndAcute, "sp ace-C3-A9.txt"},
        {"raw characters", "/pub/sp ace\u00e9.txt", plainServer, spaceAndAcute, "sp ace-.txt"},
        {"escapes, UTF-8 server", "/pub/sp%20ace%C3%A9.txt", utf8Server, spaceAndAcute, "sp ace-C3-A9.txt"},
        {"raw characters, UTF-8 server", "/pub/sp ace\u00e9.txt", utf8Server, spaceAndAcute, "sp ace-.txt"},
        {"a Latin-1 escape", "/caf%E9.txt", plainServer, "/caf\xe9.txt", "caf-E9.txt"},
        {"a lone percent sign", "/100%.txt", plainServer, "/100%.txt", "100-.txt"},
        {"a Latin-1 escape, UTF-8 server",
         "/caf%E9.txt",
         utf8Server,
         {},
         "",
         "The path is not valid UTF-8, which the server expects."},
        {"an escaped line break", "/a%0D%0ADELE%20/b", plainServer, {}, "", "Line break in an FTP command."},
        {"an escaped NUL", "/a%00b", plainServer, {}, "", "NUL character in an FTP command."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir folder;
        window.options.saveFolder = folder.path();
        window.downloadLog.clear();
        window.errorLog.clear();
        ScriptedFtpServer server(
            {.replies = {{"FEAT", c.feat}, {"OPTS", "200 UTF8 set to on"}, {"SIZE", "213 5"}}},
            sendData("hello"));
        const QString url = ftpUrl(server.port(), QString::fromUtf8(c.path));
        run({url});
        const Commands afterLogin = server.commands().mid(server.commands().indexOf("SYST") + 2);
        if (c.error) {
            EXPECT_EQ(window.errorLog,
                      QStringList{QStringLiteral("(ERROR) %1 URL: %2").arg(QLatin1String(c.error), url)});
            EXPECT_TRUE(folder.entries().isEmpty()) << folder.entries().join(' ').toStdString();
            // Not a byte of the refused path reached the server.
            EXPECT_EQ(afterLogin, Commands{"QUIT"});
            continue;
        }
        EXPECT_EQ(window.downloadLog, QStringList{QStringLiteral("(DOWNLOADED) URL: ") + url});
        EXPECT_TRUE(window.errorLog.isEmpty()) << window.errorLog.join('\n').toStdString();
        EXPECT_EQ(folder.entries(), QStringList{QString::fromUtf8(c.file)});
        EXPECT_EQ(folder.read(QString::fromUtf8(c.file)), "hello");
        EXPECT_EQ(afterLogin, (Commands{"SIZE " + c.sent, "PASV", "RETR " + c.sent, "QUIT"}));
    }
}

TEST_F(FtpDownloadTest, ContinuesAPartialFileWhereTheServerAllowsIt) {
    const struct {
        QByteArray restReply;
        QByteArray data;
        Commands transfer;
        int lastProgress;
    } cases[] = {
        {"350 Restarting at 1.",
         "lo",
         {"REST 1", "REST 0", "SIZE /a.txt", "PASV", "REST 3", "RETR /a.txt"},
         400},
        {"502 REST not implemented.",
         "hello",
         {"REST 1", "REST 0", "SIZE /a.txt", "PASV", "RETR /a.txt"},
         1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.restReply.toStdString());
        test::TempDir folder;
        window.options.saveFolder = folder.path();
        window.progress.clear();
        folder.write(QStringLiteral("a.txt.part"), "hel");
        ScriptedFtpServer server({.replies = {{"REST 1", c.restReply}, {"SIZE", "213 5"}}}, sendData(c.data));
        run({ftpUrl(server.port(), QStringLiteral("/a.txt"))});
        EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("a.txt")});
        EXPECT_EQ(folder.read(QStringLiteral("a.txt")), "hello");
        EXPECT_EQ(server.commands().mid(7), c.transfer + Commands{"QUIT"});
        ASSERT_FALSE(window.progress.isEmpty());
        EXPECT_EQ(window.progress.last(), c.lastProgress); // this transfer's share, from 0
    }
}

TEST_F(FtpDownloadTest, FailuresAreLoggedOnceAndKeepOnlyPartialData) {
    const test::ClosedPort closed;
    const quint16 closedPort = closed.port();
    const struct {
        const char* name;
        FtpScript script;
        QByteArray data;
        bool refused;
        const char* message;
        QStringList files;
    } cases[] = {
        {"refused connection", {}, {}, true, "Socket Error # 10061\r\nConnection refused.", {}},
        {"refused retrieval",
         {.replies = {{"RETR", "550 No such file."}}},
         {},
         false,
         "No such file.\r\n",
         {}},
        {"shorter than SIZE said",
         {.replies = {{"SIZE", "213 10"}}},
         "12345",
         false,
         "Connection Closed Gracefully.",
         {QStringLiteral("a.txt.part")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir folder;
        window.options.saveFolder = folder.path();
        window.errorLog.clear();
        ScriptedFtpServer server(c.script, sendData(c.data));
        const QString url = ftpUrl(c.refused ? closedPort : server.port(), QStringLiteral("/a.txt"));
        run({url});
        EXPECT_EQ(window.errorLog,
                  QStringList{QStringLiteral("(ERROR) %1 URL: %2").arg(QLatin1String(c.message), url)});
        EXPECT_TRUE(window.downloadLog.isEmpty());
        EXPECT_TRUE(window.errorBoxes.isEmpty());
        EXPECT_EQ(folder.entries(), c.files);
        EXPECT_EQ(state.Counters.CountErrors.load(), 1);
        EXPECT_EQ(state.Counters.CountDownloading.load(), 0);
    }
}

TEST_F(FtpDownloadTest, ShowsAnErrorBoxWithTheProxyLine) {
    // A proxy that refuses the CONNECT for the control connection.
    test::ScriptedServer proxy([](ScriptedConnection& c) {
        c.readHead();
        c.send("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
    });
    const QString proxyLine = QStringLiteral("127.0.0.1:%1:user:secret").arg(proxy.port());
    window.options.showErrors = true;
    window.proxyLines = {proxyLine};
    window.prepareProxies(ProxyType::Http);
    const QString url = QStringLiteral("ftp://127.0.0.1:2121/a.txt");
    run({url});
    EXPECT_EQ(
        window.errorLog,
        QStringList{QStringLiteral("(ERROR) HTTP/1.1 403 Forbidden URL: %1 Proxy: %2").arg(url, proxyLine)});
    EXPECT_EQ(window.errorBoxes,
              QStringList{QStringLiteral("Download Error: HTTP/1.1 403 Forbidden\r\rURL: %1\r\rProxy: %2")
                              .arg(url, proxyLine)});
    proxy.waitForScripts(1);
    const QByteArray head = proxy.received().at(0);
    EXPECT_EQ(test::requestLine(head), "CONNECT 127.0.0.1:2121 HTTP/1.1");
    EXPECT_EQ(test::headerValue(head, "Proxy-Authorization"), "Basic dXNlcjpzZWNyZXQ=");
    EXPECT_TRUE(dir.entries().isEmpty());
}

// STOP during a transfer: an error, never "(DOWNLOADED)", whether the server was sending (the
// progress handler aborts) or had gone silent (the idle check aborts).
TEST_F(FtpDownloadTest, StopCutsTheTransferAndReportsIt) {
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent server" : "sending server");
        test::TempDir folder;
        window.options.saveFolder = folder.path();
        window.errorLog.clear();
        state.StopRequested.clear();
        ScriptedFtpServer server(
            {.replies = {{"RETR", "150 Opening."}, {"ABOR", "426 Aborted.\r\n226 ABOR done."}}},
            [&](ScriptedConnection& data) {
                if (silent)
                    state.StopRequested.request();
                else
                    data.send(QByteArray(1000, 'x'));
                data.waitForClientClose(5000);
            });
        window.onProgress = [&] { state.StopRequested.request(); };
        const QString url = ftpUrl(server.port(), QStringLiteral("/a.zip"));
        run({url, ftpUrl(server.port(), QStringLiteral("/b.zip"))});
        EXPECT_EQ(window.errorLog, QStringList{QStringLiteral("(ERROR) Download stopped URL: ") + url});
        EXPECT_TRUE(window.downloadLog.isEmpty());
        EXPECT_TRUE(server.commands().contains("ABOR"));
        EXPECT_EQ(server.connectionCount(), 1); // the second URL was never started
        EXPECT_EQ(state.Counters.CountErrors.load(), 1);
        if (silent) {
            EXPECT_TRUE(folder.entries().isEmpty()); // nothing arrived, nothing is kept
        } else {
            EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("a.zip.part")});
            EXPECT_EQ(folder.read(QStringLiteral("a.zip.part")), QByteArray(1000, 'x'));
        }
    }
}

TEST_F(FtpDownloadTest, SkipsAnExistingFileEvenAnEmptyOneWithoutContactingTheServer) {
    for (const QByteArray& existing : {QByteArray("old"), QByteArray()}) {
        test::TempDir folder;
        window.options.saveFolder = folder.path();
        window.downloadLog.clear();
        ScriptedFtpServer server({}, sendData("new"));
        folder.write(QStringLiteral("a.txt"), existing);
        const QString url = ftpUrl(server.port(), QStringLiteral("/a.txt"));
        run({url});
        EXPECT_EQ(window.downloadLog, QStringList{QStringLiteral("(SKIPPED) URL: ") + url});
        EXPECT_EQ(server.connectionCount(), 0);
        EXPECT_EQ(folder.read(QStringLiteral("a.txt")), existing);
        EXPECT_EQ(state.Counters.CountFinished.load(), 1);
        EXPECT_EQ(state.Counters.CountDownloading.load(), 0);
    }
}

TEST_F(FtpDownloadTest, ContinuesWhatAKilledRunLeftInsteadOfSkippingIt) {
    // A killed run leaves its empty name reservation beside the partial file, which may hold bytes
    // or none yet (killed before the data arrived).
    for (const QByteArray& partial : {QByteArray("hel"), QByteArray()}) {
        SCOPED_TRACE(partial.toStdString());
        test::TempDir folder;
        window.options.saveFolder = folder.path();
        window.downloadLog.clear();
        folder.write(QStringLiteral("a.txt"), "");
        folder.write(QStringLiteral("a.txt.part"), partial);
        ScriptedFtpServer server({.replies = {{"REST 1", "350 Restarting at 1."}, {"SIZE", "213 5"}}},
                                 sendData(QByteArray("hello").mid(partial.size())));
        const QString url = ftpUrl(server.port(), QStringLiteral("/a.txt"));
        run({url});
        EXPECT_EQ(window.downloadLog, QStringList{QStringLiteral("(DOWNLOADED) URL: ") + url});
        EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("a.txt")});
        EXPECT_EQ(folder.read(QStringLiteral("a.txt")), "hello");
    }
}

} // namespace
} // namespace hl
