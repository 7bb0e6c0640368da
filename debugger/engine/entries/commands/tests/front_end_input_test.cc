// What a user types reaches the engine as the front end's subcommand
// block: whatever the text, every entry answers with a result and its
// messages, never with an internal error. Played on the data references
// debuggee and on pointpasser.
#include <map>
#include <random>

#include "debugger/engine/tests/display_fixture.h"
#include "debugger/engine/tests/every_subcommand_entry.h"
#include "debugger/engine/tests/point_passes_fixture.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

using FrontEndInputTest = DisplayTest;

const subcommand_call& entry_named(const std::string& name) {
  for (const subcommand_call& entry : every_subcommand_entry())
    if (name == entry.name) return entry;
  throw std::runtime_error("no entry " + name);
}

// A subcommand whose operand is a location, a data item, an assignment, a
// condition or ALTT's threads, given only its keywords, is refused with
// message 2.
TEST_F(FrontEndInputTest, ASubcommandWithoutItsOperandIsRefusedWithMessage2) {
  struct row {
    std::string subcommand;
    std::vector<std::string> keywords;
  } rows[] = {
      {"LIST", {"IN(INNER)"}}, {"IF", {"IN(INNER)"}}, {"DCHK", {"IN(INNER)"}}, {"DTR", {"IN(INNER)"}},
      {"SET", {"IN(INNER)"}},  {"LINK", {}},          {"LINK", {"LENGTH(4)"}}, {"LIST", {}},
      {"BRK", {"IN(INNER)"}},  {"CNT", {}},           {"DCNT", {"CLEAR"}},     {"DEL", {}},
      {"SKIP", {}},            {"ALTT", {"SUSPEND"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.subcommand + " " + ::testing::PrintToString(r.keywords));
    test_block block(r.subcommand, "", r.keywords);
    ERR* err = nullptr;
    EXPECT_EQ(entry_named(r.subcommand).call(session_, block.block(), &err), 1)
        << ::testing::PrintToString(internal_errors());
    EXPECT_THAT(messages_of(err), ElementsAre(message{2, {}}));
  }
  expect_work_pools_empty();
}


// A front end's subcommands on pointpasser, stopped in PASSES: a seed for
// every entry, its positional operand and keyword tokens as the front end
// splits them.
struct subcommand_seed {
  const char* entry;
  std::string positional;
  std::vector<std::string> keywords;
};
const std::vector<subcommand_seed>& seeds() {
  static const std::vector<subcommand_seed> all = {
      {"BRK", "10", {"IN(PASSES)"}},
      {"BRK", "20", {"IN(PASSES)", "COND(PASSNO > 2)", "CYCLE(2)"}},
      {"DEL", "10", {"IN(PASSES)"}},
      {"DEL", "*", {}},
      {"CNT", "20", {"IN(PASSES)"}},
      {"DCNT", "20", {"IN(PASSES)", "CLEAR"}},
      {"CONT", "", {}},
      {"RUNT", "20", {"IN(PASSES)"}},
      {"RUNT", "ENTRY", {"PROC(PASSES)", "THREAD(*)"}},
      {"RUNT", "", {}},
      {"LINK", "PASSNO", {"LENGTH(4)"}},
      {"SKIP", "10", {}},
      {"RRUN", "", {"BREAK(KEEP)", "COUNT(CANCEL)"}},
      {"FTR", "", {}},
      {"DFTR", "", {}},
      {"DTR", "PASSNO", {"IN(PASSES)", "THREAD(*)"}},
      {"DDTR", "*", {}},
      {"BKTR", "", {"-", "END"}},
      {"LIST", "PASSNO", {"IN(PASSES)", "LEVEL(1)"}},
      {"SET", "PASSNO = PASSNO + 1", {"IN(PASSES)"}},
      {"IF", "PASSNO > 2 AND (PASSNO < 5 OR PASSNO = -1)", {"IN(PASSES)"}},
      {"SCOP", "PASSES", {}},
      {"WHER", "", {}},
      {"STAT", "", {"BREAK", "COUNT", "ALL"}},
      {"QUIT", "", {}},
      {"DCHK", "PASSNO > 3", {"IN(PASSES)", "THREAD(*)"}},
      {"DDCK", "1", {}},
      {"CALS", "", {}},
      {"THL", "*", {}},
      {"CTH", "1", {}},
      {"ALTT", "&", {"SUSPEND"}},
  };
  return all;
}

// One text changed as a user's typing might change it: characters dropped,
// doubled, replaced or put in from the subcommands' alphabet and words.
std::string mutated(std::string text, std::mt19937& random) {
  static const std::string alphabet = "0123456789 ()=<>'\",.*+-:&#%AZPN";
  static const std::vector<std::string> words = {"IN(", "PASSNO", "PASSES", "OF ", "(1:", ")", "AND ", "OR ",
                                                 "NOT ", "NULL", "X'", "N'", "ALL ", "LENGTH OF ", "99999999999",
                                                 "-", "1.5E+99", "(0)", "THREAD(", "*"};
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  const size_t changes = 1 + pick(3);
  for (size_t n = 0; n < changes; ++n) {
    const size_t at = text.empty() ? 0 : pick(text.size() + 1);
    switch (pick(5)) {
      case 0: if (at < text.size()) text.erase(at, 1 + pick(3)); break;
      case 1: if (at < text.size()) text.insert(at, 1, text[at]); break;
      case 2: if (at < text.size()) text[at] = alphabet[pick(alphabet.size())]; break;
      case 3: text.insert(at, 1, alphabet[pick(alphabet.size())]); break;
      default: text.insert(at, words[pick(words.size())]); break;
    }
  }
  return text;
}

class FrontEndMutationsTest : public PointPassesTest {
 protected:
  // A session stopped at the breakpoint on statement 10 of a long run.
  void start_stopped(int passes = 300) {
    run_control_front_end::interrupt = false;
    ASSERT_NO_FATAL_FAILURE(start_passes_named(passes, 1));
    ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
    test_block block("BRK", "10", {"IN(PASSES)"});
    ERR* err = nullptr;
    uint16_t id = 0;
    CID* cid = nullptr;
    BTU* btu = nullptr;
    ASSERT_EQ(DBQ_BRK(session_, block.block(), &err, &id, &cid, &btu), 0);
    ASSERT_EQ(run().result, 0);
    // From here the front end asks for an interrupt whenever it is polled,
    // as a user would when a run waits on threads a mutated ALTT suspended.
    run_control_front_end::interrupt = true;
  }
};

// Mutated texts of every entry's subcommands, as a user might type them,
// on a live debuggee: each call answers with a result (messages for what
// it refuses), never an internal error; a session a QUIT ended is started
// again.
TEST_F(FrontEndMutationsTest, MutatedSubcommandsNeverEndInAnInternalError) {
  ASSERT_NO_FATAL_FAILURE(start_stopped());
  std::mt19937 random(206);
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  std::vector<std::string> failures;
  std::map<int, int> results;
  for (int n = 0; n < 4000; ++n) {
    const subcommand_seed& seed = seeds()[pick(seeds().size())];
    std::string positional = pick(4) == 0 ? seed.positional : mutated(seed.positional, random);
    std::vector<std::string> keywords;
    for (const std::string& keyword : seed.keywords)
      if (pick(6) != 0) keywords.push_back(pick(3) == 0 ? keyword : mutated(keyword, random));
    if (pick(5) == 0) keywords.push_back(mutated(seeds()[pick(seeds().size())].keywords.empty() ? "IN(PASSES)"
                                                                                            : "THREAD(&)", random));
    // The front end keeps no empty token and splits at blanks only outside
    // its tokens, so a blank-only keyword is not sent.
    std::erase_if(keywords, [](const std::string& k) { return k.find_first_not_of(" \t") == std::string::npos; });
    if (positional.find_first_not_of(" \t") == std::string::npos) positional.clear();
    test_block block(seed.entry, positional, keywords);
    ERR* err = nullptr;
    // MUTATION_LOG=1 writes each call and its answer, to find what led to a
    // crash.
    if (std::getenv("MUTATION_LOG") != nullptr)
      std::fprintf(stderr, "call %s [%s] %s\n", seed.entry, positional.c_str(), ::testing::PrintToString(keywords).c_str());
    const int16_t result = entry_named(seed.entry).call(session_, block.block(), &err);
    if (std::getenv("MUTATION_LOG") != nullptr) std::fprintf(stderr, "  -> %d %s\n", result, ::testing::PrintToString(messages_of(err)).c_str());
    ++results[result];
    if (result == -1 || result == -2 || (result == 1 && err == nullptr))
      failures.push_back(std::string(seed.entry) + " [" + positional + "] " + ::testing::PrintToString(keywords) +
                         ": " + std::to_string(result) + " " + ::testing::PrintToString(internal_errors()));
    if (std::string(seed.entry) == "QUIT" && result == 0) {
      session_ = nullptr;
      ASSERT_NO_FATAL_FAILURE(start_stopped());
    }
  }
  EXPECT_THAT(failures, ::testing::IsEmpty());
  // The run reached both outcomes of a subcommand.
  EXPECT_GT(results[0], 100) << ::testing::PrintToString(results);
  EXPECT_GT(results[1], 100) << ::testing::PrintToString(results);
}

// Found by the mutation run: after a rerun, a count point set while the
// library is not loaded, runs, breakpoints and a flow trace, ending the
// flow trace freed the program's count point list as if it were the flow
// trace's list of planted statements, and the next CONT counted a pass on
// the freed record (the sanitizer build reports it).
TEST_F(FrontEndMutationsTest, DeletingEveryBreakpointAfterARerunLeavesTheCountPointsMemory) {
  ASSERT_NO_FATAL_FAILURE(start_stopped(20));
  run_control_front_end::interrupt = false;
  std::vector<subcommand_seed> calls = {
      {"RRUN", "", {"BREAK(KEEP)", "COUNT(CANCEL)"}}, {"CNT", "20", {"IN(PASSES)"}}, {"DDTR", "*", {}},
      {"RUNT", "", {}}, {"CONT", "", {}}, {"SCOP", "PASSES", {}}, {"DEL", "10", {}}, {"FTR", "", {}},
      {"BRK", "10", {"IN(PASSES)"}}, {"CTH", "1", {}}, {"CONT", "", {}}, {"DFTR", "", {}}, {"DFTR", "", {}},
      {"RUNT", "ENTRY", {"THREAD(*)"}}, {"DEL", "*", {}}, {"CONT", "", {}}, {"CONT", "", {}}};
  for (size_t n = 0; n < calls.size(); ++n) {
    test_block block(calls[n].entry, calls[n].positional, calls[n].keywords);
    ERR* err = nullptr;
    const int16_t result = entry_named(calls[n].entry).call(session_, block.block(), &err);
    EXPECT_NE(result, -1) << n << " " << calls[n].entry;
  }
}

// The flow trace and a data trace plant their points beside a program's
// breakpoints and count points; ending them leaves those set.
TEST_F(FrontEndMutationsTest, EndingTheTracesKeepsTheBreakpointsAndCountPoints) {
  ASSERT_NO_FATAL_FAILURE(start_stopped(20));
  run_control_front_end::interrupt = false;
  std::vector<subcommand_seed> calls = {
      {"CNT", "20", {"IN(PASSES)"}}, {"FTR", "", {}}, {"DTR", "PASSNO", {"IN(PASSES)", "THREAD(*)"}},
      {"DFTR", "", {}}, {"DDTR", "*", {}},
      {"DCNT", "20", {"IN(PASSES)", "CLEAR"}}, {"DEL", "10", {"IN(PASSES)"}}};
  for (const subcommand_seed& call : calls) {
    test_block block(call.entry, call.positional, call.keywords);
    ERR* err = nullptr;
    EXPECT_EQ(entry_named(call.entry).call(session_, block.block(), &err), 0)
        << call.entry << " " << ::testing::PrintToString(messages_of(err));
  }
}

}  // namespace
}  // namespace debugengine::testing
