#include "diagnostics/faulthook/launch/service_reply.h"

namespace faulthook {
namespace {

// A line copied into a NUL-ended field, cut to the field.
struct Field {
  char text[kDetailBytes] = {};
};

void read_field(LineCursor& cursor, Field& field) {
  const char* line = nullptr;
  size_t size = 0;
  if (!next_line(cursor, line, size)) size = 0;
  if (size >= sizeof field.text) size = sizeof field.text - 1;
  for (size_t i = 0; i < size; ++i) field.text[i] = line[i] == '\0' ? ' ' : line[i];
  field.text[size] = '\0';
}

}  // namespace

int32_t parse_signed_decimal(const char* text, size_t size) {
  size_t i = 0;
  bool negative = false;
  if (i < size && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  uint32_t value = 0;
  for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10u + static_cast<uint32_t>(text[i] - '0');
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

bool next_line(LineCursor& cursor, const char*& line, size_t& line_size) {
  if (cursor.at >= cursor.size) return false;
  line = cursor.text + cursor.at;
  size_t end = cursor.at;
  while (end < cursor.size && cursor.text[end] != '\n') ++end;
  line_size = end - cursor.at;
  cursor.at = end < cursor.size ? end + 1 : end;
  return true;
}

StartResult read_service_reply(const char* reply, size_t size, Detail& detail) {
  detail.clear();
  LineCursor cursor{reply, size};
  // Static: the fields are too large for a signal handler's stack, and the
  // hook's critical section lets only one thread read a reply.
  static Field first, second, third;
  read_field(cursor, first);
  read_field(cursor, second);  // read and given no meaning
  int32_t code = parse_signed_decimal(first.text, sizeof first.text);
  switch (code) {
    case kLogonFailed:
      read_field(cursor, first);
      read_field(cursor, second);
      detail.append("DOMAIN=");
      detail.append(first.text);
      detail.append(", USER=");
      detail.append(second.text);
      break;  // the password line is left unread
    case kSystemCallFailed:
      read_field(cursor, first);
      read_field(cursor, second);
      api_detail(detail, "", first.text, static_cast<uint32_t>(parse_signed_decimal(second.text, sizeof second.text)));
      break;
    case kServiceBusy:
      read_field(cursor, third);
      detail.append("NAME=");
      detail.append(third.text);
      break;
    default:
      break;
  }
  return static_cast<StartResult>(code);
}

}  // namespace faulthook
