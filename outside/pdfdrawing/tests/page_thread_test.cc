// The page thread on its own: steps drawn in the order they were added,
// page after page; pages of few steps handed over together; settle returns
// once all is drawn; a failure reaches the
// caller once while the steps after it are still drawn; the end draws what
// was gathered and never handed over.
#include "outside/pdfdrawing/page_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <string>
#include <vector>

namespace {

using meta2pdf::PageStep;
using meta2pdf::PageThread;

// Steps named by their UTF-8, kept in the order drawn; a step named
// "fail" fails with -3.
struct Drawn {
  std::vector<std::string> names;  // touched by the page thread only until settle
  PageThread pages{[this](const PageStep& step) {
    names.push_back(step.kind == PageStep::Kind::kEndPage ? "end" : step.utf8);
    return step.utf8 == "fail" ? -3 : 0;
  }};
  void text(const std::string& name) { pages.add(PageStep::Kind::kText).utf8 = name; }
  void end() {
    pages.add(PageStep::Kind::kEndPage).utf8.clear();
    pages.hand_over();
  }
};

TEST(PageThread, StepsAreDrawnInTheirOrderPageAfterPage) {
  Drawn drawn;
  std::vector<std::string> expected;
  for (int page = 0; page < 50; ++page) {
    for (int i = 0; i < 20; ++i) {
      const std::string name = std::to_string(page) + "." + std::to_string(i);
      drawn.text(name);
      expected.push_back(name);
    }
    drawn.end();
    expected.push_back("end");
  }
  drawn.pages.settle();
  EXPECT_EQ(drawn.names, expected);
  EXPECT_EQ(drawn.pages.take_failure(), 0);
}

TEST(PageThread, AFailureReachesTheNextCallOnceAndTheStepsAfterItAreDrawn) {
  Drawn drawn;
  drawn.text("a");
  drawn.text("fail");
  drawn.text("b");
  drawn.end();
  drawn.pages.settle();
  EXPECT_EQ(drawn.pages.take_failure(), -3);
  EXPECT_EQ(drawn.pages.take_failure(), 0);
  EXPECT_EQ(drawn.names, (std::vector<std::string>{"a", "fail", "b", "end"}));
}

TEST(PageThread, SettleHandsOverWhatIsGathered) {
  Drawn drawn;
  drawn.text("half a page");
  drawn.pages.settle();
  EXPECT_EQ(drawn.names, std::vector<std::string>{"half a page"});
  // The steps' storage is taken again for the next ones.
  drawn.text("more");
  drawn.end();
  drawn.pages.settle();
  EXPECT_EQ(drawn.names, (std::vector<std::string>{"half a page", "more", "end"}));
}

TEST(PageThread, PagesOfFewStepsAreHandedOverTogether) {
  std::vector<std::string> names;
  std::promise<void> long_page_drawn;
  PageThread pages([&](const PageStep& step) {
    names.push_back(step.kind == PageStep::Kind::kEndPage ? "end" : step.utf8);
    if (step.utf8 == "last of the long page") long_page_drawn.set_value();
    return 0;
  });
  // Two short pages stay with the caller: nothing reaches the thread.
  for (int page = 0; page < 2; ++page) {
    pages.add(PageStep::Kind::kText).utf8 = "short";
    pages.add(PageStep::Kind::kEndPage).utf8.clear();
    pages.page_ended();
  }
  EXPECT_TRUE(names.empty());
  // A long page's end hands it over with the short ones before it.
  for (int i = 0; i < 99; ++i) pages.add(PageStep::Kind::kText).utf8 = "long";
  pages.add(PageStep::Kind::kText).utf8 = "last of the long page";
  pages.add(PageStep::Kind::kEndPage).utf8.clear();
  pages.page_ended();
  long_page_drawn.get_future().wait();
  pages.settle();
  ASSERT_EQ(names.size(), 4u + 101u);
  EXPECT_EQ(names[0], "short");
  EXPECT_EQ(names[3], "end");
  EXPECT_EQ(names.back(), "end");
}

std::atomic<int> signals_taken{0};
std::atomic<pthread_t> signal_taker{};

// A signal for the process while the page thread runs and the program's
// thread holds it back waits for the program's thread: the page thread
// never takes it.
TEST(PageThread, TakesNoneOfTheProcesssSignals) {
  struct sigaction taken {}, before {};
  taken.sa_handler = [](int) {
    signal_taker = pthread_self();
    ++signals_taken;
  };
  sigaction(SIGUSR2, &taken, &before);
  {
    Drawn drawn;
    drawn.text("drawn while the signal waits");
    drawn.end();
    sigset_t usr2, held;
    sigemptyset(&usr2);
    sigaddset(&usr2, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &usr2, &held);
    kill(getpid(), SIGUSR2);
    sigset_t pending;
    sigpending(&pending);
    EXPECT_TRUE(sigismember(&pending, SIGUSR2));
    EXPECT_EQ(signals_taken, 0);
    drawn.pages.settle();
    EXPECT_EQ(signals_taken, 0);
    pthread_sigmask(SIG_SETMASK, &held, nullptr);
  }
  EXPECT_EQ(signals_taken, 1);
  EXPECT_TRUE(pthread_equal(signal_taker, pthread_self()));
  sigaction(SIGUSR2, &before, nullptr);
}

TEST(PageThread, TheEndDrawsWhatWasNeverHandedOver) {
  std::vector<std::string> names;
  {
    PageThread pages([&names](const PageStep& step) {
      names.push_back(step.utf8);
      return 0;
    });
    pages.add(PageStep::Kind::kText).utf8 = "handed over";
    pages.hand_over();
    pages.add(PageStep::Kind::kText).utf8 = "gathered";
  }
  EXPECT_EQ(names, (std::vector<std::string>{"handed over", "gathered"}));
}

}  // namespace
