// Addresses of servers, files and proxies as users write them.
#include "face/session/address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "face/session/refusal.h"

namespace scriptwells {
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
  for (const Row& row : rows)
    EXPECT_EQ(test::RefusalOf(Phase::kAddress, [&] { check(row.given); }), row.result);
}

// Each address is rejected with this reason, after its own text.
void ExpectRefused(Check check, const std::string& what, const std::vector<std::string>& urls,
                   const std::string& reason) {
  for (const std::string& url : urls)
    EXPECT_EQ(test::RefusalOf(Phase::kAddress, [&] { check(url); }),
              std::string(what).append(" '").append(url).append("' ").append(reason));
}

constexpr char kNoScheme[] = "does not begin with http:// or https://";
constexpr char kNoPort[] = "has no port between 1 and 65535 after its ':'";

TEST(CheckedServer, AddsThePortAndRemovesTheLastSlash) {
  ExpectAccepted(CheckedServer, {{"http://srv", "http://srv:80"},
                                 {"https://srv", "https://srv:443"},
                                 {"https://srv/base", "https://srv:443/base"},
                                 {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
                                 {"https://srv:65535/a/b", "https://srv:65535/a/b"},
                                 {"http://srv:1/", "http://srv:1"},
                                 {"http://srv:1/a//", "http://srv:1/a"},
                                 {"HTTP://Srv/Path", "http://Srv:80/Path"},
                                 {"hTTpS://srv", "https://srv:443"}});
}

TEST(CheckedServer, RejectsWhatTheLibraryCannotRead) {
  ExpectRefused(CheckedServer, "server", {"srv:8080", "ftp://srv", "", "FTP://srv"}, kNoScheme);
  ExpectRefused(CheckedServer, "server", {"http://", "http:///a", "http://:80"}, "has no host name");
  ExpectRefused(CheckedServer, "server",
                {"http://s:", "http://s:0", "http://s:65536", "http://s:8o", "http://s:1:2", "http://s:-1"},
                kNoPort);
  ExpectRefused(CheckedServer, "server", {"http://s/a?x=1", "http://s?x"}, "must not hold '?' or '#'");
  ExpectRefused(CheckedServer, "server", {"http://s/http://t"}, "holds a second '://'");
  ExpectRefused(CheckedServer, "server", {"http://[::1]:80"},
                "is an IPv6 address, which the protocol's client cannot read; use a host name");
}

TEST(CheckedServer, DoesNotRepeatUserNamesAndOddCharacters) {
  const char odd[] = "the server's URL holds a blank, '\\' or another character that no URL has";
  ExpectRefused(CheckedServer, {{"http://joe:secret@srv",
                                 "server must not hold a user name; credentials are given beside it"},
                                {"http://s r", odd},
                                {"http://s\r\nX: y", odd},
                                {"http://s\\x", odd},
                                {"http://s\xC3\xA9", odd}});
}

TEST(CheckedFileUrl, KeepsPathAndQuery) {
  ExpectAccepted(CheckedFileUrl,
                 {{"http://srv/a", "http://srv:80/a"},
                  {"https://srv/a%20b/c.txt?x=1&y=/z", "https://srv:443/a%20b/c.txt?x=1&y=/z"},
                  {"http://127.0.0.1:8080/?id=7", "http://127.0.0.1:8080/?id=7"},
                  {"HTTPS://srv/A?B=C", "https://srv:443/A?B=C"}});
}

TEST(CheckedFileUrl, RejectsWhatTheLibraryCannotRead) {
  ExpectRefused(CheckedFileUrl, "URL", {"srv/a", "", "file:///etc/passwd"}, kNoScheme);
  ExpectRefused(CheckedFileUrl, "URL", {"http://srv", "http://srv/", "http://srv?x=1"},
                "names no file after its host");
  ExpectRefused(CheckedFileUrl, "URL", {"http://srv/a#b"}, "must not hold '#'");
  ExpectRefused(CheckedFileUrl, "URL", {"http://srv/a?u=http://t/"}, "holds a second '://'");
  ExpectRefused(CheckedFileUrl, "URL", {"http:///a"}, "has no host name");
  ExpectRefused(CheckedFileUrl, "URL", {"http://srv:0/a"}, kNoPort);
  const char odd[] = "the URL holds a blank, '\\' or another character that no URL has";
  ExpectRefused(CheckedFileUrl,
                {{"http://u:p@srv/a", "URL must not hold a user name; credentials are given beside it"},
                 {"http://srv/a b", odd},
                 {"http://srv/a\r\nX: y", odd}});
}

TEST(CheckedProxy, TakesAHostWithOrWithoutAPort) {
  ExpectAccepted(CheckedProxy, {{"", ""}, {"px", "px"}, {"px:3128", "px:3128"}});
  ExpectRefused(CheckedProxy, "proxy", {"http://px"}, "is not of the form host or host:port");
  ExpectRefused(CheckedProxy, "proxy", {"px:0"}, kNoPort);
  ExpectRefused(CheckedProxy,
                {{"u:p@px", "proxy must not hold a user name; credentials are given beside it"},
                 {"p x", "the proxy holds a blank, '\\' or another character that no host has"}});
}

}  // namespace
}  // namespace scriptwells
