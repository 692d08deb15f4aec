#include "engine/ftpurl.h"

#include <gtest/gtest.h>

namespace hl {
namespace {

TEST(FtpUrl, TakesHostPortAndPathFromTheAuthority) {
    const struct {
        const char* url;
        const char* host;
        quint16 port;
        const char* path;
    } cases[] = {
        {"ftp://files.example.net/pub/file.zip", "files.example.net", 21, "/pub/file.zip"},
        {"ftp://user:secret@files.example.net:2121/a.txt", "files.example.net", 2121, "/a.txt"},
        {"ftp://files.example.net:abc/a.txt", "files.example.net", 21, "/a.txt"},
        {"ftp://files.example.net:70000/a.txt", "files.example.net", 21, "/a.txt"},
        {"ftp://files.example.net:/a.txt", "files.example.net", 21, "/a.txt"},
        {"ftp://ftp/pub/a.txt", "ftp", 21, "/pub/a.txt"},
        {"FTP://Host/Dir/My%20File.ZIP?x=1", "Host", 21, "/Dir/My%20File.ZIP?x=1"},
        {"ftp://p@ss@host:21/f", "host", 21, "/f"},
        {"ftp://[::1]:2121/f", "::1", 2121, "/f"},
        {"ftp://host", "host", 21, "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const FtpUrlTarget target = ParseFtpURL(QString::fromLatin1(c.url));
        EXPECT_EQ(target.host, QLatin1String(c.host));
        EXPECT_EQ(target.port, c.port);
        EXPECT_EQ(target.path, QLatin1String(c.path));
    }
}

TEST(FtpUrl, PathBytesDecodeEscapesAndTakeRawCharactersAsUtf8) {
    const std::pair<const char*, QByteArray> cases[] = {
        {"/pub/sp%20ace.txt", "/pub/sp ace.txt"},
        {"/pub/sp ace.txt", "/pub/sp ace.txt"},
        {"/caf%C3%A9.bin", "/caf\xc3\xa9.bin"},
        {"/caf\u00e9.bin", "/caf\xc3\xa9.bin"},
        {"/caf%e9.bin", "/caf\xe9.bin"}, // one byte, whatever it means to the server
        {"/100%", "/100%"},
        {"/a%2", "/a%2"},
        {"/a%zz%4", "/a%zz%4"},
        {"/a%%41", "/a%A"},
        {"/a%2Fb?x=%3F", "/a/b?x=?"},
        {"/%0D%0ADELE%20/b", "/\r\nDELE /b"},
        {"/nul%00", QByteArray("/nul\0", 5)},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(FtpPathBytes(QString::fromUtf8(path)), expected) << path;
}

} // namespace
} // namespace hl
