#include "tools/server_address.h"

#include <gtest/gtest.h>

#include "tools/failure.h"

namespace qv::cli {
namespace {

std::string ServerRefusal(const std::string& url) {
  try {
    return "accepted as " + CheckServer(url);
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Status(), ExitStatus::kLocal);
    return failure.Message();
  }
}

std::string ProxyRefusal(const std::string& proxy) {
  try {
    return "accepted as " + CheckProxy(proxy);
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Status(), ExitStatus::kLocal);
    return failure.Message();
  }
}

std::string UrlRefusal(const std::string& url) {
  try {
    return "accepted as " + CheckFileUrl(url);
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Status(), ExitStatus::kLocal);
    return failure.Message();
  }
}

TEST(Scheme, MayHaveAnyCase) {
  EXPECT_EQ(CheckServer("HTTP://Srv/Path"), "http://Srv:80/Path");
  EXPECT_EQ(CheckServer("hTTpS://srv"), "https://srv:443");
  EXPECT_EQ(CheckFileUrl("HTTPS://srv/A?B=C"), "https://srv:443/A?B=C");
  EXPECT_EQ(ServerRefusal("FTP://srv"), "server 'FTP://srv' does not begin with http:// or https://");
}

TEST(FileUrl, KeepsPathAndQuery) {
  EXPECT_EQ(CheckFileUrl("http://srv/a"), "http://srv:80/a");
  EXPECT_EQ(CheckFileUrl("https://srv/a%20b/c.txt?x=1&y=/z"), "https://srv:443/a%20b/c.txt?x=1&y=/z");
  EXPECT_EQ(CheckFileUrl("http://127.0.0.1:8080/?id=7"), "http://127.0.0.1:8080/?id=7");
}

TEST(FileUrl, ShapesThatTheClientCannotReadAreRefused) {
  EXPECT_EQ(UrlRefusal("srv/a"), "URL 'srv/a' does not begin with http:// or https://");
  EXPECT_EQ(UrlRefusal(""), "URL '' does not begin with http:// or https://");
  EXPECT_EQ(UrlRefusal("file:///etc/passwd"),
            "URL 'file:///etc/passwd' does not begin with http:// or https://");
  for (const char* url : {"http://srv", "http://srv/", "http://srv?x=1"})
    EXPECT_EQ(UrlRefusal(url), std::string("URL '") + url + "' names no file behind its host");
  EXPECT_EQ(UrlRefusal("http://srv/a#b"), "URL 'http://srv/a#b' must not hold '#'");
  EXPECT_EQ(UrlRefusal("http://srv/a?u=http://t/"), "URL 'http://srv/a?u=http://t/' holds a second '://'");
  EXPECT_EQ(UrlRefusal("http:///a"), "URL 'http:///a' has no host name");
  EXPECT_EQ(UrlRefusal("http://srv:0/a"),
            "URL 'http://srv:0/a' has no port between 1 and 65535 behind its ':'");
  EXPECT_EQ(UrlRefusal("http://u:p@srv/a"), "URL must not hold a user name; use --user");
  EXPECT_EQ(UrlRefusal("http://srv/a b"), "the URL holds a blank, '\\' or another character that no URL has");
  EXPECT_EQ(UrlRefusal("http://srv/a\r\nX: y"),
            "the URL holds a blank, '\\' or another character that no URL has");
}

TEST(FileUrl, OriginIsSchemeHostAndPort) {
  EXPECT_EQ(OriginOf("http://srv:80/a/b?c"), "http://srv:80");
  EXPECT_EQ(OriginOf("https://srv:443"), "https://srv:443");
}

TEST(ServerAddress, PortOfTheSchemeIsAdded) {
  EXPECT_EQ(CheckServer("http://srv"), "http://srv:80");
  EXPECT_EQ(CheckServer("https://srv"), "https://srv:443");
  EXPECT_EQ(CheckServer("https://srv/base"), "https://srv:443/base");
}

TEST(ServerAddress, GivenPortStays) {
  EXPECT_EQ(CheckServer("http://127.0.0.1:8080"), "http://127.0.0.1:8080");
  EXPECT_EQ(CheckServer("https://srv:65535/a/b"), "https://srv:65535/a/b");
}

TEST(ServerAddress, SlashesAtTheEndGo) {
  EXPECT_EQ(CheckServer("http://srv:1/"), "http://srv:1");
  EXPECT_EQ(CheckServer("http://srv:1/a//"), "http://srv:1/a");
}

TEST(ServerAddress, SchemeIsNeeded) {
  EXPECT_EQ(ServerRefusal("srv:8080"), "server 'srv:8080' does not begin with http:// or https://");
  EXPECT_EQ(ServerRefusal("ftp://srv"), "server 'ftp://srv' does not begin with http:// or https://");
  EXPECT_EQ(ServerRefusal(""), "server '' does not begin with http:// or https://");
}

TEST(ServerAddress, HostIsNeeded) {
  EXPECT_EQ(ServerRefusal("http://"), "server 'http://' has no host name");
  EXPECT_EQ(ServerRefusal("http:///a"), "server 'http:///a' has no host name");
  EXPECT_EQ(ServerRefusal("http://:80"), "server 'http://:80' has no host name");
}

TEST(ServerAddress, PortIsChecked) {
  for (const char* url :
       {"http://s:", "http://s:0", "http://s:65536", "http://s:8o", "http://s:1:2", "http://s:-1"})
    EXPECT_EQ(ServerRefusal(url),
              std::string("server '") + url + "' has no port between 1 and 65535 behind its ':'");
}

TEST(ServerAddress, UserInformationIsRefusedAndNotRepeated) {
  EXPECT_EQ(ServerRefusal("http://joe:secret@srv"), "server must not hold a user name; use --user");
}

TEST(ServerAddress, ShapesThatTheClientCannotReadAreRefused) {
  EXPECT_EQ(ServerRefusal("http://[::1]:80"),
            "server 'http://[::1]:80' is an IPv6 address, which the protocol's client cannot read; use a "
            "host name");
  EXPECT_EQ(ServerRefusal("http://s/a?x=1"), "server 'http://s/a?x=1' must not hold '?' or '#'");
  EXPECT_EQ(ServerRefusal("http://s?x"), "server 'http://s?x' must not hold '?' or '#'");
  EXPECT_EQ(ServerRefusal("http://s/http://t"), "server 'http://s/http://t' holds a second '://'");
}

TEST(ServerAddress, OddCharactersAreRefused) {
  for (const char* url : {"http://s r", "http://s\r\nX: y", "http://s\\x", "http://s\xC3\xA9"})
    EXPECT_EQ(ServerRefusal(url),
              "the server's URL holds a blank, '\\' or another character that no URL has");
}

TEST(ServerAddress, ProxyIsHostWithOrWithoutPort) {
  EXPECT_EQ(CheckProxy(""), "");
  EXPECT_EQ(CheckProxy("px"), "px");
  EXPECT_EQ(CheckProxy("px:3128"), "px:3128");
  EXPECT_EQ(ProxyRefusal("http://px"), "proxy 'http://px' is not of the form host or host:port");
  EXPECT_EQ(ProxyRefusal("px:0"), "proxy 'px:0' has no port between 1 and 65535 behind its ':'");
  EXPECT_EQ(ProxyRefusal("u:p@px"), "proxy must not hold a user name; use --user");
  EXPECT_EQ(ProxyRefusal("p x"), "the proxy holds a blank, '\\' or another character that no host has");
}

}  // namespace
}  // namespace qv::cli
