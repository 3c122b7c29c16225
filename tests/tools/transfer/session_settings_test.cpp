// What is checked of a session's options before anything is sent.
#include "tools/transfer/session_settings.h"

#include <gtest/gtest.h>

#include "fixtures/environment.h"
#include "fixtures/temporary_directory.h"
#include "tests/tools/refusal.h"

namespace qv::cli {
namespace {

using testing::RefusalOf;

class SessionSettingsTest : public ::testing::Test {
 protected:
  SessionSettingsTest() {
    options_.server = "http://srv:8080";
    options_.user = "joe";
  }
  std::string Refusal() const {
    return RefusalOf([&] { CheckSettings(SettingsOf(options_)); });
  }
  std::string RefusedPassword(const std::string& content) {
    options_.passwordFile = folder_.Write("password", content);
    return RefusalOf([&] {
      SessionSettings settings = SettingsOf(options_);
      TakePassword(options_, settings);
    });
  }

  SessionOptions options_;
  TemporaryDirectory folder_;
  EnvironmentVariable variable_{"SCRIPTWELLS_PASSWORD", nullptr};
};

TEST_F(SessionSettingsTest, ValuesThatAConnectionStringCannotHoldAreRejected) {
  const std::string separator = "the user name holds ';' or '=', which a connection string cannot carry";
  const std::pair<std::string, std::string> rows[] = {
      {"a;b", separator},
      {"a=b", separator},
      {"=a", separator},
      {"a\nb", "the user name holds a control character"},
      {std::string("a\0b", 3), "the user name holds a control character"},
      {"a\xFF", "the user name is not valid UTF-8"},
      {"", "accepted"},
      {"J\xC3\xB6rg & <Co> \"x\"", "accepted"}};
  for (const auto& [value, message] : rows) {
    options_.user = value;
    EXPECT_EQ(Refusal(), message);
  }
}

TEST_F(SessionSettingsTest, AddressesAreCheckedInTheWordsOfTheCommandLine) {
  const std::pair<const char*, const char*> rows[] = {
      {"srv:8080", "server 'srv:8080' does not begin with http:// or https://"},
      {"http://joe:secret@srv", "server must not hold a user name; use --user"},
      {"http://srv/a?x=1", "server 'http://srv/a?x=1' must not hold '?' or '#'"}};
  for (const auto& [server, message] : rows) {
    options_.server = server;
    EXPECT_EQ(Refusal(), message);
  }
  options_.server = "https://srv/base/";
  options_.proxy = "u:p@px";
  EXPECT_EQ(Refusal(), "proxy must not hold a user name; use --user");
  options_.proxy = "px:3128";
  EXPECT_EQ(Refusal(), "accepted");
  options_.usid = "a b";
  EXPECT_EQ(Refusal(), "the session's id holds a character that no header carries");
}

TEST_F(SessionSettingsTest, BadPasswordIsNotRepeated) {
  EXPECT_EQ(RefusedPassword("my;secret\n"),
            "the password holds ';' or '=', which a connection string cannot carry");
  EXPECT_EQ(RefusedPassword("secret\n"), "accepted");
  options_.usid = "u1";
  EXPECT_EQ(RefusedPassword("my;secret\n"), "accepted");  // it is not read
}

TEST_F(SessionSettingsTest, PasswordIsNotReadIfAnotherOptionIsWrong) {
  options_.passwordFile = "/nonexistent/pw";
  options_.proxy = "http://px";
  EXPECT_EQ(RefusalOf([&] {
              SessionSettings settings = SettingsOf(options_);
              TakePassword(options_, settings);
            }),
            "proxy 'http://px' is not of the form host or host:port");
}

TEST_F(SessionSettingsTest, TimesAreInMilliseconds) {
  options_.timeoutSeconds = 1.5;
  options_.connectTimeoutSeconds = 0;
  options_.maxTimeSeconds = 0.0001;
  const SessionSettings settings = SettingsOf(options_);
  EXPECT_EQ(settings.options.silenceTimeout.count(), 1500);
  EXPECT_EQ(settings.options.connectTimeout.count(), 0);
  EXPECT_EQ(settings.options.totalTimeout.count(), 1);
}

}  // namespace
}  // namespace qv::cli
