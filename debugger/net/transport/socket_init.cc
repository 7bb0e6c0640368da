#include "debugger/net/dbgnet.h"
#include "debugger/net/layer/layer_state.h"

using namespace dbgnet;

DBGNET_EXPORT int16_t Socket_Init(uint32_t mode_word, uint16_t version_word) {
  return create_layer(mode_word, version_word);
}
