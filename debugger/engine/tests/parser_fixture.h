// A bare session for the operand parser: every subcommand available, the
// debuggee stopped in program MAIN, and a parse of a block inside one call
// with the messages it left.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/operands/syntax/subcommand_parser.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/engine/tests/operand_messages.h"
#include "debugger/engine/tests/subcommand_blocks.h"
#include "debugger/engine/points/stops/current_stop.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {

enum subcommand_code : uint16_t {
  BRK = 1, DEL, CNT, DCNT, CONT, RUNT, LINK, SKIP, RRUN, FTR, DFTR, DTR, DDTR, BKTR, LIST, SET, IF, SCOP, WHER,
  STAT, QUIT, DCHK, DDCK, CALS, THL = 26, CTH, ALTT
};

class ParserTest : public EngineTest {
 protected:
  ParserTest() {
    for (uint16_t code = BRK; code <= ALTT; ++code)
      if (code != 25) every_.codes[every_.count++] = code;
    ses_run().ccd = &every_;
    program_.prg_kind = kProgram;
    program_.name = svc_make_name(4, 0, "MAIN", 3);
    ses_stop().program = &program_;
  }

  struct outcome {
    int16_t call_result = 0;
    int result = -1;
    std::vector<message> messages;
  };
  // Parses the block as subcommand `code` in one call; `look` reads the
  // parsed_cmd before the work pool goes.
  outcome parse(uint16_t code, subcmd_block* block, const std::function<void(const parsed_cmd*)>& look = {},
                uint16_t mode = 0) {
    outcome out;
    ERR* err = nullptr;
    out.call_result = call([&] {
      void* parsed = nullptr;
      out.result = opr_parse_subcommand(code, block, mode, &parsed);
      if (out.result == 0 && look) look(static_cast<const parsed_cmd*>(parsed));
    }, &err);
    out.messages = messages_of(err);
    return out;
  }
  outcome parse(uint16_t code, test_block&& block, const std::function<void(const parsed_cmd*)>& look = {}) {
    return parse(code, block.block(), look);
  }

  // A subcommand text: the code, its positional operand and keywords, and
  // either the print of what its parse made or the messages it left.
  struct text_case {
    uint16_t code;
    std::string positional;
    std::vector<std::string> keywords;
    std::string made;
    std::vector<message> refused = {};
    uint16_t mode = 0;
  };
  void check(const text_case& c, const std::function<std::string(const parsed_cmd*)>& print) {
    std::string text;
    for (const std::string& k : c.keywords) text += " " + k;
    SCOPED_TRACE(std::to_string(c.code) + " " + c.positional + text);
    std::string made;
    test_block block("CMD", c.positional, c.keywords);
    const outcome out = parse(c.code, block.block(), [&](const parsed_cmd* cmd) { made = print(cmd); }, c.mode);
    EXPECT_EQ(out.call_result, 0);
    if (c.refused.empty()) {
      EXPECT_EQ(out.result, 0);
      EXPECT_EQ(made, c.made);
    } else {
      EXPECT_EQ(out.result, 1);
    }
    EXPECT_EQ(out.messages, c.refused);
  }

  // A parse of bent input ends with 0, or with 1 and a message, never by
  // ending the call.
  static void expect_parsed_or_refused(const outcome& out, const std::string& text) {
    ASSERT_EQ(out.call_result, 0) << text;
    ASSERT_TRUE(out.result == 0 || (out.result == 1 && !out.messages.empty())) << text << " " << out.result;
  }

  CCD every_{};
  prg_node program_{};
};

}  // namespace debugengine::testing
