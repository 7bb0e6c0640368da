/*
 * Looks up, appends and removes length-prefixed entries packed in a caller's buffer. Both lookups
 * share one bounds-checked walk from the first byte, while append and remove edit the buffer in
 * place and adjust the used length. A pair takes two appends, name first, because the walk reads
 * entries alternately.
 */
#include "web/oldcgi/conversion_table.h"

#include <cstring>

namespace oldcgi {
namespace {

int32_t entry_length(const char* at) {
  // Entries are packed without padding, so a length may lie at an odd address; hence the byte
  // copy.
  int16_t length;
  std::memcpy(&length, at, sizeof length);
  return length;
}

bool equal_with_spaces(std::string_view a, std::string_view b) {
  if (a.size() < b.size()) std::swap(a, b);
  if (a.substr(0, b.size()) != b) return false;
  for (char c : a.substr(b.size())) {
    if (c != ' ') return false;
  }
  return true;
}

// Walks the pairs: `visit(offset, name, value)` answers true to stop.
template <typename Visit>
int32_t walk(const char* bytes, int32_t used, Visit&& visit) {
  int32_t p = 0;
  while (p + 2 <= used) {
    int32_t name_length = entry_length(bytes + p);
    int32_t value_at = p + 2 + name_length;
    // Must precede reading the value's length, which could lie past the used bytes. A malformed
    // entry ends the walk with -1, just like no match.
    if (name_length < 0 || value_at + 2 > used) return -1;
    int32_t value_length = entry_length(bytes + value_at);
    int32_t next = value_at + 2 + value_length;
    if (value_length < 0 || next > used) return -1;
    std::string_view name(bytes + p + 2, static_cast<size_t>(name_length));
    std::string_view value(bytes + value_at + 2, static_cast<size_t>(value_length));
    if (visit(name, value)) return p;
    p = next;
  }
  return -1;
}

}  // namespace

int32_t ConversionTable::find(std::string_view name) const {
  return walk(bytes, used, [&](std::string_view stored, std::string_view) { return equal_with_spaces(stored, name); });
}

bool ConversionTable::value_of(std::string_view name, std::string_view& value) const {
  return walk(bytes, used, [&](std::string_view stored, std::string_view v) {
           if (stored != name) return false;
           // The view points into the table itself, so a later remove can shift other bytes under
           // it.
           value = v;
           return true;
         }) >= 0;
}

bool ConversionTable::append(std::string_view data, int32_t length) {
  if (length < 0) length = 0;
  if (used + 2 > kConversionTableSize) return false;
  auto stored = static_cast<int16_t>(length);
  std::memcpy(bytes + used, &stored, sizeof stored);
  used = static_cast<int16_t>(used + 2);
  // The length field is already counted here: with 2040 used and a length of 10, the call fails
  // leaving 2042.
  if (used + length > kConversionTableSize) return false;
  size_t copied = data.size() < static_cast<size_t>(length) ? data.size() : static_cast<size_t>(length);
  if (copied > 0) std::memcpy(bytes + used, data.data(), copied);
  std::memset(bytes + used + copied, ' ', static_cast<size_t>(length) - copied);
  used = static_cast<int16_t>(used + length);
  return true;
}

void ConversionTable::remove(int32_t at) {
  int32_t name_length = entry_length(bytes + at);
  // The 4 covers both length fields: a 2-byte name and 3-byte value make 9.
  int32_t size = 4 + name_length + entry_length(bytes + at + 2 + name_length);
  std::memmove(bytes + at, bytes + at + size, static_cast<size_t>(used - at - size));
  used = static_cast<int16_t>(used - size);
  std::memset(bytes + used, ' ', static_cast<size_t>(kConversionTableSize - used));
}

}  // namespace oldcgi
