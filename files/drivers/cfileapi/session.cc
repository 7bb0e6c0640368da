// The process-wide state: the outcome of the last call, the call guard, the
// handle table and the file manager session that lives while any file is
// open.
#include <sys/single_threaded.h>

#include <cstring>

#include "files/drivers/cfileapi/cfa_state.h"
#include "files/drivers/cfileapi/request_writer.h"

namespace cfileapi {
namespace {

constexpr uint32_t kPoolSize = 262144;
constexpr uint32_t kAbandoned = 0x80;
constexpr char kEyeCatcher[8] = {'C', 'X', 'F', 'C', 'B', ' ', ' ', ' '};

// Places of the session requests.
constexpr uint8_t kPlaceNoClient = 17;
constexpr uint8_t kPlacePoolSize = 18;
constexpr uint8_t kPlaceBeginRefused = 19;
constexpr uint8_t kPlaceEndRefused = 20;
constexpr uint8_t kPlaceTermFailed = 21;
constexpr Places kBeginPlaces = {22, 24, 25};
constexpr Places kEndPlaces = {22, 26, 27};

CfaSession the_session;
LastOutcome the_outcome;

bool slot_is_valid(int32_t slot) { return slot >= 1 && slot <= kHandleSlots; }

int32_t registered_client() {
  CfaSession& s = session();
  if (SetPoolSize(s.client, kPoolSize) != kFmOk) return fail_at(kPlacePoolSize);
  RequestWriter request(kFnRegister);
  request.fixed(kParmModeOrCodeSet, 2, 1);
  request.fixed(kParmClientLevel, 5, 1);
  request.fixed(kParmClientOption, 1, 1);
  request.finish();
  FmResultCode result = 0;
  if (!exchange(nullptr, kBeginPlaces, result)) return -1;
  if (result != kFmOk) return fail_at(kPlaceBeginRefused, result);
  return 0;
}

// A client whose registration failed is ended at once, so that the next
// open begins a whole session again instead of using a half-begun one.
int32_t begin_session() {
  CfaSession& s = session();
  s.client = InitFileManager();
  if (s.client == nullptr) return fail_at(kPlaceNoClient);
  if (registered_client() == 0) return 0;
  TermFileManager(s.client);
  s.client = nullptr;
  return -1;
}

int32_t end_session() {
  CfaSession& s = session();
  RequestWriter request(kFnUnregister);
  request.finish();
  FmResultCode result = 0;
  if (!exchange(nullptr, kEndPlaces, result)) return -1;
  if (result != kFmOk) return fail_at(kPlaceEndRefused, result);
  FmResultCode ended = TermFileManager(s.client);
  if (ended != kFmOk) return fail_at(kPlaceTermFailed, ended);
  s.client = nullptr;
  return 0;
}

}  // namespace

CfaSession& session() { return the_session; }
LastOutcome& outcome() { return the_outcome; }

void clear_status() {
  the_outcome.error = 0;
  std::memset(the_outcome.status, 0, sizeof the_outcome.status);
}

void set_status(int32_t error, int status) {
  the_outcome.error = error;
  the_outcome.status[1] = static_cast<uint8_t>(status / 10);
  the_outcome.status[2] = static_cast<uint8_t>(status % 10);
}

int32_t refuse(int32_t error, int status) {
  set_status(error, status);
  return -1;
}

void set_detail(uint8_t kind, uint32_t code) {
  uint8_t* status = the_outcome.status;
  status[0] = kind;
  for (int i = 0; i < 4; ++i) status[3 + i] = static_cast<uint8_t>(code >> (8 * i));
}

int32_t fail_at(uint8_t place, uint32_t detail, int32_t error, int status, bool system_error) {
  the_session.failure_place = place;
  set_detail(place, detail);
  if (system_error) {
    for (int i = 0; i < 4; ++i) the_outcome.status[3 + i] = static_cast<uint8_t>(detail >> (8 * (3 - i)));
  }
  return refuse(error, status);
}

// A process that has never started a second thread has nothing to
// serialize with, and the mutex costs about as much as a READ next of a
// cached record; the first thread the process starts makes every later call
// take it (the C library's flag stays false from then on).
CallGuard::CallGuard() : owned_(false) {
  if (__libc_single_threaded) return;
  uint32_t error = 0;
  owned_ = LockMuObject(-1, &error) || error == kAbandoned;
}

CallGuard::~CallGuard() {
  uint32_t error = 0;
  if (owned_) UnlockMuObject(&error);
}

int32_t cfa_handle_service(CfaFileBlock** block, int request, int32_t* handle) {
  CfaSession& s = the_session;
  clear_status();
  switch (request) {
    case kAllocate: {
      if (s.client == nullptr) {
        s.open_files = 0;
        s.failure_place = 0;
        std::memset(s.handles, 0, sizeof s.handles);
        if (cfa_session_control(0) != 0) return -1;
      }
      auto* fresh = static_cast<CfaFileBlock*>(registry_allocate(sizeof(CfaFileBlock)));
      if (fresh == nullptr) return refuse(COBFA_ERR_NO_MEMORY, 90);
      int32_t slot = 1;
      while (slot < kHandleSlots && s.handles[slot] != nullptr) ++slot;
      if (slot == kHandleSlots) {
        registry_free(fresh);
        return refuse(COBFA_ERR_TOO_MANY, 90);
      }
      s.handles[slot] = fresh;
      std::memcpy(fresh->eye_catcher, kEyeCatcher, sizeof kEyeCatcher);
      *block = fresh;
      *handle = slot;
      return 0;
    }
    case kLookUp:
    case kFree: {
      int32_t slot = *handle;
      if (s.client == nullptr || !slot_is_valid(slot) || s.handles[slot] == nullptr) {
        return refuse(COBFA_ERR_NOT_OPEN, 90);
      }
      if (request == kLookUp) {
        *block = s.handles[slot];
        return 0;
      }
      registry_free(s.handles[slot]);
      s.handles[slot] = nullptr;
      if (s.open_files == 0) {
        registry_free_all();
        if (cfa_session_control(1) != 0) return -1;
      }
      return 0;
    }
    case kNothing:
      return 0;
    case kFirstUsed:
      if (s.client == nullptr) return -1;
      for (int32_t slot = 1; slot <= kHandleSlots; ++slot) {
        if (s.handles[slot] != nullptr) {
          *handle = slot;
          if (block != nullptr) *block = s.handles[slot];
          return 0;
        }
      }
      return -1;
    default:
      return refuse(COBFA_ERR_INTERNAL, 90);
  }
}

int32_t cfa_session_control(int end) { return end == 0 ? begin_session() : end_session(); }

}  // namespace cfileapi
