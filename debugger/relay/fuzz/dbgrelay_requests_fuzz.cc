// Request bodies from a front end through KernelServerMain, with a stub
// engine in place of the debugger engine. The first byte chooses the
// request code (0-63), the second whether a session is open (bit 0); the
// rest is the body. Every input gets a reply or an error reply (or, for
// an empty slot, nothing), and no decoder reads past the body.
//
// A first byte with bit 6 alone of its top two set reads the rest as one
// of the listed item's records (DAT, DNM, ONM and its data area) or the
// data trace records (DTE) by the second byte, packed again when it reads:
// a record reads whole or fails with a relay code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "debugger/net/dbgnet.h"
#include "debugger/relay/dbgrelay.h"
#include "debugger/relay/fuzz/request_serving.h"
#include "debugger/relay/session/relay_session.h"
#include "debugger/relay/tests/stub_engine.h"
#include "debugger/relay/wire/attribute_layouts.h"
#include "debugger/relay/wire/trace_layouts.h"

namespace {

dbgrelay::engine_entries entries;
uint32_t request = 0, reply = 0;

bool initialized = [] {
  Socket_Init(1, 0x1000);
  entries = dbgrelay::testing::stub_entries();
  dbgrelay::set_engine_entries(&entries);
  return Packet_Create(0, 0, &request) == 0 && Packet_Create(0, 0, &reply) == 0;
}();

// The body in a buffer of its own size, so that a read past it is caught.
void read_attribute_record(uint8_t which, const uint8_t* data, size_t size) {
  using namespace dbgrelay;
  std::vector<uint8_t> body(data, data + size);
  wire_reader in(body.data(), static_cast<uint32_t>(body.size()), 0);
  Packet_Recycle(reply);
  wire_writer out(reply);
  const record_layout* layouts[] = {&dat_layout(), &dnm_layout(), &onm_layout(), &dte_layout()};
  try {
    const record_layout& layout = *layouts[which % 4];
    const void* record = unpack_record(in, layout);
    pack_record(out, layout, record);
    if (&layout == &dat_layout()) write_data_area(out, read_data_area(in, static_cast<const uint32_t*>(record)),
                                                  static_cast<const uint32_t*>(record));
  } catch (const relay_failure& failure) {
    if (failure.code >= 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || !initialized) return 0;
  if ((data[0] & 0xC0) == 0x40) {
    read_attribute_record(data[1], data + 2, size - 2);
    dbgrelay::release_allocations();
    return 0;
  }
  const uint32_t code = data[0] & 0x3F;
  dbgrelay::testing::stub = {};
  dbgrelay::session_state().handle = (data[1] & 1) != 0 ? reinterpret_cast<debugengine::dbq_session*>(0x1000) : nullptr;
  dbgrelay::fuzzing::serve_checked(code, data + 2, size - 2, request, reply);
  dbgrelay::release_allocations();
  dbgrelay::end_session_state();
  return 0;
}
