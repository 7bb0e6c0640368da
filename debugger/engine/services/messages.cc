/*
 * Queues messages while a call runs and turns the queue into one ERR at its end. svc_add_message
 * walks the format once: read_conversion takes the marks and any '*' width, then make_insert takes
 * the value, so the arguments must come in that order. Insert texts are made in pool 5 at once,
 * and svc_make_err hands over their pointers without copying the texts. Both work on the queue
 * headed by ses_services().messages.
 */
#include "debugger/engine/services/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/service_state.h"

namespace debugengine {
namespace {

constexpr uint16_t kBadConversion = 16400;

enum class kind { signed_number, unsigned_number, single_byte, double_byte };

struct conversion {
  kind what = kind::signed_number;
  uint32_t width = 0;
  bool precision = false;
};

// Copies exactly `length` bytes without looking for a zero, so the source must have that many. The
// zero fill supplies the terminator.
char* caller_copy(const char* bytes, uint32_t length) {
  auto* text = static_cast<char*>(svc_alloc(length + 1, kCallerPool, 1, 0));
  if (length != 0) std::memcpy(text, bytes, length);
  return text;
}

// Builds a printf format from the width: 5 and 42u give "%5u" and "   42", or with precision
// "%.5u" and "00042".
char* number_insert(const conversion& c, uint32_t value) {
  char format[24];
  std::snprintf(format, sizeof format, c.precision ? "%%.%u" : "%%%u", c.width);
  std::strcat(format, c.what == kind::unsigned_number ? "u" : "d");
  char digits[64];
  int length = c.what == kind::unsigned_number ? std::snprintf(digits, sizeof digits, format, value)
                                               : std::snprintf(digits, sizeof digits, format, static_cast<int32_t>(value));
  if (length < 0) length = 0;
  // snprintf returns the length it wanted, so 64 or more means `digits` was cut short; 63
  // characters still fit.
  if (length >= static_cast<int>(sizeof digits)) svc_abort(kBadConversion);
  return caller_copy(digits, static_cast<uint32_t>(length));
}

// Reads one conversion from `at` (just after its lead character) up to the
// next '%' or the end; advances `at`.
conversion read_conversion(const char*& at, va_list& values) {
  conversion c;
  for (; *at != '\0' && *at != '%'; ++at) {
    // Marks may come in any order and the last kind letter wins. '*' replaces the digits read so
    // far; digits after it extend its value.
    char ch = *at;
    if (ch >= '0' && ch <= '9') c.width = c.width * 10 + static_cast<uint32_t>(ch - '0');
    else if (ch == '*') c.width = static_cast<uint32_t>(va_arg(values, int));
    else if (ch == '.') c.precision = true;
    else if (ch == 'd') c.what = kind::signed_number;
    else if (ch == 'u') c.what = kind::unsigned_number;
    else if (ch == 's') c.what = kind::single_byte;
    else if (ch == 'j') c.what = kind::double_byte;
    else if (std::strchr("DHJLSU", ch) != nullptr) svc_abort(kBadConversion);
  }
  return c;
}

// Fetches one argument of the type the kind implies. `values` is a reference, so the next
// conversion goes on behind it.
char* make_insert(const conversion& c, va_list& values) {
  switch (c.what) {
    case kind::single_byte:
      return caller_copy(va_arg(values, const char*), c.width);
    case kind::double_byte:
      return caller_copy(va_arg(values, const char*), 2 * c.width);
    case kind::unsigned_number:
      return number_insert(c, va_arg(values, unsigned));
    case kind::signed_number:
      break;
  }
  return number_insert(c, static_cast<uint32_t>(va_arg(values, int)));
}

void append_to_queue(msg_item* item) {
  msg_item** link = &ses_services().messages;
  while (*link != nullptr) link = &(*link)->next;
  *link = item;
}

}  // namespace

void svc_add_message(uint16_t number, const char* format, ...) {
  // The zero fill matters: it ends the queue at this item and leaves no inserts.
  auto* item = static_cast<msg_item*>(alloc_or_leave(sizeof(msg_item), kCallPool, 1, 0));
  append_to_queue(item);
  item->number = number;
  if (format == nullptr) return;
  va_list values;
  va_start(values, format);
  uint16_t count = 0;
  for (const char* at = format; *at != '\0';) {
    ++at;  // the lead character, not checked
    conversion c = read_conversion(at, values);
    if (count == 4) {
      va_end(values);
      svc_abort(kBadConversion);
    }
    item->inserts[count++] = make_insert(c, values);
  }
  va_end(values);
  item->insert_count = count;
}

ERR* svc_make_err() {
  service_state& services = ses_services();
  uint16_t count = 0;
  for (msg_item* item = services.messages; item != nullptr; item = item->next) ++count;
  if (count == 0) return nullptr;
  auto* err = static_cast<ERR*>(svc_alloc(static_cast<uint32_t>(err_size(count)), kCallerPool, 1, 0));
  err->count = count;
  for (ERR_ENTRY* entry = err->entries; services.messages != nullptr; ++entry) {
    msg_item* item = services.messages;
    entry->number = item->number;
    entry->insert_count = item->insert_count;
    std::memcpy(entry->inserts, item->inserts, sizeof entry->inserts);
    // The head moves on before the item is freed, so the queue never points at a freed block.
    services.messages = item->next;
    svc_free(item);
  }
  return err;
}

}  // namespace debugengine
