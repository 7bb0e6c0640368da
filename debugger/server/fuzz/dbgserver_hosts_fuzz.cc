// The input is a host list file. Its entries are classified and a fixed
// pair of peers is checked against the list. Names are looked up in the
// local hosts file alone (the fuzzer sets no name server), so a run never
// waits on the network.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>

#include "debugger/net/dbgnet.h"
#include "debugger/server/host_list_file.h"

namespace {

bool initialized = [] {
  setenv("LOCALDOMAIN", "", 1);
  setenv("RES_OPTIONS", "timeout:0 attempts:0", 1);
  return true;
}();

void classify(char** entries, uint32_t count) {
  for (uint32_t i = 0; i < count && i < 16; ++i) {
    uint8_t kind = 0;
    uint32_t a1 = 0, a2 = 0;
    char t1[1025], t2[1025];
    Socket_CheckHost(entries[i], &kind, &a1, t1, &a2, t2);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!initialized) return 0;
  host_list* list = nullptr;
  if (dbgserver::read_host_list_text(reinterpret_cast<const char*>(data), size, &list) != 0) return 0;
  classify(list->allow, list->allow_count);
  classify(list->deny, list->deny_count);
  uint8_t allowed = 0;
  Manage_SafetyHost("10.0.0.5", list, &allowed);
  Manage_SafetyHost("fe80::5:1", list, &allowed);
  dbgserver::free_host_list(list);
  return 0;
}
