#include "protocols/socketerror.h"
#include "protocols/sslexceptions.h"
#include "protocols/ssliohandlersocketopenssl.h"
#include "support/scriptedserver.h"

#include <chrono>
#include <gtest/gtest.h>

namespace hl {
namespace {

using test::ScriptedConnection;
using test::ScriptedServer;

const TIdSSLVersions kProgramVersions{TIdSSLVersion::sslvSSLv23, TIdSSLVersion::sslvTLSv1,
                                      TIdSSLVersion::sslvTLSv1_1, TIdSSLVersion::sslvTLSv1_2};

void prepareHttps(TIdSSLIOHandlerSocketOpenSSL& io, const ScriptedServer& server, int readTimeoutMs = 2000) {
    io.SSLOptions.SetSSLVersions(kProgramVersions);
    io.Host = QStringLiteral("127.0.0.1");
    io.Port = server.port();
    io.ReadTimeout = readTimeoutMs;
    io.URIToCheck = QStringLiteral("https://localhost/file.zip");
    io.SetPassThrough(false);
}

// A transport as an http download leaves it: in pass-through.
void openPassThrough(TIdSSLIOHandlerSocketOpenSSL& io, const ScriptedServer& server) {
    io.Host = QStringLiteral("127.0.0.1");
    io.Port = server.port();
    io.ReadTimeout = 2000;
    io.Open();
}

// The ClientHello's first record, so that a script answers only once the client has spoken.
void readClientHello(ScriptedConnection& c) {
    const QByteArray header = c.readExact(5);
    if (header.size() == 5)
        c.readExact((static_cast<quint8>(header[3]) << 8) | static_cast<quint8>(header[4]));
}

// A ServerHello that picks SSL 3.0, which this client refuses.
QByteArray ssl3ServerHello() {
    QByteArray hello = QByteArray::fromHex("0300") + QByteArray(32, '\x11') + QByteArray::fromHex("00002f00");
    QByteArray handshake = QByteArray::fromHex("020000") + char(hello.size()) + hello;
    return QByteArray::fromHex("16030000") + char(handshake.size()) + handshake;
}

struct HandshakeFailure {
    const char* name;
    ScriptedServer::Script script;
    QString message;
};

void PrintTo(const HandshakeFailure& c, std::ostream* os) {
    *os << c.name;
}

class FailedHandshake : public testing::TestWithParam<HandshakeFailure> {};

TEST_P(FailedHandshake, ReportsTheFailureAndLeavesTheConnectionClosed) {
    ScriptedServer server(GetParam().script);
    TIdSSLIOHandlerSocketOpenSSL io;
    prepareHttps(io, server);
    try {
        io.Open();
        FAIL() << "handshake succeeded";
    } catch (const EIdException& e) {
        EXPECT_EQ(e.message(), GetParam().message) << e.what();
    }
    EXPECT_FALSE(io.Connected());
}

INSTANTIATE_TEST_SUITE_P(
    Peers, FailedHandshake,
    testing::Values(
        HandshakeFailure{
            "PeerClosesDuringHandshake", [](ScriptedConnection& c) { readClientHello(c); },
            QStringLiteral("Error connecting with SSL.\r\nEOF was observed that violates the protocol")},
        HandshakeFailure{
            "PeerClosesBeforeTheClientHello", [](ScriptedConnection&) {},
            QStringLiteral("Error connecting with SSL.\r\nEOF was observed that violates the protocol")},
        HandshakeFailure{"PeerResets",
                         [](ScriptedConnection& c) {
                             readClientHello(c);
                             c.reset();
                         },
                         socketErrorMessage(WSAECONNRESET)},
        HandshakeFailure{
            "PlainHttpServer",
            [](ScriptedConnection& c) {
                readClientHello(c);
                c.send("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
            },
            QStringLiteral(
                "Error connecting with SSL.\r\nerror:0A00010B:SSL routines::wrong version number")},
        HandshakeFailure{
            "ServerChoosesSSL3",
            [](ScriptedConnection& c) {
                readClientHello(c);
                c.send(ssl3ServerHello());
                c.waitForClientClose(2000);
            },
            QStringLiteral(
                "Error connecting with SSL.\r\nerror:0A000102:SSL routines::unsupported protocol")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SSLIOHandlerSocketOpenSSL, HandshakeWaitsNoLongerThanTheReadTimeout) {
    ScriptedServer server([](ScriptedConnection& c) { c.waitForClientClose(5000); });
    TIdSSLIOHandlerSocketOpenSSL io;
    prepareHttps(io, server, 200);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(io.Open(), EIdReadTimeout);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(io.Connected());
}

TEST(SSLIOHandlerSocketOpenSSL, RejectedCipherListFailsBeforeConnecting) {
    ScriptedServer server([](ScriptedConnection&) {});
    TIdSSLIOHandlerSocketOpenSSL io;
    prepareHttps(io, server);
    io.SSLOptions.CipherList = QStringLiteral("NO-SUCH-CIPHER");
    EXPECT_THROW(io.Open(), EIdOSSLSettingCipherError);
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST(SSLIOHandlerSocketOpenSSL, PassThroughMovesBytesUnchanged) {
    ScriptedServer server([](ScriptedConnection& c) {
        if (c.readLine() == "ping\r\n") c.send("pong\r\n");
    });
    TIdSSLIOHandlerSocketOpenSSL io;
    EXPECT_TRUE(io.PassThrough());
    openPassThrough(io, server);
    io.Write("ping\r\n");
    EXPECT_EQ(io.ReadLn(), "pong");
    server.waitIdle();
    EXPECT_EQ(server.received().at(0), "ping\r\n");
}

TEST(SSLIOHandlerSocketOpenSSL, ServerNameIsTheHostOfTheTargetURL) {
    TIdSSLIOHandlerSocketOpenSSL io;
    io.Host = QStringLiteral("target.example");
    EXPECT_EQ(io.serverName(), "target.example"); // no URL to check: the host connected to
    io.URIToCheck = QStringLiteral("https://user:pass@Files.Example:8443/a/b.zip?x=1#top");
    EXPECT_EQ(io.serverName(), "Files.Example");
    io.URIToCheck = QStringLiteral("https://10.0.0.1:8443/f");
    EXPECT_EQ(io.serverName(), "10.0.0.1"); // an address literal is sent as it is
}

} // namespace
} // namespace hl
