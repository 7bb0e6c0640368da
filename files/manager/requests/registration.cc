// REGISTER and the end of a client's registration.
#include "files/manager/pool/buffer_pool.h"
#include "files/manager/requests/clients.h"
#include "files/manager/requests/dispatch.h"
#include "files/manager/requests/message_internal.h"
#include "files/manager/requests/open_files.h"
#include "platform/os/processes/process.h"

namespace filekeeper {
namespace {

bool all_levels_equal(const FmClient* client) {
  for (const FmClient* other = first_client(); other != nullptr; other = other->next) {
    if (other != client && (other->flags & kClientValid) != 0 && other->level != client->level) {
      return false;
    }
  }
  return true;
}

// Closes one open file as the end of a registration does: a CLOSE request
// with only the function code, the result ignored.
void close_for_client(OpenFileRecord* record, uint8_t* buffer, uint32_t capacity) {
  InitReqMsgBuild(buffer, capacity);
  BldNumParm(kParmFunction, kFnClose);
  current_file() = CurrentFile{record->file, record->open};
  dispatch(record->organization, kFnClose, nullptr);
  destroy_open_record(record);
}

// The size of the pool the first registration builds: the process setting,
// or the client's own session size when that is larger.
uint32_t pool_size_for(const FmClient* client) {
  uint32_t setting = process_settings().pool_size;
  uint32_t effective = setting != 0 ? setting : kDefaultPoolSize;
  return client->pool_size > effective ? client->pool_size : setting;
}

}  // namespace

void register_client(FmClient* client, uint8_t* buffer, uint32_t capacity) {
  uint32_t level, mode, option = 0;
  if (!ScanParmType(kParmClientLevel, nullptr, nullptr, &level)) return answer(kFmRegisterRefused);
  client->level = level;
  if (!all_levels_equal(client)) return answer(kFmRegisterRefused);
  if (!ScanParmType(kParmModeOrCodeSet, nullptr, nullptr, &mode) || mode > 255) {
    return answer(kFmRegisterRefused);
  }
  client->mode = static_cast<uint8_t>(mode);
  if (ScanParmType(kParmClientOption, nullptr, nullptr, &option) && (option > 255 || option % 2 == 0)) {
    return answer(kFmRegisterRefused);
  }
  client->option = static_cast<uint8_t>(option);

  ProcessSettings& settings = process_settings();
  bool registered = (client->flags & kClientRegistered) == 0;
  if (registered) {
    client->flags |= kClientRegistered;
    if (++settings.registered == 1) {
      // The first registration of the process builds the buffer pool and
      // brings the organizations up.
      registered = build_pool(pool_size_for(client)) == kFmOk &&
                   notify_organizations(kFnRegister, buffer, capacity) == kFmOk;
    }
  }
  if (!registered) {
    end_registration(client, buffer, capacity);
    return answer(kFmRegisterRefused);
  }
  client->process = platform::os::process_id();
  answer(kFmOk);
  BldNumParm(kParmClientLevel, client->level);
  BldNumParm(kParmClientOption, 1);
}

void end_registration(FmClient* client, uint8_t* buffer, uint32_t capacity) {
  while (OpenFileRecord* record = first_open_record_of(client)) {
    close_for_client(record, buffer, capacity);
  }
  if ((client->flags & kClientRegistered) == 0) return;
  client->flags &= ~kClientRegistered;
  if (--process_settings().registered == 0) {
    notify_organizations(kFnUnregister, buffer, capacity);
    free_pool();
  }
}

void convert_for_client(const FmClient* client) {
  if (client->level >= kFmCurrentClientLevel) return;
  uint32_t length;
  uint8_t* value;
  if (!ScanParmType(kParmResult, &length, &value, nullptr) || length < 3 ||
      value[0] != kFmPermanentClass) {
    return;
  }
  uint8_t detail = value[2];
  TruncStrParm(kParmResult, length - 2);
  value[1] = detail;
}

}  // namespace filekeeper
