// One debugger engine session of a bench: the debuggee started under the
// engine with one directory of debug information, the run continued stop
// by stop, points and data checks set through the subcommand entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/engine_front_end.h"
#include "debugger/engine/points/breakpoints/point_records.h"
#include "debugger/engine/debugengine.h"
#include "debugger/engine/tests/subcommand_blocks.h"
#include "debugger/engine/tests/trace_call.h"

namespace bench {

using debugengine::testing::test_block;
using debugengine::testing::trace_call;
using namespace debugengine;

struct engine_run {
  dbq_session* session = nullptr;
  bool ok = true;

  engine_run(const std::string& program, const std::string& parameters, const std::string& directory) {
    const char* directories[] = {directory.c_str(), nullptr};
    static ctlinf control{};
    static conversion_procedures conversions{engine_single_byte, engine_double_byte, engine_escape};
    CCD* ccd = nullptr;
    LID* lid = nullptr;
    TLT* tlt = nullptr;
    uint32_t process_id = 0;
    ok = DBQ_STRT(nullptr, program.c_str(), parameters.c_str(), directories, &control, 0, 0, engine_allocate, 0,
                  engine_message, engine_prompt, &conversions, &session, &ccd, &lid, &process_id, &tlt) == 0;
  }
  ~engine_run() {
    if (session == nullptr) return;
    // A forced end takes no subcommand text.
    ERR* err = nullptr;
    DBQ_QUIT(session, nullptr, &err, 1);
  }
  // Continues to the next stop: its type, flags in *flags (and the whole
  // record in *stop); -1 on a failure.
  int cont(uint8_t* flags = nullptr, EVT* stop = nullptr) {
    EVT evt{};
    THA tha{};
    RPO* rpo = nullptr;
    ERR* err = nullptr;
    CCD* ccd = nullptr;
    uint16_t resume = 0;
    test_block subcommand("CONT");
    if (DBQ_CONT(session, subcommand.block(), &err, 0, &resume, &evt, &rpo, &tha, &ccd) != 0) return -1;
    if (flags != nullptr) *flags = evt.flags;
    if (stop != nullptr) *stop = evt;
    return evt.type;
  }
  bool to_type(int type) {
    for (int i = 0; i < 20; ++i) {
      const int got = cont();
      if (got == type) return true;
      if (got < 0 || got == kEvtProcessEnded) return false;
    }
    return false;
  }
  bool to_breakpoint() {
    for (int i = 0; i < 20; ++i) {
      uint8_t flags = 0;
      const int got = cont(&flags);
      if (got == kEvtPoint && (flags & 0x80) != 0) return true;
      if (got < 0 || got == kEvtProcessEnded) return false;
    }
    return false;
  }
  bool brk(const std::string& statement, const std::vector<std::string>& keywords) {
    test_block subcommand("BRK", statement, keywords);
    ERR* err = nullptr;
    uint16_t id = 0;
    CID* cid = nullptr;
    BTU* btu = nullptr;
    return DBQ_BRK(session, subcommand.block(), &err, &id, &cid, &btu) == 0;
  }
  bool dchk(const std::string& condition, const std::vector<std::string>& keywords) {
    test_block subcommand("DCHK", condition, keywords);
    ERR* err = nullptr;
    uint16_t id = 0, state = 0;
    uint32_t thread = 0;
    DCS* dcs = nullptr;
    return DBQ_DCHK(session, subcommand.block(), &err, &id, &thread, &state, &dcs) == 0;
  }
  bool dtr(const std::string& item, const std::vector<std::string>& keywords) {
    test_block subcommand("DTR", item, keywords);
    trace_call call;
    return call.run(session, subcommand.block(), 0) == 0;
  }
  bool cnt(const std::string& statement) {
    test_block subcommand("CNT", statement, {"IN(PASSES)"});
    ERR* err = nullptr;
    BTU* btu = nullptr;
    return DBQ_CNT(session, subcommand.block(), &err, &btu) == 0;
  }
  // The count DCNT reports for the selected thread; -1 on a failure.
  long dcnt(const std::string& statement) {
    test_block subcommand("DCNT", statement, {"IN(PASSES)"});
    ERR* err = nullptr;
    BTU* btu = nullptr;
    if (DBQ_DCNT(session, subcommand.block(), &err, &btu) != 0 || btu == nullptr) return -1;
    return btu->entries[0].value;
  }
};


}  // namespace bench
