// The process's client of the file manager: registered by the first request
// of the process, ended when the runtime ends (request 255) or forced down
// (request 251). With the client lives the layer's process message area.
// Every exchange with the file manager holds its process-wide mutex, except
// in single-thread mode, where nothing else can run.

#include <initializer_list>

#include "files/drivers/access/access_layer.h"
#include "files/manager/filekeeper.h"

namespace recdrivers {
namespace {

constexpr int32_t kNoTimeLimit = -1;
// Internal errors of registration and its end.
constexpr uint32_t kNoFileManager = 0x31;
constexpr uint32_t kEndFailed = 0x32;
constexpr uint32_t kRegisterNotBuilt = 0x33;
constexpr uint32_t kRegisterRefused = 0x34;
constexpr uint32_t kPoolSizeRefused = 0x37;

FmClient* client_of(PCB* pcb) { return static_cast<FmClient*>(pcb->access_method_state); }

bool take_mutex(PCB* pcb, int32_t wait) {
  uint32_t status = 0;
  return single_threaded(pcb) || LockMuObject(wait, &status);
}
void release_mutex(PCB* pcb) {
  uint32_t status = 0;
  if (!single_threaded(pcb)) UnlockMuObject(&status);
}

// Sends a message of the given function and parameters to the file manager.
struct Parameter {
  uint8_t id;
  uint32_t value;
};
bool send(FmClient* client, uint8_t function, std::initializer_list<Parameter> parameters, uint32_t* sent) {
  uint8_t buffer[VWA_MESSAGE_BYTES];
  InitReqMsgBuild(buffer, sizeof buffer);
  bool built = BldNumParm(kParmFunction, function);
  for (const Parameter& parameter : parameters) built = built && BldNumParm(parameter.id, parameter.value);
  if (!built) return false;
  // An empty search list: a name is tried only as the layer prepared it.
  static const char kNoSearchList[4] = {};
  *sent = FileManager(client, nullptr, buffer, sizeof buffer, kNoSearchList);
  return true;
}

}  // namespace

AccessMethodMessageArea* message_area_of(PCB* pcb) {
  return static_cast<AccessMethodMessageArea*>(pcb->access_method_messages);
}

void register_with_file_manager(PCB* pcb, const VWA* vwa) {
  if (client_of(pcb) != nullptr) return;
  if (!take_mutex(pcb, pcb->thread_timeout)) internal_error_rcb_form(pcb, nullptr, kNoFileManager);
  FmClient* client = InitFileManager();
  if (client == nullptr) {
    release_mutex(pcb);
    internal_error_rcb_form(pcb, nullptr, kNoFileManager);
  }
  pcb->access_method_state = client;
  if (vwa->buffer_pool_kb != 0 && SetPoolSize(client, vwa->buffer_pool_kb * 1024u) != kFmOk) {
    release_mutex(pcb);
    internal_error_rcb_form(pcb, nullptr, kPoolSizeRefused);
  }
  uint32_t sent = 0;
  bool built = send(client, kFnRegister,
                    {{kParmModeOrCodeSet, 2}, {kParmClientLevel, ACB_INTERFACE_LEVEL}, {kParmClientOption, 1}}, &sent);
  release_mutex(pcb);
  if (!built) internal_error_rcb_form(pcb, nullptr, kRegisterNotBuilt);
  if (sent != kFmOk) internal_error_rcb_form(pcb, nullptr, kRegisterRefused);
  void* area = nullptr;
  pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED, &area, sizeof(AccessMethodMessageArea));
  pcb->access_method_messages = area;
}

int32_t end_file_manager_client(PCB* pcb) {
  FmClient* client = client_of(pcb);
  if (client == nullptr) return 0;
  take_mutex(pcb, kNoTimeLimit);
  uint32_t sent = 0;
  send(client, kFnUnregister, {}, &sent);
  FmResultCode ended = TermFileManager(client);
  release_mutex(pcb);
  pcb->access_method_state = nullptr;
  if (ended != kFmOk) internal_error_rcb_form(pcb, nullptr, kEndFailed);
  if (pcb->access_method_messages != nullptr) pcb->vector.QTR1MEMO(pcb, MEM_FREE, &pcb->access_method_messages, 0);
  return 0;
}

int32_t force_file_manager_down(PCB* pcb) {
  uint32_t status = 0;
  // This thread may hold the mutex: release it before waiting for it.
  UnlockMuObject(&status);
  LockMuObject(kNoTimeLimit, &status);
  ForceTermFileManager();
  UnlockMuObject(&status);
  // The client ended with the file manager; a later end of the client has
  // nothing left to unregister.
  pcb->access_method_state = nullptr;
  return 0;
}

}  // namespace recdrivers
