// Stand-in of the outside screen handling library. The runtime calls its
// service entry only to end it: with (RCB, 0) at STOP RUN and (PCB, -1) at
// process end; the result is not used. No screen is held here, so there is
// nothing to release.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t ScreenIoService(void* /*block*/, int32_t /*code*/) {
  return 0;
}
