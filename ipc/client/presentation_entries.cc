// The presentation-file entries: the presentation file dispatcher calls
// them with the address of a word holding the file's control area (PSCA).
// Each checks the area (refusing it with an error code and -2), turns its
// fields into a call of COBCI_OPEN, COBCI_CLOSE, COBCI_READ or COBCI_WRITE,
// and writes the outcome into the program's status record: the detail as
// four hexadecimal digits and a two-character status.
#include <cstdio>
#include <cstring>
#include <string>

#include "ipc/client/ipcclient.h"
#include "print/files/spooldriver/spooldriver.h"

namespace ipcclient {
namespace {

constexpr uint8_t kAreaRefused = 10;
constexpr uint8_t kKindRefused = 22;
constexpr uint8_t kWaitTimeRefused = 23;
constexpr uint8_t kPriorityRefused = 24;
constexpr size_t kServerNameBytes = 15;

struct StatusRow {
  int32_t error_class;
  const char* status;
};
constexpr StatusRow kStatuses[] = {
    {0, "00"},  {1, "04"},  {2, "0A"},  {3, "0B"},  {4, "9F"},  {6, "9B"},  {7, "9G"},
    {8, "9H"},  {10, "90"}, {11, "90"}, {12, "90"}, {14, "90"}, {13, "30"}, {15, "99"},
};

int32_t refuse(PSCA* psca, uint8_t code) {
  psca->error_code = code;
  return -2;
}

bool tagged(const PSCA* psca) { return psca != nullptr && std::memcmp(psca->tag, "PSCA", 4) == 0; }

// The status record after a call: the detail, then the status by class.
void report(PSCA* psca, const COBCI_RESULT& result) {
  PSCA_STATUS_AREA* status = psca->status_area;
  if (status == nullptr) return;
  char digits[5];
  std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(result.detail) & 0xFFFF);
  std::memcpy(status->detail_code, digits, 4);
  for (const StatusRow& row : kStatuses) {
    if (row.error_class == result.error_class) {
      std::memcpy(status->status, row.status, 2);
      return;
    }
  }
  std::memcpy(status->status, "99", 2);
  std::memcpy(status->detail_code, "9999", 4);
}

// The wait kind of a kind code; -1 when the code is not allowed.
int32_t wait_kind_of(const char* kind, bool send) {
  if (std::memcmp(kind, "NW", 2) == 0) return 0;
  if (std::memcmp(kind, "WT", 2) == 0 || std::memcmp(kind, "  ", 2) == 0) return 1;
  if (send && std::memcmp(kind, "NE", 2) == 0) return 2;
  return -1;
}

// Four digits, or a blank first position for 0; -1 otherwise.
int32_t wait_time_of(const char* digits) {
  if (digits[0] == ' ') return 0;
  int32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return -1;
    value = value * 10 + (digits[i] - '0');
  }
  return value;
}

int32_t handle_of(const PSCA* psca) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(psca->connection)); }

// The wait kind and time of a send or a receive: 0, or the error code that
// refuses the area.
uint8_t take_wait(const PSCA* psca, bool send, COBCI_PARAM& param) {
  param.wait_kind = wait_kind_of(psca->area3->message_kind, send);
  if (param.wait_kind < 0) return kKindRefused;
  param.wait_time = wait_time_of(psca->status_area->wait_time);
  return param.wait_time < 0 ? kWaitTimeRefused : 0;
}

using TransferEntry = int32_t (*)(COBCI_RESULT*, const int32_t*, const char*, COBCI_PARAM*, void*);

// The send or receive of the area's record through its LD; its outcome
// written into the status record.
int32_t transfer(PSCA* psca, TransferEntry entry, COBCI_PARAM& param, COBCI_RESULT& result) {
  int32_t handle = handle_of(psca);
  int32_t answered = entry(&result, &handle, psca->status_area->logical_destination, &param, psca->record);
  report(psca, result);
  return answered;
}

int32_t write_entry(COBCI_RESULT* result, const int32_t* handle, const char* ld, COBCI_PARAM* param, void* data) {
  return COBCI_WRITE(result, handle, ld, param, data);
}

bool transfer_area_usable(const PSCA* psca) {
  return tagged(psca) && psca->status_area != nullptr && psca->area3 != nullptr;
}

// The server name: the destination's name, blank-filled to 15 bytes.
std::string server_name_of(const PSCA* psca) {
  std::string name;
  if (psca->extension != nullptr && psca->extension->resolved_name != nullptr) {
    name.assign(psca->extension->resolved_name, strnlen(psca->extension->resolved_name, kServerNameBytes));
  }
  name.resize(kServerNameBytes, ' ');
  return name;
}

}  // namespace
}  // namespace ipcclient

IPCCLIENT_API int32_t COBCI_PSOPEN(PSCA** cell) {
  using namespace ipcclient;
  PSCA* psca = *cell;
  if (!tagged(psca) || psca->connection != nullptr) return refuse(psca, kAreaRefused);
  COBCI_RESULT result{0, 0};
  int32_t handle = 0;
  int32_t answered = COBCI_OPEN(&result, server_name_of(psca).c_str(), &handle);
  if (answered == 0) psca->connection = reinterpret_cast<void*>(static_cast<uintptr_t>(handle));
  report(psca, result);
  return answered;
}

IPCCLIENT_API int32_t COBCI_PSCLOSE(PSCA** cell) {
  using namespace ipcclient;
  PSCA* psca = *cell;
  if (!tagged(psca)) return refuse(psca, kAreaRefused);
  COBCI_RESULT result{0, 0};
  int32_t handle = handle_of(psca);
  int32_t answered = COBCI_CLOSE(&result, &handle);
  if (answered == 0) psca->connection = nullptr;
  report(psca, result);
  return answered;
}

IPCCLIENT_API int32_t COBCI_PSREAD(PSCA** cell) {
  using namespace ipcclient;
  PSCA* psca = *cell;
  if (!transfer_area_usable(psca)) return refuse(psca, kAreaRefused);
  COBCI_PARAM param{};
  if (uint8_t refused = take_wait(psca, false, param); refused != 0) return refuse(psca, refused);
  param.length = static_cast<int32_t>(psca->maximum_record_length);
  COBCI_RESULT result{0, 0};
  int32_t answered = transfer(psca, COBCI_READ, param, result);
  if (result.error_class >= 0 && result.error_class <= 2) {
    psca->record_length = static_cast<uint32_t>(param.priority);
    if (result.error_class == 0 && psca->record_length < psca->maximum_record_length) {
      std::memset(static_cast<char*>(psca->record) + psca->record_length, ' ',
                  psca->maximum_record_length - psca->record_length);
    }
  }
  return answered;
}

IPCCLIENT_API int32_t COBCI_PSWRITE(PSCA** cell) {
  using namespace ipcclient;
  PSCA* psca = *cell;
  if (!transfer_area_usable(psca)) return refuse(psca, kAreaRefused);
  COBCI_PARAM param{};
  char priority = psca->status_area->item_6;
  if (priority != ' ' && (priority < '0' || priority > '9')) return refuse(psca, kPriorityRefused);
  param.priority = priority == ' ' ? 0 : priority - '0';
  if (uint8_t refused = take_wait(psca, true, param); refused != 0) return refuse(psca, refused);
  param.length = static_cast<int32_t>(psca->record_length);
  COBCI_RESULT result{0, 0};
  return transfer(psca, write_entry, param, result);
}
