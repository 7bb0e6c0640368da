// Loaded units for the operand analysis, parsed subcommand texts and the
// records the analysis made, printed in one canonical line each.
//
// Unit PROG (module libprog.so): MAINP (recursive, entry names MAINP and
// ALTENT) holding NEST, and OTHERP beside it. Its statements, by statement
// number (entry, kind, line):
//   100 301 10    110 302 11    120 303 12 (no stop point)
//     200 301 20    210 302 21      (NEST)
//   130 304 13                      (MAINP again)
//   300 301 30    99999999 302 31   (OTHERP)
// Unit EMPTY (libempty.so): program EMP without statements.
// Unit CLS (libcls.so): class CLS with FACTORY (it has data), OBJECT (none),
// method M1 and a declaration of method M2 compiled elsewhere.
// Threads 1 (selected) and 2; every subcommand is available.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "debugger/engine/operands/syntax/subcommand_parser.h"
#include "debugger/engine/tests/debug_info_fixture.h"
#include "debugger/engine/tests/operand_messages.h"
#include "debugger/engine/tests/subcommand_blocks.h"
#include "debugger/engine/program_model/threads/thread_table.h"
#include "debugger/engine/entries/session/caller_procedures.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/points/stops/current_stop.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {

enum analysed_code : uint8_t {
  aBRK = 1, aDEL, aCNT, aDCNT, aCONT, aRUNT, aLINK, aSKIP, aRRUN, aFTR, aDFTR, aDTR, aDDTR, aBKTR, aLIST, aSET,
  aIF, aSCOP, aWHER, aSTAT, aQUIT, aDCHK, aDDCK, aCALS, aTHL = 26, aCTH, aALTT
};

class AnalysisTest : public LoadedUnitTest {
 protected:
  static constexpr uint32_t kThreadOne = 1;
  static constexpr uint32_t kThreadTwo = 2;

  AnalysisTest() {
    ses_caller().message = front_end::message;
    for (uint16_t code = aBRK; code <= aALTT; ++code)
      if (code != 25) every_.codes[every_.count++] = code;
    ses_run().ccd = &every_;
  }
  ~AnalysisTest() override {
    ses_run().ccd = nullptr;
    ses_stop().program = nullptr;
    ses_operand().implicit_scope = nullptr;
  }

  static qdi::Record stmt(uint16_t kind, uint32_t line, uint32_t number, uint8_t attributes = 0) {
    qdi::Record r = qdi::statement(kind, line);
    r.statement.file_line = number;
    r.statement.attributes = attributes;
    return r;
  }
  static qdi::Program program(int16_t id, const std::string& name, uint8_t record_kind, int8_t depth) {
    qdi::Program p;
    p.record_kind = record_kind;
    p.id = id;
    p.name = name;
    p.depth = depth;
    return p;
  }

  void load_prog() {
    qdi::Unit unit;
    qdi::Program mainp = program(2, "MAINP", 1, 1);
    mainp.flags = 0x80;
    mainp.named = {{1, 1, 0, 0, 1, "MAINP"}, {1, 1, 0, 0, 1, "ALTENT"}};
    unit.programs = {compilation_unit("PROG"), mainp, program(3, "NEST", 22, 2), program(4, "OTHERP", 1, 1)};
    constexpr uint8_t kNoStop = 0x10;
    unit.sections.push_back(
        {1,
         {qdi::start(1), qdi::start(2), stmt(301, 10, 100), stmt(302, 11, 110), stmt(303, 12, 120, kNoStop),
          qdi::start(3), stmt(301, 20, 200), stmt(302, 21, 210), qdi::end(3), stmt(304, 13, 130), qdi::end(2),
          qdi::start(4), stmt(301, 30, 300), stmt(302, 31, 99999999), qdi::end(4), qdi::end(1)}});
    prog_root_ = adopt(unit, "libprog.so");
    ASSERT_NE(prog_root_, nullptr);
    mainp_ = prog_root_->first_child;
    nest_ = mainp_->first_child;
    otherp_ = mainp_->next;
    ASSERT_NE(nest_, nullptr);
    ASSERT_NE(otherp_, nullptr);
  }
  // The unit's first program, the unit loaded as `name` in a module of its
  // own.
  prg_node* adopt_as(qdi::Unit& unit, const std::string& name, const char* module) {
    unit.option_text = name;
    unit.address_descriptor = name + ".rodata";
    prg_node* root = adopt(unit, module);
    EXPECT_NE(root, nullptr);
    return root != nullptr ? root->first_child : nullptr;
  }
  void load_empty() {
    qdi::Unit unit;
    unit.programs = {compilation_unit("EMPTY"), program(2, "EMP", 1, 1)};
    emp_ = adopt_as(unit, "EMPTY", "libempty.so");
  }
  void load_class() {
    qdi::Unit unit;
    unit.language = "OOCOBOL    ";
    qdi::Program factory = program(3, "FACTORY", 24, 2);
    factory.calls = qdi::CallPoints{0x10, 0x20, 1, 1, {{1, 0x10}}};
    qdi::Program separate = program(6, "M2", 26, 3);
    separate.charset = 0x80;  // the declaration of a method compiled elsewhere
    unit.programs = {program(1, "CLS", 11, 0), program(2, "CLS", 23, 1), factory, program(4, "OBJECT", 25, 2),
                     program(5, "M1", 26, 3), separate};
    unit.sections.push_back({1,
                             {qdi::start(1), qdi::start(2), stmt(301, 5, 5), qdi::start(3), stmt(301, 6, 6),
                              qdi::end(3), qdi::start(4), qdi::start(5), stmt(301, 10, 10), qdi::end(5), qdi::end(4),
                              qdi::end(2), qdi::end(1)}});
    cls_ = adopt_as(unit, "CLS", "libcls.so");
  }
  void start_threads() {
    call([&] {
      ses_run().threads = thr_table_create(3);
      for (uint32_t thread : {kThreadOne, kThreadTwo}) {
        thr_node* node = thr_new_node(3, thread, 100 + thread);
        thr_classify(&node->entry);
        thr_insert(ses_run().threads, node);
      }
      thr_select(ses_run().threads, kThreadOne);
    });
  }
  void stop_threads() {
    if (ses_run().threads == nullptr) return;
    call([&] { thr_table_free(ses_run().threads); });
    ses_run().threads = nullptr;
  }

  // Parses the subcommand text (statement-number input mode `mode`) and
  // runs `work` on the parse in the same call; the call's messages.
  std::vector<message> on_parse(uint8_t code, const std::string& positional, const std::vector<std::string>& keywords,
                                const std::function<int(parsed_cmd*)>& work, int* result = nullptr,
                                uint16_t mode = 0) {
    test_block block("CMD", positional, keywords);
    ERR* err = nullptr;
    int status = -1;
    const int16_t called = call([&] {
      void* parsed = nullptr;
      const int parse = opr_parse_subcommand(code, block.block(), mode, &parsed);
      EXPECT_EQ(parse, 0) << "the text parses";
      if (parse == 0) status = work(static_cast<parsed_cmd*>(parsed));
    }, &err);
    EXPECT_EQ(called, 0) << ::testing::PrintToString(front_end::internal_errors());
    front_end::messages.clear();
    if (result != nullptr) *result = status;
    return messages_of(err);
  }

  CCD every_{};
  prg_node* prog_root_ = nullptr;
  prg_node* mainp_ = nullptr;
  prg_node* nest_ = nullptr;
  prg_node* otherp_ = nullptr;
  prg_node* emp_ = nullptr;
  prg_node* cls_ = nullptr;
};

}  // namespace debugengine::testing
