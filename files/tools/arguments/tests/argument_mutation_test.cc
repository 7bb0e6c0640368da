// A mutation run over argument vectors of both syntaxes: each seed is cut,
// doubled, stretched and sprinkled with numbers beyond 32 bits, unbalanced
// parentheses, too many keys and long names. Every vector must end in 0 or
// in -1 with a message shown, never in a fault (the sanitizer build runs
// this test).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "files/tools/arguments/tests/argument_vectors.h"

namespace {

using filetools_testing::ArgumentParsing;
using MutationStrings = std::vector<std::string>;

class ArgumentMutation : public ArgumentParsing {};

std::string repeated(const std::string& piece, int count, const std::string& separator) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (i ? separator : "") + piece;
  return out;
}

const std::vector<std::string> kSplices = {
    "4294967296", "99999999999999999999", "-2147483649", "(", ")", "((", "))", ",", ";", "/", ",N", ",D", "D(",
    repeated("(X,0,1)", 65, ";"), repeated("(0,1)", 257, ";"), repeated("(0,1", 257, "/") + ")",
    repeated("c1", 257, ";"), std::string(5000, 'n'), "\"", "-b", "-g", "unicode,BE", "ebcdick", "", "\xff\x82"};

std::string mutate(const std::string& text, std::mt19937& random) {
  std::string out = text;
  switch (random() % 4) {
    case 0:  // cut
      out.resize(out.empty() ? 0 : random() % out.size());
      break;
    case 1:  // splice a hostile piece in
      out.insert(out.empty() ? 0 : random() % out.size(), kSplices[random() % kSplices.size()]);
      break;
    case 2:  // replace a character
      if (!out.empty()) out[random() % out.size()] = "(),;/-0123456789NDAXkcdiosmpe\""[random() % 31];
      break;
    default:  // double
      out += out;
  }
  return out;
}

TEST_F(ArgumentMutation, EveryVectorEndsInAResultOrAMessage) {
  const std::vector<MutationStrings> seeds = {
      {"filebuild", "-o", "out", "-dI,v,100,(0,8/10,2),D;(20,4)", "in", "-g"},
      {"filebuild", "-motif", "-kunicode", "-dI,f,80,D(0,8,N)", "in", "-g"},
      {"fileorder", "-kunicode", "-oout", "-s(N,2,10);(9PD,0,5),D;(S9B,4,9),A", "-iS,f,80", "in", "-g"},
      {"filerecast", "-kebcdick", "-oout", "-cb,c10;k20;t4", "in", "-g"},
      {"fileview", "-iI", "-psicABC", "-pet25", "-poD", "-pk2", "in", "-g"},
      {"fu", "-kunicode,BE", "-ob", "-dIf(80)k(0,8/10,2,N)kD(20,4)", "-ctchar(10)txtbin(4)",
       "-s(0,4,ASC,ACND)(4,2,FBI86,RVRS)", "-iSv(120)", "-pxyz", "-e", "a"},
  };
  std::mt19937 random(61);
  int failures_without_message = 0;
  for (int round = 0; round < 1500; ++round) {
    MutationStrings vector = seeds[random() % seeds.size()];
    int changes = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < changes; ++i) {
      size_t which = random() % vector.size();
      vector[which] = mutate(vector[which], random);
    }
    UtilityContext context{};
    filetools_testing::ParseOutcome outcome = parse(vector, context);
    bool said_something = !outcome.console.empty() || !outcome.boxes.empty();
    // A refused "-b" value stops the parse silently by design.
    bool silent_refusal = false;
    for (const std::string& argument : vector) silent_refusal |= argument.rfind("-b", 0) == 0;
    if (outcome.result == -1 && !said_something && !silent_refusal) {
      ++failures_without_message;
      ADD_FAILURE() << "no message for " << testing::PrintToString(vector);
    }
    EXPECT_TRUE(outcome.result == 0 || outcome.result == -1);
    if (failures_without_message > 5) break;
  }
  FU0JFCLS();
}

}  // namespace
