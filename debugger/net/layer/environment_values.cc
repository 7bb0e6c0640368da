#include "debugger/net/layer/environment_values.h"

#include "debugger/net/dbgnet.h"
#include "debugger/net/layer/layer_state.h"
#include "platform/os/codepages/code_page.h"
#include "platform/os/processes/os_version.h"

namespace dbgnet {

namespace {

constexpr uint16_t kCodeTypeJapanese = 2;
constexpr uint16_t kCodeTypeSingleByte = 3;

int16_t own_or_peer(uint8_t which, uint16_t own, const std::atomic<uint16_t>& peer, uint16_t* value) {
  if (!layer() || which > 1) return 1;
  *value = which == 0 ? own : peer.load();
  return 0;
}

}  // namespace

uint16_t os_class() {
  auto version = platform::os::os_version();
  if (!version) return 1;
  if (version->nt_family) return version->major == 3 ? 3 : version->major == 4 ? 4 : 5;
  if (version->major != 4) return 0;
  return version->minor < 10 ? 0 : version->minor < 90 ? 1 : 2;
}

void refresh_own_environment() {
  if (layer_state* state = layer()) state->own_code_type = Manage_GetLocale();
}

}  // namespace dbgnet

using namespace dbgnet;

DBGNET_EXPORT int16_t Manage_GetPlatformInfo(uint16_t* platform, uint16_t* os_class_out, uint16_t* byte_order) {
  if (platform) *platform = kOwnPlatform;
  if (os_class_out) *os_class_out = os_class();
  if (byte_order) *byte_order = kOwnByteOrder;
  return 0;
}

DBGNET_EXPORT uint16_t Manage_GetLocale() {
  return platform::os::ansi_code_page() == 932 ? kCodeTypeJapanese : kCodeTypeSingleByte;
}

DBGNET_EXPORT int16_t Socket_GetPlatform(uint8_t which, uint16_t* value) {
  layer_state* state = layer();
  return state ? own_or_peer(which, kOwnPlatform, state->peer_platform, value) : 1;
}

DBGNET_EXPORT int16_t Socket_GetByteOrder(uint8_t which, uint16_t* value) {
  layer_state* state = layer();
  return state ? own_or_peer(which, kOwnByteOrder, state->peer_byte_order, value) : 1;
}

DBGNET_EXPORT int16_t Socket_GetCodeType(uint8_t which, uint16_t* value) {
  layer_state* state = layer();
  return state ? own_or_peer(which, state->own_code_type.load(), state->peer_code_type, value) : 1;
}

DBGNET_EXPORT uint32_t Common_SearchThread(uint8_t fixed, uint32_t thread_id) {
  layer_state* state = layer();
  if (!state) return current_key();
  if (fixed) {
    state->key_thread_id = thread_id;
    state->fixed_key = true;
  } else {
    state->fixed_key = false;
  }
  return current_key();
}
