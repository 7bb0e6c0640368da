// Control areas and operands for the nucleus tests, built as compiled code
// would build them.
#pragma once

#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/nucleus/datamanip/datamanip.h"

namespace nucleus_test {

using Bytes = std::vector<uint8_t>;

inline Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline Bytes from_hex(const std::string& hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}
inline std::string text(const uint8_t* data, size_t length) { return std::string(data, data + length); }
inline std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Stand-ins of the core's services the nucleus calls through the vector:
// they record what they were asked. The abnormal end reports its code on
// standard error, after the messages issued so far, and ends the process
// with 255, as the core's does.
struct ServiceLog {
  struct Message {
    uint32_t number;
    std::vector<std::string> inserts;
  };
  int allocations = 0, frees = 0;
  uint32_t last_request = 0, last_size = 0;
  std::vector<Message> messages;
};
inline ServiceLog& service_log() {
  static ServiceLog log;
  return log;
}

inline int32_t fake_run_unit_memory(RCB*, uint32_t request, void** where, uint32_t size) {
  ServiceLog& log = service_log();
  if (request == MEM_FREE) {
    ++log.frees;
    std::free(*where);
    *where = nullptr;
    return 0;
  }
  ++log.allocations;
  log.last_request = request;
  log.last_size = size;
  *where = (request & MEM_ZERO_FILL) ? std::calloc(1, size + 1) : std::malloc(size + 1);
  return 0;
}

inline int32_t fake_message(PCB*, uint32_t number, int32_t, int32_t count, ...) {
  ServiceLog::Message message{number, {}};
  va_list inserts;
  va_start(inserts, count);
  for (int32_t i = 0; i < count; ++i) message.inserts.emplace_back(va_arg(inserts, const char*));
  va_end(inserts);
  service_log().messages.push_back(message);
  return 0;
}

inline void fake_abnormal_end(PCB*, int32_t kind, int32_t code) {
  const ServiceLog& log = service_log();
  for (const ServiceLog::Message& message : log.messages) {
    std::fprintf(stderr, "message %u:", message.number);
    for (const std::string& insert : message.inserts) std::fprintf(stderr, " [%s]", insert.c_str());
    std::fprintf(stderr, "\n");
  }
  std::fprintf(stderr, "abnormal end kind %d code %d, work areas taken %d, given back %d\n", kind, code,
               log.allocations, log.frees);
  std::fflush(stderr);
  _exit(255);
}

// A control area of a program with the given code set.
struct Program {
  PCB pcb{};
  RCB rcb{};
  PROGRAM_CONTROL_AREA area{};
  explicit Program(uint8_t code_set = CODE_SET_ANSI, uint8_t national_flags = 0,
                   const uint8_t* collating = nullptr) {
    service_log() = ServiceLog{};
    rcb.pcb = &pcb;
    pcb.vector.QTR1TMEM = fake_run_unit_memory;
    pcb.vector.QTR1MESS = fake_message;
    pcb.vector.QTR1ABND = fake_abnormal_end;
    pcb.vector.QTR0MBWC = QTR0MBWC;
    area.pcb = &pcb;
    area.rcb = &rcb;
    area.code_set = code_set;
    area.national_flags = national_flags;
    area.collating_table = collating;
  }
  const PROGRAM_CONTROL_AREA* operator&() const { return &area; }
};

constexpr uint8_t kEbcdic = 8;
constexpr uint8_t kEbcdic24 = 24;
constexpr uint8_t kUnicode = CODE_SET_UNICODE;
constexpr uint8_t kShiftJis = CODE_SET_ANSI;

// A packed item of `bytes` bytes from a signed decimal text ("-12345"),
// right-aligned; the digits must fit.
inline Bytes packed(const std::string& value, int size) {
  Bytes out(size, 0);
  const bool negative = !value.empty() && value[0] == '-';
  std::string digits = value.substr(negative || (!value.empty() && value[0] == '+') ? 1 : 0);
  int n = 2 * size - 2;
  for (int i = static_cast<int>(digits.size()) - 1; i >= 0 && n >= 0; --i, --n) {
    const uint8_t d = static_cast<uint8_t>(digits[i] - '0');
    out[n / 2] |= static_cast<uint8_t>(n % 2 == 0 ? d << 4 : d);
  }
  out[size - 1] |= negative ? 0x0D : 0x0C;
  return out;
}

// The digits of a packed item (without leading zeros, "0" for zero) and its
// sign half-byte.
inline std::string packed_digits(const uint8_t* item, int size) {
  std::string digits;
  for (int n = 0; n < 2 * size - 1; ++n) {
    const int d = n % 2 == 0 ? item[n / 2] >> 4 : item[n / 2] & 0x0F;
    if (digits.empty() && d == 0) continue;
    digits += static_cast<char>('0' + d);
  }
  return digits.empty() ? "0" : digits;
}
inline int packed_sign(const uint8_t* item, int size) { return item[size - 1] & 0x0F; }

// "-123" for a packed item with a negative sign, "123" otherwise.
inline std::string packed_value(const uint8_t* item, int size) {
  const int sign = packed_sign(item, size);
  return (sign == 0xD || sign == 0xB ? "-" : "") + packed_digits(item, size);
}

}  // namespace nucleus_test
