// Addresses of servers, files and proxies as users write them.
#include "tools/input/server_address.h"

#include "tests/tools/refusal.h"

namespace qv::cli {
namespace {

using Check = std::string (*)(const std::string&);

struct Row {
  const char* given;
  const char* result;  // or the message
};

void ExpectAccepted(Check check, const std::vector<Row>& rows) {
  for (const Row& row : rows) EXPECT_EQ(check(row.given), row.result);
}

void ExpectRefused(Check check, const std::vector<Row>& rows) {
  for (const Row& row : rows) EXPECT_EQ(testing::RefusalOf([&] { check(row.given); }), row.result);
}

// Each address is rejected with this reason, after its own text.
void ExpectRefused(Check check, const std::string& what, const std::vector<std::string>& urls,
                   const std::string& reason) {
  for (const std::string& url : urls)
    EXPECT_EQ(testing::RefusalOf([&] { check(url); }),
              std::string(what).append(" '").append(url).append("' ").append(reason));
}

constexpr char kNoScheme[] = "does not begin with http:// or https://";
constexpr char kNoPort[] = "has no port between 1 and 65535 after its ':'";

TEST(CheckServer, AddsThePortAndRemovesTheLastSlash) {
  ExpectAccepted(CheckServer, {{"http://srv", "http://srv:80"},
                               {"https://srv", "https://srv:443"},
                               {"https://srv/base", "https://srv:443/base"},
                               {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
                               {"https://srv:65535/a/b", "https://srv:65535/a/b"},
                               {"http://srv:1/", "http://srv:1"},
                               {"http://srv:1/a//", "http://srv:1/a"},
                               {"HTTP://Srv/Path", "http://Srv:80/Path"},
                               {"hTTpS://srv", "https://srv:443"}});
}

TEST(CheckServer, RejectsWhatTheLibraryCannotRead) {
  ExpectRefused(CheckServer, "server", {"srv:8080", "ftp://srv", "", "FTP://srv"}, kNoScheme);
  ExpectRefused(CheckServer, "server", {"http://", "http:///a", "http://:80"}, "has no host name");
  ExpectRefused(CheckServer, "server",
                {"http://s:", "http://s:0", "http://s:65536", "http://s:8o", "http://s:1:2", "http://s:-1"},
                kNoPort);
  ExpectRefused(CheckServer, "server", {"http://s/a?x=1", "http://s?x"}, "must not hold '?' or '#'");
  ExpectRefused(CheckServer, "server", {"http://s/http://t"}, "holds a second '://'");
  ExpectRefused(CheckServer, "server", {"http://[::1]:80"},
                "is an IPv6 address, which the protocol's client cannot read; use a host name");
}

TEST(CheckServer, DoesNotRepeatUserNamesAndOddCharacters) {
  const char odd[] = "the server's URL holds a blank, '\\' or another character that no URL has";
  ExpectRefused(CheckServer, {{"http://joe:secret@srv", "server must not hold a user name; use --user"},
                              {"http://s r", odd},
                              {"http://s\r\nX: y", odd},
                              {"http://s\\x", odd},
                              {"http://s\xC3\xA9", odd}});
}

TEST(CheckFileUrl, KeepsPathAndQuery) {
  ExpectAccepted(CheckFileUrl, {{"http://srv/a", "http://srv:80/a"},
                                {"https://srv/a%20b/c.txt?x=1&y=/z", "https://srv:443/a%20b/c.txt?x=1&y=/z"},
                                {"http://127.0.0.1:8080/?id=7", "http://127.0.0.1:8080/?id=7"},
                                {"HTTPS://srv/A?B=C", "https://srv:443/A?B=C"}});
  ExpectAccepted(OriginOf,
                 {{"http://srv:80/a/b?c", "http://srv:80"}, {"https://srv:443", "https://srv:443"}});
}

TEST(CheckFileUrl, RejectsWhatTheLibraryCannotRead) {
  ExpectRefused(CheckFileUrl, "URL", {"srv/a", "", "file:///etc/passwd"}, kNoScheme);
  ExpectRefused(CheckFileUrl, "URL", {"http://srv", "http://srv/", "http://srv?x=1"},
                "names no file after its host");
  ExpectRefused(CheckFileUrl, "URL", {"http://srv/a#b"}, "must not hold '#'");
  ExpectRefused(CheckFileUrl, "URL", {"http://srv/a?u=http://t/"}, "holds a second '://'");
  ExpectRefused(CheckFileUrl, "URL", {"http:///a"}, "has no host name");
  ExpectRefused(CheckFileUrl, "URL", {"http://srv:0/a"}, kNoPort);
  const char odd[] = "the URL holds a blank, '\\' or another character that no URL has";
  ExpectRefused(CheckFileUrl, {{"http://u:p@srv/a", "URL must not hold a user name; use --user"},
                               {"http://srv/a b", odd},
                               {"http://srv/a\r\nX: y", odd}});
}

TEST(CheckProxy, TakesAHostWithOrWithoutAPort) {
  ExpectAccepted(CheckProxy, {{"", ""}, {"px", "px"}, {"px:3128", "px:3128"}});
  ExpectRefused(CheckProxy, "proxy", {"http://px"}, "is not of the form host or host:port");
  ExpectRefused(CheckProxy, "proxy", {"px:0"}, kNoPort);
  ExpectRefused(CheckProxy, {{"u:p@px", "proxy must not hold a user name; use --user"},
                             {"p x", "the proxy holds a blank, '\\' or another character that no host has"}});
}

}  // namespace
}  // namespace qv::cli
