/*
 * Decides whether one described item may be passed where another is declared, and answers that it
 * conforms, that it does not, or that a class could not be loaded. Two plain items are compared by
 * type code, attributes and, for object references, class; two groups are walked item by item
 * along their chains with the same test. The order of the sides matters: the first one sends, and
 * it is its class that gets loaded when inheritance decides. The passing mode and the format level
 * change which pairs are accepted. Names and groups are found by adding a record's offsets to the
 * bases of its own side.
 */
#include "runtime/checks/conformance/parameter_conformance.h"

#include <cstring>
#include <string_view>

#include "platform/os/codepages/code_page.h"
#include "runtime/checks/core_services.h"
#include "runtime/checks/little_endian.h"
#include "runtime/checks/text_forms.h"
#include "runtime/core/objects/object_blocks.h"

namespace runchecks {
namespace {

constexpr int32_t kUnexpected = 9999;
constexpr uint8_t kGroupItem = 0x08;                // byte 5
constexpr uint8_t kAnyLength = 0x10;                // byte 5
constexpr uint8_t kClassBlockItself = 0x40;         // byte 6
constexpr uint8_t kExplicitClass = 0x80;            // byte 8
constexpr uint8_t kObjectReference = 0x8D;
constexpr uint8_t kAlphanumeric = 0x82, kNational = 0xC0, kNationalEdited = 0xC1;
// Compared with the format level: below this level fewer any-length pairs conform.
constexpr char kAnyLengthLevel = '@';
constexpr uint8_t kEntryExcluded = 0x40;            // flag byte of an inheritance entry
constexpr uint32_t kMostItems = 65536;              // a longer item chain is a loop

// One letter per pair of object-reference kinds (sending kind k1, receiving
// kind k2 at k2 + 9 * k1), for each passing mode.
constexpr std::string_view kMasks[3] = {
    "cXXXXXXXXXcXXXXXXXXXiXXXXXXXXXcXXXXXXXXXcXXXXXXXXXoXXXXXXXXXoXXXXXXXXXoXXXXXXXXXoXXXXXXXXXXXXXXXXXXXXXXXXXXX",
    "hXbXXoXXXhcbXXoXXXXXbXXoXXXXXfhXoXXXXXfhcoXXXXXXXXoXXXdXaXXooXXdXaXXoXoXXXgdXoXXoXXfhcoXXXooooooooodXaeXoXoX",
    "jXXXXoXXXXcXXXoXXXXXbXXoXXXXXXjXoXXXXXXXcoXXXXXXXXoXXXXXXXXoXXXXXXXXoXXXXXXXXoXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX",
};

using ClassRoutine = const CLASS_BLOCK* (*)();

// A descriptor or a subordinate item of a group, read through the offsets
// of its kind: an item holds the descriptor's fields from the type code on
// four bytes later, and its name and class routine at 28 and 32.
class Described {
 public:
  Described(const uint8_t* record, bool item, const DescriptionSide& side) : record_(record), item_(item), side_(side) {}
  uint8_t type() const { return byte(3); }
  // Offsets are given as in a descriptor: the type code at 3 is read at 7 in an item, whose first
  // four bytes hold the link to the next one.
  uint8_t byte(size_t offset) const { return record_[offset + (item_ ? 4 : 0)]; }
  uint16_t half() const { return read_at<uint16_t>(record_ + (item_ ? 14 : 10)); }
  uint32_t word() const { return read_at<uint32_t>(record_ + (item_ ? 16 : 12)); }
  bool group() const { return (byte(5) & kGroupItem) != 0; }
  bool any_length() const { return (byte(5) & kAnyLength) != 0; }
  bool explicit_class() const { return (byte(8) & kExplicitClass) != 0; }
  // One field with several uses: the offset of a class name or a long name from the name base, or
  // of a group's first item from the group base. The type and the group flag tell which accessor
  // fits.
  uint32_t name_offset() const { return read_at<uint32_t>(record_ + (item_ ? 28 : 16)); }
  // The counted class name of an object reference.
  std::string_view class_name() const { return counted(side_.name_base + name_offset()); }
  // The 16-bit-counted name of types 0x2C, 0x92 and 0x94.
  std::string_view long_name() const {
    // The length takes two bytes here, so the text starts at the third.
    const uint8_t* name = side_.name_base + name_offset();
    return {reinterpret_cast<const char*>(name + 2), read_at<uint16_t>(name)};
  }
  std::string_view type_name() const {
    return counted(side_.name_base + read_at<uint32_t>(record_ + (item_ ? 32 : 20)));
  }
  // Reads the place where a group keeps its type name's offset, so it has a meaning only for an
  // object reference.
  ClassRoutine class_routine() const { return read_at<ClassRoutine>(record_ + (item_ ? 32 : 20)); }
  // The first subordinate item of a group.
  const uint8_t* first_item() const { return side_.group_base + name_offset(); }
  const uint8_t* record() const { return record_; }
  const DescriptionSide& side() const { return side_; }

 private:
  // The view points into the description itself and copies nothing.
  static std::string_view counted(const uint8_t* name) { return {reinterpret_cast<const char*>(name + 1), name[0]}; }
  const uint8_t* record_;
  bool item_;
  DescriptionSide side_;
};

bool has_long_name(uint8_t type) { return type == 0x2C || type == 0x92 || type == 0x94; }

// The lowest bit is ignored, so 0x80 and 0x81 are both kind 0. A byte outside the list ends the
// run.
int reference_kind(PCB* pcb, uint8_t byte) {
  switch (byte & 0xFE) {
    case 0x80: return 0;
    case 0xA0: return 1;
    case 0xC0: return 2;
    case 0x40: return 3;
    case 0x60: return 4;
    case 0x00: return 5;
    case 0x10: return 6;
    case 0x90: return 7;
    case 0x50: return 8;
    case 0x08: return 9;
    case 0x04: return 10;
    case 0x02: return 11;
    default: abnormal_end(pcb, 0, kUnexpected);
  }
}

class Comparison {
 public:
  Comparison(PCB* pcb, int mode, uint8_t level, uint8_t code_set)
      : pcb_(pcb), mode_(mode), level_(level), code_set_(code_set) {}

  // One group is enough to take the group path, which then refuses a pair where the other side is
  // not a group.
  Conformance compare(const Described& d1, const Described& d2) {
    if (d1.group() || d2.group()) return groups(d1, d2);
    return items(d1, d2);
  }

 private:
  static Conformance mismatch() { return {Conformance::kMismatch, {}, 0}; }

  Conformance groups(const Described& d1, const Described& d2) {
    // Groups conform only under the same type name; their items are not looked at otherwise.
    if (!d1.group() || !d2.group() || d1.type_name() != d2.type_name()) return mismatch();
    const uint8_t* a = d1.first_item();
    const uint8_t* b = d2.first_item();
    for (uint32_t n = 0; n < kMostItems; ++n) {
      Described i1(a, true, d1.side()), i2(b, true, d2.side());
      // A nested group is matched by its flag and type name; the walk then goes on along the same
      // chain without descending.
      if (i1.group() != i2.group() || (i1.group() && i1.type_name() != i2.type_name())) return mismatch();
      // These bytes lie outside what items() compares, so they are matched directly in both
      // records.
      if (read_at<uint16_t>(a + 4) != read_at<uint16_t>(b + 4) || a[6] != b[6] ||
          std::memcmp(a + 20, b + 20, 8) != 0) {
        return mismatch();
      }
      Conformance item = items(i1, i2);
      // This also hands a class that was not found up to the caller, with its name and error code.
      if (item.answer != Conformance::kConforms) return item;
      if (has_long_name(i1.type()) && has_long_name(i2.type()) && i1.long_name() != i2.long_name()) return mismatch();
      uint32_t next_a = read_at<uint32_t>(a), next_b = read_at<uint32_t>(b);
      // Both chains must end at the same item; a longer one on either side is a mismatch.
      if ((next_a == 0) != (next_b == 0)) return mismatch();
      if (next_a == 0) return {};
      // Links are offsets from each side's own base, so the two values may differ for equal
      // groups.
      a = d1.side().group_base + next_a;
      b = d2.side().group_base + next_b;
    }
    return mismatch();
  }

  // The type codes, the attributes and the object references of two
  // descriptions.
  Conformance items(const Described& d1, const Described& d2) {
    uint8_t t1 = d1.type(), t2 = d2.type();
    bool any_length = false, types = false;
    if (d2.any_length() && mode_ != kModeReturning) {
      any_length = true;
      // This rule has a direction: a national item may be sent to an alphanumeric any-length one,
      // but not the reverse.
      types = t1 == t2 || (t1 == kNational && t2 == kAlphanumeric) ||
              (level_ >= kAnyLengthLevel && t1 == kNationalEdited && t2 == kAlphanumeric);
    } else if (d1.any_length() && mode_ == kModeReturning) {
      any_length = true;
      // In returning mode a level below '@' refuses any-length items even when both types are
      // equal.
      types = level_ >= kAnyLengthLevel && (t1 == t2 || (t2 == kNational && t1 == kAlphanumeric));
    } else {
      auto pair = [t1, t2](uint8_t x, uint8_t y) { return (t1 == x && t2 == y) || (t1 == y && t2 == x); };
      // Without an any-length item, alphanumeric, national and national-edited items mix freely in
      // both directions; other types must be equal.
      types = t1 == t2 || pair(kAlphanumeric, kNational) || pair(kAlphanumeric, kNationalEdited) ||
              pair(kNational, kNationalEdited);
    }
    if (!types) return mismatch();
    // Byte 5 also holds the any-length flag, so an any-length sender meets a mismatch here when
    // the receiver is of fixed length and the mode is not returning.
    if (!any_length && (d1.byte(4) != d2.byte(4) || d1.byte(5) != d2.byte(5) || d1.byte(9) != d2.byte(9) ||
                        d1.half() != d2.half() || d1.word() != d2.word())) {
      return mismatch();
    }
    // The pairs accepted above contain no object reference unless both types are equal, so testing
    // one side is enough.
    if (t1 != kObjectReference) return {};
    if (d1.explicit_class() && d2.explicit_class()) return d1.class_name() == d2.class_name() ? Conformance{} : mismatch();
    if (d1.explicit_class() || d2.explicit_class()) return mismatch();
    // Two bytes of 0xA0 are kind 1 on both sides, giving 1 + 9 * 1 = 10; the letter there is 'c'
    // in each of the three masks, so the class names must be equal.
    size_t at = static_cast<size_t>(reference_kind(pcb_, d2.byte(6)) + 9 * reference_kind(pcb_, d1.byte(6)));
    // An index beyond the mask counts as 'X', a mismatch.
    char letter = at < kMasks[mode_].size() ? kMasks[mode_][at] : 'X';
    switch (letter) {
      case 'o': return {};
      case 'X': return mismatch();
      case 'c': return d1.class_name() == d2.class_name() ? Conformance{} : mismatch();
      case 'j':
      case 'd':
      // For 'j' the sending class itself must bear the wanted name; 'd' and 'h' accept an ancestor
      // as well.
      case 'h': return by_inheritance(d1, d2.class_name(), letter == 'j');
      default: abnormal_end(pcb_, 0, kUnexpected);
    }
  }

  // Loads the sending side's class and looks for the receiving class name:
  // its own name only (`own_name`), or any entry of its inheritance table.
  Conformance by_inheritance(const Described& sending, std::string_view wanted, bool own_name) {
    Conformance loaded;
    const CLASS_BLOCK* block = load(sending, &loaded);
    if (block == nullptr) return loaded;
    // Without the flag the comparison uses the twin of the loaded block. The switch must come
    // first, because the class list and its names are located from the block chosen here.
    if ((sending.byte(6) & kClassBlockItself) == 0) {
      block = reinterpret_cast<const CLASS_BLOCK*>(reinterpret_cast<const char*>(block) + block->twin_distance);
    }
    const auto* entry = reinterpret_cast<const CLASS_LIST_ENTRY*>(reinterpret_cast<const char*>(block) +
                                                                  block->class_list_offset);
    auto name_of = [block](const CLASS_LIST_ENTRY* e) {
      const uint8_t* name = block->ccb + e->name_offset;
      return std::string_view(reinterpret_cast<const char*>(name + 1), name[0]);
    };
    // The first entry stands for the class itself; an empty list is a mismatch.
    if (own_name) return block->class_count > 0 && name_of(entry) == wanted ? Conformance{} : mismatch();
    for (uint32_t i = 0; i < block->class_count; ++i) {
      // Only entries whose first field is -1 and that are not marked as excluded can give a match.
      if (entry->first == -1 && (entry->flags & kEntryExcluded) == 0 && name_of(entry) == wanted) return {};
      // Entries differ in size, so each one's own variable length leads to the next.
      entry = reinterpret_cast<const CLASS_LIST_ENTRY*>(reinterpret_cast<const char*>(entry + 1) +
                                                        entry->variable_length);
    }
    return mismatch();
  }

  // The sending side's loaded class block: through its class routine, or by
  // name through the class loader. Null (with `failed` filled) when the
  // loader finds no class.
  const CLASS_BLOCK* load(const Described& sending, Conformance* failed) {
    // A class routine in the description spares the search by name.
    if (ClassRoutine routine = sending.class_routine()) return routine();
    std::string name(sending.class_name());
    // The loader gets the ANSI form, while a failure reports the name as described, since the
    // caller converts it for its message.
    if (code_set_ == CODE_SET_UNICODE) name = platform::os::utf8_to_ansi_with_default(name, '_');
    uint32_t error = 0;
    // The request points at the local name and error, and the loader's answer comes back in its
    // factory field.
    HOST_CLASS_REQUEST request{static_cast<uint32_t>(name.size()), name.data(), nullptr, &error};
    pcb_->vector.QTR1DYNC(reinterpret_cast<intptr_t>(pcb_), DYNC_HOST_CLASS, reinterpret_cast<intptr_t>(&request), 0,
                          0, 0, 0, 0);
    if (request.factory != nullptr) return reinterpret_cast<ClassFactoryEntry>(request.factory)();
    *failed = {Conformance::kClassNotFound, std::string(sending.class_name()), error};
    return nullptr;
  }

  PCB* pcb_;
  int mode_;
  uint8_t level_;
  uint8_t code_set_;
};

}  // namespace

// A descriptor begins with its own length in two bytes, counted from its start.
const uint8_t* next_descriptor(const uint8_t* descriptor) { return descriptor + read_at<uint16_t>(descriptor); }

// Both records are read as descriptors, not group items. The mode also serves as the index into
// kMasks, so it must be 0, 1 or 2.
Conformance compare_descriptors(PCB* pcb, const uint8_t* sending, const DescriptionSide& from,
                                const uint8_t* receiving, const DescriptionSide& to, int mode, uint8_t level,
                                uint8_t code_set) {
  return Comparison(pcb, mode, level, code_set).compare(Described(sending, false, from), Described(receiving, false, to));
}

}  // namespace runchecks
