// MOVE into an alphanumeric-edited or national-edited item (QTR2EDIT): the
// sending characters fill the data positions the edit program names, and
// the insertion positions get space, slash or zero.
#include <algorithm>
#include <cstring>

#include "runtime/nucleus/datamanip/code_sets/code_set.h"

namespace datamanip {
namespace {

constexpr int kEntrySize = 5;

struct EditEntry {
  uint8_t kind;
  int32_t count;
};

EditEntry edit_entry(const uint8_t* program, int32_t index) {
  const uint8_t* p = program + sizeof(int32_t) + static_cast<int64_t>(index) * kEntrySize;
  EditEntry entry{p[0], 0};
  std::memcpy(&entry.count, p + 1, sizeof entry.count);
  return entry;
}

// The sending item, read one character (one or two bytes) at a time.
class Sender {
 public:
  explicit Sender(const EDIT_MOVE* block)
      : data_(block->source), length_(block->source_length > 0 ? block->source_length : 0),
        repeated_((block->flags & EDIT_SOURCE_REPEATED) != 0) {}

  // Copies the next character into `out`; false once the item is exhausted.
  bool next(uint8_t* out, int width) {
    if (repeated_ && offset_ + width > length_) offset_ = 0;
    if (offset_ + width > length_) return false;
    std::memcpy(out, data_ + offset_, width);
    offset_ += width;
    return true;
  }

 private:
  const uint8_t* data_;
  int64_t length_;
  bool repeated_;
  int64_t offset_ = 0;
};

}  // namespace
}  // namespace datamanip

using namespace datamanip;

DATAMANIP_API int32_t QTR2EDIT(const PROGRAM_CONTROL_AREA* control, const EDIT_MOVE* block) {
  const int64_t length = block->target_length;
  if (length <= 0) return kNucleusDone;
  const CodeSet set = code_set_of(control);
  static constexpr uint8_t kAsciiInsertion[3] = {0x20, 0x2F, 0x30};   // space, slash, zero
  static constexpr uint8_t kEbcdicInsertion[3] = {0x40, 0x61, 0xF0};
  const uint8_t* insertion = set.ebcdic() ? kEbcdicInsertion : kAsciiInsertion;
  const uint8_t alphanumeric_space[2] = {set.space, set.space};

  int32_t entries;
  std::memcpy(&entries, block->edit_program, sizeof entries);
  Sender sender(block);
  uint8_t* target = block->target;
  int64_t offset = 0;
  for (int32_t e = 0; e < entries && offset < length; ++e) {
    const EditEntry entry = edit_entry(block->edit_program, e);
    if (entry.count <= 0) continue;
    const int width = (entry.kind & EDIT_NATIONAL) ? 2 : 1;
    // Positions past the receiving item are never written.
    const int64_t end = std::min<int64_t>(offset + int64_t{entry.count} * width, length);
    for (; offset + width <= end; offset += width) {
      uint8_t* position = target + offset;
      if (entry.kind & EDIT_DATA_POSITIONS) {
        if (!sender.next(position, width))
          std::memcpy(position, width == 2 ? set.national_space : alphanumeric_space, width);
      } else if (width == 2) {
        std::memcpy(position, set.national_space, 2);
      } else if ((entry.kind & 0x0F) <= EDIT_INSERT_ZERO) {
        *position = insertion[entry.kind & 0x0F];
      }
    }
    offset = end;
  }
  return kNucleusDone;
}
