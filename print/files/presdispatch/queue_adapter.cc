// The message queue adapter (destination word "ZUB" with destination type
// "ZUB"): the dispatcher drives the queue driver's routines itself, with the
// partner, message kind, priority and wait time taken from the status area
// and area 3, and turns the driver's numbers into the detail code and status.

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "print/files/presdispatch/adapters.h"
#include "print/files/presdispatch/library_binding.h"

namespace presdispatch {
namespace {

// The message kind of area 3: the wait kind, or -1 when not allowed.
int32_t message_kind(const PSCA* psca, bool write) {
  const char* kind = psca->area3->message_kind;
  if (std::memcmp(kind, "NW", 2) == 0) return QUEUE_NO_WAIT;
  if (std::memcmp(kind, "WT", 2) == 0 || std::memcmp(kind, "  ", 2) == 0) return QUEUE_WAIT;
  if (write && std::memcmp(kind, "NE", 2) == 0) return QUEUE_NO_WAIT_EXECUTE;
  return -1;
}

// The wait time at status-area offset 76: four digits, or nothing there
// (a space first) for 0; nullopt when malformed.
std::optional<int32_t> wait_time_of(const PSCA* psca) {
  const char* digits = psca->status_area->wait_time;
  if (digits[0] == ' ') return 0;
  int32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return std::nullopt;
    value = value * 10 + (digits[i] - '0');
  }
  return value;
}

std::string hex4(int32_t number) {
  char text[5];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(number) & 0xFFFFu);
  return text;
}

// The status of the operation for the detail number's four digits.
std::string queue_status(Operation operation, const std::string& detail) {
  std::string last_two = detail.substr(2);
  if (detail == "00FF") return "99";
  if (detail == "00F1") return operation == Operation::kOpen ? last_two : "99";
  if (detail == "00F0") return operation == Operation::kRead || operation == Operation::kWrite ? "90" : last_two;
  if (operation == Operation::kWrite && detail == "0091") return "9G";
  if (operation == Operation::kWrite && detail == "0092") return "9H";
  return last_two;
}

void report(PSCA* psca, Operation operation, const QUEUE_RESULT_RECORD& result) {
  std::memcpy(psca->status_area->detail_code, hex4(result.status).data(), 4);
  std::memcpy(psca->status_area->status, queue_status(operation, hex4(result.detail)).data(), 2);
}

int32_t transfer(PSCA* psca, Operation operation) {
  void** slots = forms_entry_table(psca);
  QUEUE_RESULT_RECORD result{};
  QUEUE_MESSAGE_DESCRIPTOR message{};
  QUEUE_WAIT_RECORD wait{};
  bool write = operation == Operation::kWrite;
  if (write) {
    char priority = psca->status_area->item_6;
    if (priority != ' ' && (priority < '0' || priority > '9')) return fail(psca, kErrorPriority);
    message.word_3 = priority == ' ' ? 0 : priority - '0';
  }
  int32_t kind = message_kind(psca, write);
  if (kind < 0) return fail(psca, kErrorMessageKind);
  std::optional<int32_t> wait_time = wait_time_of(psca);
  if (!wait_time) return fail(psca, kErrorWaitTime);
  wait.wait_time = *wait_time;
  std::memcpy(message.partner, psca->status_area->logical_destination, 8);
  if (write) {
    message.word_2 = static_cast<int32_t>(psca->record_length);
    message.word_4 = kind;
  } else {
    message.word_2 = kind;
    message.word_3 = static_cast<int32_t>(psca->maximum_record_length);
  }
  auto routine = reinterpret_cast<QueueTransfer>(slots[write ? 2 : 1]);
  if (routine == nullptr) return fail(psca, kErrorNoDestination);
  int32_t answer = routine(&result, &message, psca->record, &wait);
  report(psca, operation, result);
  if (!write && hex4(result.detail).compare(0, 3, "000") == 0) {
    if (int32_t refused = take_read_length(psca, static_cast<uint32_t>(message.word_4)); refused != 0) return refused;
  }
  return answer;
}

}  // namespace

int32_t queue_adapter(PSCA** cell) {
  PSCA* psca = *cell;
  Operation operation = operation_of(psca);
  if (operation == Operation::kOther || forms_entry_table(psca) == nullptr) return fail(psca, kErrorUnusableArea);
  void** slots = forms_entry_table(psca);
  QUEUE_RESULT_RECORD result{};
  switch (operation) {
    case Operation::kOpen: {
      if (int32_t refused = bind_library(psca, kBindQueue); refused != 0) return refused;
      std::memcpy(slots, bound_routines(psca, kBindQueue), 4 * sizeof(void*));
      int32_t answer = reinterpret_cast<QueueControl>(slots[0])(&result);
      report(psca, operation, result);
      return answer;
    }
    case Operation::kClose: {
      if (slots[3] == nullptr) return fail(psca, kErrorNoDestination);
      int32_t answer = reinterpret_cast<QueueControl>(slots[3])(&result);
      report(psca, operation, result);
      clear_forms_slots(psca);
      return answer;
    }
    default: return transfer(psca, operation);
  }
}

}  // namespace presdispatch
