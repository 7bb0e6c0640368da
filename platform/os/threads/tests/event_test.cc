/*
 * Checks two separate things: how an event is signalled, waited on and reset, and which
 * environment variables decide the user's language and code set. The event tests each make their
 * own event. The locale test runs a table of environments, setting all four variables anew for
 * each row.
 */
#include "platform/os/threads/event.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/os/codepages/user_locale.h"
#include "testing/scoped_env.h"

namespace {

using platform::os::Event;
using platform::os::WaitResult;

// Two waits in a row succeed after one set(), which shows that a wait does not use up the signal.
TEST(EventTest, ManualResetStaysSignalledUntilReset) {
  auto event = Event::create_manual_reset(false);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->wait(10), WaitResult::kTimedOut);
  event->set();
  EXPECT_EQ(event->wait(0), WaitResult::kAcquired);
  EXPECT_EQ(event->wait(0), WaitResult::kAcquired);
  event->reset();
  EXPECT_EQ(event->wait(0), WaitResult::kTimedOut);
}

// The set() may come before or after the thread begins to wait; both orders must end in kAcquired,
// as the signal stays. Starting from kFailed shows that the wait's result was stored, and join()
// makes reading it free of a race.
TEST(EventTest, SetReleasesAThreadWaitingWithoutLimit) {
  auto event = Event::create_manual_reset(false);
  WaitResult seen = WaitResult::kFailed;
  std::thread waiter([&] { seen = event->wait(platform::os::kWaitForever); });
  event->set();
  waiter.join();
  EXPECT_EQ(seen, WaitResult::kAcquired);
}

TEST(EventTest, CreationFailsAtItsFaultPoint) {
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "event_create");
  EXPECT_EQ(Event::create_manual_reset(true), nullptr);
}

// The language skips LC_CTYPE and the code set skips LC_MESSAGES: with LC_CTYPE "xx_XX.SJIS" and
// LANG "C" the language is empty, yet the code set is SJIS. An empty LC_ALL counts as not set, so
// "en_US" in LC_MESSAGES then gives "en".
TEST(UserLocaleTest, LanguageAndCodeSetComeFromTheFirstSetVariable) {
  struct Case {
    const char* all;
    const char* messages;
    const char* ctype;
    const char* lang;
    const char* language;
    const char* code_set;
  };
  // C.UTF-8 is installed on every Debian system; the ja_JP and xx_XX
  // locales are not installed here, so their names give the code set.
  for (const Case& c : {Case{nullptr, nullptr, nullptr, "ja_JP.UTF-8", "ja", "UTF-8"},
                        Case{"", "en_US", nullptr, "ja_JP", "en", "UTF-8"},
                        Case{"ja@x", "en_US", nullptr, nullptr, "ja", "UTF-8"},
                        Case{nullptr, nullptr, nullptr, "C.UTF-8", "", "UTF-8"},
                        Case{nullptr, nullptr, nullptr, "POSIX", "", "UTF-8"},
                        Case{nullptr, nullptr, nullptr, nullptr, "", "UTF-8"},
                        Case{nullptr, nullptr, "xx_XX.SJIS", "C", "", "SJIS"},
                        Case{"xx_XX.EUC-JP@x", nullptr, nullptr, "xx_XX.SJIS", "xx", "EUC-JP"}}) {
    testing_support::ScopedEnv all("LC_ALL", c.all);
    testing_support::ScopedEnv messages("LC_MESSAGES", c.messages);
    testing_support::ScopedEnv ctype("LC_CTYPE", c.ctype);
    testing_support::ScopedEnv lang("LANG", c.lang);
    // The LANG value in the message helps to tell which row failed.
    EXPECT_EQ(platform::os::user_language(), c.language) << (c.lang ? c.lang : "-");
    EXPECT_EQ(platform::os::user_code_set(), c.code_set) << (c.lang ? c.lang : "-");
  }
}

}  // namespace
