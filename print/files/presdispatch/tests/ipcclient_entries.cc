// A test library in place of the inter-application client (ipcclient):
// its presentation file entries COBCI_PSOPEN, COBCI_PSREAD, COBCI_PSWRITE
// and COBCI_PSCLOSE with the checks they make of the PSCA (tag, the
// connection handle at offset 132, message kind, priority and wait time),
// journalled and answered as scripted (outside/destinationscript).
#include <cstring>

#include "outside/destinationscript/destination_script.h"

namespace {

int connection = 0;

bool tag_ok(const PSCA* psca) { return psca != nullptr && std::memcmp(psca->tag, "PSCA", 4) == 0; }

int32_t refuse(PSCA* psca, uint8_t code) {
  psca->error_code = code;
  return -2;
}

// READ and WRITE: message kind, priority (WRITE) and wait time.
int32_t check_transfer(PSCA* psca, bool write) {
  if (!tag_ok(psca) || psca->status_area == nullptr || psca->area3 == nullptr) return refuse(psca, 10);
  const char* kind = psca->area3->message_kind;
  bool known = std::memcmp(kind, "NW", 2) == 0 || std::memcmp(kind, "WT", 2) == 0 || std::memcmp(kind, "  ", 2) == 0 ||
               (write && std::memcmp(kind, "NE", 2) == 0);
  char priority = psca->status_area->item_6;
  if (write && priority != ' ' && (priority < '0' || priority > '9')) return refuse(psca, 24);
  if (!known) return refuse(psca, 22);
  const char* wait = psca->status_area->wait_time;
  if (wait[0] != ' ') {
    for (int i = 0; i < 4; ++i) {
      if (wait[i] < '0' || wait[i] > '9') return refuse(psca, 23);
    }
  }
  return 0;
}

}  // namespace

DESTINATION_SCRIPT_API int32_t COBCI_PSOPEN(PSCA** cell) {
  PSCA* psca = *cell;
  if (!tag_ok(psca) || psca->connection != nullptr) return refuse(psca, 10);
  int32_t answer = destination_script::act_on_psca("COBCI_PSOPEN", psca);
  if (answer == 0) psca->connection = &connection;
  return answer;
}

DESTINATION_SCRIPT_API int32_t COBCI_PSCLOSE(PSCA** cell) {
  PSCA* psca = *cell;
  if (!tag_ok(psca)) return refuse(psca, 10);
  int32_t answer = destination_script::act_on_psca("COBCI_PSCLOSE", psca);
  if (answer == 0) psca->connection = nullptr;
  return answer;
}

DESTINATION_SCRIPT_API int32_t COBCI_PSREAD(PSCA** cell) {
  if (int32_t refused = check_transfer(*cell, false); refused != 0) return refused;
  return destination_script::act_on_psca("COBCI_PSREAD", *cell);
}

DESTINATION_SCRIPT_API int32_t COBCI_PSWRITE(PSCA** cell) {
  if (int32_t refused = check_transfer(*cell, true); refused != 0) return refused;
  return destination_script::act_on_psca("COBCI_PSWRITE", *cell);
}
