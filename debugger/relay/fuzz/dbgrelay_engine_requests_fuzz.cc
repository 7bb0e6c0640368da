// Request bodies from a front end through KernelServerMain with the real
// debugger engine behind it, on a live debuggee (the target tests' program
// looping through its breakpoint function). The first byte chooses the
// request code (0-63; the start and attach requests, 0 and 1, are left
// out, so the debuggee is always the one started here), the second is not
// used (the input form of dbgrelay_requests_fuzz, whose seeds serve here
// too); the rest is the body. Every input gets a reply or an error reply,
// or for an empty slot nothing, and the worker lives on: a request whose
// subcommand block has no text or is absent is answered, whatever the
// code. The interrupt poll always asks to stop, so a run returns at its
// first poll; a session a QUIT ended is started again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "debugger/net/dbgnet.h"
#include "debugger/relay/dbgrelay.h"
#include "debugger/relay/fuzz/request_serving.h"
#include "debugger/relay/session/allocation_chain.h"
#include "debugger/relay/session/engine_entries.h"
#include "debugger/relay/session/relay_session.h"

namespace {

uint32_t request = 0, reply = 0;
ctlinf control{};

uint32_t always_interrupt() { return 1; }
void drop_message(uint16_t, uintptr_t) {}
int32_t no_directory(char*, uint32_t, const char*) { return -1; }

bool initialized = [] {
  Socket_Init(1, 0x1000);
  // The debuggee runs under ptrace, where the leak checker cannot.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  control.run_mode = kRunInterruptible;
  control.poll = always_interrupt;
  return Packet_Create(0, 0, &request) == 0 && Packet_Create(0, 0, &reply) == 0;
}();

// The session on a fresh debuggee, as a start request would leave it.
bool session_started() {
  dbgrelay::relay_session& state = dbgrelay::session_state();
  if (state.handle != nullptr) return true;
  static const std::string program = std::string(DBGTARGET_FIXTURES) + "/dbgdebuggee";
  debugengine::CCD* ccd = nullptr;
  debugengine::LID* lid = nullptr;
  debugengine::TLT* tlt = nullptr;
  uint32_t process_id = 0;
  const int16_t rc = dbgrelay::engine().strt(nullptr, program.c_str(), "loop 100000000", nullptr, &control, 0, 0,
                                              dbgrelay::relay_alloc, 0, drop_message, no_directory, nullptr,
                                              &state.handle, &ccd, &lid, &process_id, &tlt);
  dbgrelay::release_allocations();
  if (rc != 0) state.handle = nullptr;
  return rc == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || !initialized) return 0;
  const uint32_t code = data[0] & 0x3F;
  if (code < 2 || !session_started()) return 0;
  dbgrelay::fuzzing::serve_checked(code, data + 2, size - 2, request, reply);
  dbgrelay::release_allocations();
  return 0;
}
