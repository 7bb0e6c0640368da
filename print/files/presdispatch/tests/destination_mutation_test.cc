// A mutation run over what destinations answer: random results, detail
// codes, statuses, error bytes and lengths from the QOLN driver, the queue
// driver and the VQM bridge, played through the driver and presdispatch.
// Each statement runs in a child process: it must end normally or end the
// run through the runtime, never fault or touch memory it does not own
// (the sanitizers watch).
#include <random>

#include "print/files/presdispatch/tests/destination_fixture.h"

namespace {

using namespace destination_testing;
using namespace spool_testing;

class DestinationMutationTest : public PlayedTest {
 protected:
  std::mt19937 random_{20261218};
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  std::string characters(size_t count) {
    static const char kAlphabet[] = "0123456789ABCDEFG9 \x01\xFF";
    std::string text;
    for (size_t i = 0; i < count; ++i) text += kAlphabet[pick(0, sizeof kAlphabet - 2)];
    for (char& c : text) c = c == ' ' ? '_' : c;
    return text;
  }
  std::string status() {
    static const char* kKnown[] = {"00", "04", "10", "30", "90", "99", "9G", "FF", "0A"};
    return pick(0, 3) == 0 ? characters(2) : kKnown[pick(0, 8)];
  }
  // An answer of the routine-table destinations.
  std::string routine_answer() {
    static const int kResults[] = {0, 0, 0, -1, -2, 7};
    return "rc=" + std::to_string(kResults[pick(0, 5)]) + " detail=" + characters(4) + " status=" + status() +
           " err=" + std::to_string(pick(0, 3) == 0 ? pick(0, 255) : 0) + " data=" + characters(pick(0, 40)) +
           " len=" + std::to_string(pick(0, 3) == 0 ? pick(0, 100000) : pick(0, 300)) + " item5=" + characters(1);
  }

  // Plays OPEN, WRITE, READ and CLOSE of `file` in a child; the exit code.
  int play(SpoolFile& file) {
    return exit_code_in_child(pcb_, [&] {
      if (open({&file}) != 0 || !(file.block()->state_flags & FCB_OPEN)) return 0;
      file.block()->record_length = static_cast<uint32_t>(pick(0, 256));
      write(file);
      read(file);
      close({&file});
      return 0;
    });
  }
};

TEST_F(DestinationMutationTest, RandomAnswersNeverFault) {
  StandIn qoln("destinations", "qolndriver");
  StandIn queue("destinations", "queuedriver");
  for (int round = 0; round < 60; ++round) {
    bool queue_file = round % 2 == 1;
    SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, queue_file ? "Q,ZUB" : "Q", 1);
    file.destination(queue_file ? "ZUB" : "APL");
    qoln.reset();
    queue.reset();
    for (const char* routine : {"qffnopen", "qffnwrte", "qffnread", "qffnclos"}) {
      qoln.script(routine, pick(0, 2) == 0 ? routine_answer() : "rc=0");
    }
    for (const char* routine : {"aaopen", "aawrtmsg", "aaredmsg", "aaclose"}) {
      queue.script(routine, "rc=" + std::to_string(pick(-2, 1)) + " word=" + std::to_string(pick(0, 0x1FFFF)) +
                                " number=" + std::to_string(pick(-5, 0xFFFFF)) + " data=" + characters(pick(0, 30)) +
                                " len=" + std::to_string(pick(0, 3) == 0 ? pick(-5, 100000) : pick(0, 256)));
    }
    int code = play(file);
    EXPECT_TRUE(code == 0 || code == 255) << "round " << round << " ended with " << code;
  }
}

TEST_F(DestinationMutationTest, RandomVqmAnswersNeverFault) {
  pcb_->single_thread = 0;
  StandIn vqm("destinations", "vqmbridge");
  for (int round = 0; round < 40; ++round) {
    SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "V", 2);
    file.destination("VQM");
    vqm.reset();
    for (int call = 0; call < 4; ++call) {
      vqm.script("QTR5FCXR", "rc=" + std::to_string(pick(0, 2) == 0 ? -pick(0, 20) : 0) + " data=" +
                                 characters(pick(0, 30)) + " len=" + std::to_string(pick(0, 2) == 0 ? pick(0, 1 << 20) : pick(0, 256)) +
                                 " form=" + characters(pick(0, 40)) + " unit=" + characters(pick(0, 12)) +
                                 " sys=" + std::to_string(pick(0, 1000)));
    }
    int code = play(file);
    EXPECT_TRUE(code == 0 || code == 255) << "round " << round << " ended with " << code;
  }
}

}  // namespace
