// The attribute check of EXTERNAL files, in the system's fixed order: the
// first difference between a later program's description and the shared
// one names the attribute that message 22 reports.

#include "runtime/core/external/file_attribute_check.h"

#include <algorithm>
#include <cstring>

#include "runtime/core/runcore.h"

namespace runcore {
namespace {

const uint8_t* bytes_of(const FileDescriptionBlock* description) {
  return reinterpret_cast<const uint8_t*>(description);
}
// The attribute part (the key table of indexed files).
const uint8_t* attributes_of(const FileDescriptionBlock* description) {
  return bytes_of(description) + description->key_table;
}
// Copied bytewise because the offsets in a description need not be aligned for the type; the value
// is taken in the machine's byte order.
uint16_t half(const uint8_t* at) {
  uint16_t value;
  std::memcpy(&value, at, 2);
  return value;
}
uint32_t word(const uint8_t* at) {
  uint32_t value;
  std::memcpy(&value, at, 4);
  return value;
}
// The low two bits do not separate organizations here: codes 12 to 15 all give group 12.
uint8_t group(const FileDescriptionBlock* d) { return d->organization & 0xFC; }
bool relative(const FileDescriptionBlock* d) { return group(d) == FILE_ORGANIZATION_RELATIVE; }
bool indexed(const FileDescriptionBlock* d) { return group(d) == FILE_ORGANIZATION_INDEXED; }

// The pointers lead into the description itself, so a view is good only as long as that
// description stays in place.
struct KeyView {
  const uint8_t* descriptor;
  const uint8_t* components;
  uint16_t component_count;
};
// Both offsets count from the start of the description, not from its attribute part. With
// descriptors at 176, key 1 has its descriptor at 192, and the word there gives the offset of its
// components. The index is not checked; callers keep it within the alternate count, with 0 for the
// prime key.
KeyView key(const FileDescriptionBlock* d, uint32_t index) {
  const uint8_t* descriptors = bytes_of(d) + word(attributes_of(d) + 4) + 16 * index;
  return {descriptors, bytes_of(d) + word(descriptors), half(descriptors + 4)};
}

// The comparisons, each with the attribute it names.
class Comparison {
 public:
  Comparison(const FileDeclaration& current, const FileDeclaration& shared) : a_(current), b_(shared) {}
  std::optional<std::string> result;

  // Once a difference is recorded it stays, and later calls return true even for equal values. A
  // true result therefore tells the caller to stop, not that this very attribute differs.
  bool differ(bool different, const char* name) {
    if (!result && different) result = attribute_name(name);
    return result.has_value();
  }
  template <typename T>
  bool compare(T first, T second, const char* name) { return differ(first != second, name); }

  const FileDescriptionBlock* a() const { return a_.description; }
  const FileDescriptionBlock* b() const { return b_.description; }
  const uint8_t* aa() const { return attributes_of(a_.description); }
  const uint8_t* ba() const { return attributes_of(b_.description); }
  const FileDeclaration& current() const { return a_; }
  const FileDeclaration& shared() const { return b_; }

 private:
  const FileDeclaration& a_;
  const FileDeclaration& b_;
};

// The caller has already found the name kinds equal, so testing the kind of `a` covers both sides.
// An empty name in `a` matches whatever `b` holds. The lengths are compared before the bytes,
// which keeps memcmp within both names.
bool same_assign_name(const FileDescriptionBlock* a, const FileDescriptionBlock* b) {
  if (a->name_kind != 0 && a->name_kind != 3) return true;
  if (a->assign_length == 0) return true;
  return a->assign_length == b->assign_length &&
         std::memcmp(bytes_of(a) + a->assign_offset, bytes_of(b) + b->assign_offset, a->assign_length) == 0;
}

void check_common(Comparison& c) {
  const auto* a = c.a();
  const auto* b = c.b();
  if (c.compare(c.current().code_set, c.shared().code_set, "RCS")) return;
  uint8_t code = a->organization;
  // The code sets are equal once this point is reached, so testing the current program's covers
  // both.
  if (code >= 12 && code <= 15 && c.current().code_set == CODE_SET_UNICODE &&
      c.compare(c.aa()[33], c.ba()[33], "REC-ATR")) {
    return;
  }
  if (line_form(code)) {
    bool advancing = a->item_flags & 0x02;
    if (c.compare(advancing, static_cast<bool>(b->item_flags & 0x02), "ADVANCING")) return;
    // Control characters matter only when both sides have ADVANCING; without it a difference in
    // them is accepted.
    if (advancing && c.compare(c.current().control_characters, c.shared().control_characters, "CTLCHR")) return;
  }
  if (c.compare(group(a), group(b), "FILE-ORG") || c.compare(a->access_mode, b->access_mode, "ACCESS-MODE")) return;
  if (c.differ(a->name_kind != b->name_kind || !same_assign_name(a, b), "ACCESS-NAME")) return;
  if (c.compare(a->maximum_record, b->maximum_record, "MAXRL")) return;
  if (c.compare(a->record_flags & 0x08, b->record_flags & 0x08, "REC-MODE")) return;
  if (c.compare(a->record_flags & 0x80, b->record_flags & 0x80, "OPTIONAL")) return;
  if (c.compare(a->minimum_record, b->minimum_record, "MINRL")) return;
  c.compare(a->lock_mode, b->lock_mode, "LOCK-MODE");
}

void check_relative(Comparison& c) {
  bool key_declared = c.a()->item_flags & 0x40;
  // Equal but absent keys end the check too, since the remaining bytes are compared only for a
  // declared key.
  if (c.compare(key_declared, static_cast<bool>(c.b()->item_flags & 0x40), "REL-KEY") || !key_declared) return;
  if (c.compare(c.aa()[2], c.ba()[2], "REL-ATR") || c.compare(c.aa()[4], c.ba()[4], "REL-COL")) return;
  c.compare(c.aa()[3], c.ba()[3], "REL-LEN");
}

void check_indexed(Comparison& c) {
  uint16_t alternates = half(c.aa());
  if (c.compare(alternates, half(c.ba()), "ATL-KEY")) return;
  // The bound is inclusive because the prime key comes before the alternates: one alternate means
  // keys 0 and 1. The count was compared first, so the same indexes exist in the shared table, and
  // the component counts are compared below before the inner loop relies on them.
  for (uint32_t k = 0; k <= alternates; ++k) {
    KeyView x = key(c.a(), k);
    KeyView y = key(c.b(), k);
    if (c.compare(x.component_count, y.component_count, "SPT-KEY")) return;
    if (c.compare(x.descriptor[10] & 0x80, y.descriptor[10] & 0x80, "KEY-DUPL")) return;
    for (uint16_t p = 0; p < x.component_count; ++p) {
      const uint8_t* u = x.components + 8 * p;
      const uint8_t* v = y.components + 8 * p;
      // A component takes 8 bytes, with its displacement at 2, attribute at 4 and length at 5.
      // Length is compared before attribute, against their order in memory, and this decides the
      // name reported when both differ.
      if (c.compare(half(u + 2), half(v + 2), "KEY-DISP") || c.compare(u[5], v[5], "KEY-LEN") ||
          c.compare(u[4], v[4], "KEY-ATR")) {
        return;
      }
    }
  }
  c.compare(c.a()->item_flags & 0x40, c.b()->item_flags & 0x40, "POSI-PTR");
}

void check_line_form(Comparison& c) {
  const uint8_t* x = c.aa();
  const uint8_t* y = c.ba();
  if (c.compare(half(x + 6), half(y + 6), "BLKSIZE") || c.compare(half(x + 4), half(y + 4), "REC-LEN") ||
      c.compare(x[9], y[9], "BUFNO") || c.compare(x[11] & 0x0C, y[11] & 0x0C, "CODE")) {
    return;
  }
  // Where the LINAGE operands are described is not part of the description
  // the runtime receives: only their presence is compared.
  if (c.compare(c.a()->item_flags & 0x01, c.b()->item_flags & 0x01, "LINAGE")) return;
  // Reports the same name as the maximum_record comparison in check_common, so MAXRL in a message
  // can come from either field.
  c.compare(word(x + 40), word(y + 40), "MAXRL");
}

// FORMAT of presentation files: a program below format level 68 counts as
// 8; nothing is compared when both are below it.
void compare_format(Comparison& c) {
  constexpr uint8_t kFormatLevel = 68;
  uint8_t la = c.current().format_level;
  uint8_t lb = c.shared().format_level;
  if (la < kFormatLevel && lb < kFormatLevel) return;
  // The field is read only from a side whose level has it. A level 60 program thus agrees with a
  // level 70 one whose FORMAT is 8, while a 3 there is reported.
  uint32_t fa = la < kFormatLevel ? 8 : word(c.aa() + 44);
  uint32_t fb = lb < kFormatLevel ? 8 : word(c.ba() + 44);
  c.compare(fa, fb, "FORMAT");
}

void check_presentation_2(Comparison& c, bool check) {
  // Without the check only GROUP and FORMAT are passed over; the two comparisons at the end are
  // made in either case.
  if (check) {
    if (c.current().format_level > 65 && c.shared().format_level > 65 &&
        c.compare(c.aa()[40] & 0x20, c.ba()[40] & 0x20, "GROUP")) {
      return;
    }
    compare_format(c);
    if (c.result) return;
  }
  if (c.compare(word(c.aa() + 20), word(c.ba() + 20), "MAXRL")) return;
  c.compare(c.aa()[12] & 0x80, c.ba()[12] & 0x80, "CHAR-TYPE");
}

void check_presentation_1(Comparison& c) {
  const uint8_t* x = c.aa();
  const uint8_t* y = c.ba();
  uint8_t level = c.current().format_level;
  // This threshold and the one for FMT-CNTL1 look at the current program's level alone, whereas
  // the later ones need both programs to reach theirs.
  if (level > 33 && (c.compare(word(x + 28), word(y + 28), "DEST-CNTL") ||
                     c.compare(word(x + 24), word(y + 24), "MSG-CODE"))) {
    return;
  }
  if (c.compare(word(x + 4), word(y + 4), "PROC-CNTL") || c.compare(word(x + 8), word(y + 8), "UNIT-CNTL")) return;
  if (level > 35 && (c.compare(word(x + 32), word(y + 32), "FMT-CNTL1") ||
                     c.compare(word(x + 36), word(y + 36), "FMT-CNTL2"))) {
    return;
  }
  bool symbolic = c.a()->item_flags & 0x20;
  if (c.compare(symbolic, static_cast<bool>(c.b()->item_flags & 0x20), "SYMBOLIC-DEST")) return;
  // The remaining attributes, FORMAT included, are compared only when both programs are at level
  // 66 or above. Levels 66 and 67 still count as FORMAT 8 in compare_format.
  if (c.current().format_level < 66 || c.shared().format_level < 66) return;
  // A zero byte on one side agrees with a value that has bit 0x10 on the other. So 0 and 0x10
  // match, but 0 and 0x01 differ, and so do 0x10 and 0x11.
  if (symbolic && x[43] != y[43] && !(x[43] == 0 && (y[43] & 0x10)) && !(y[43] == 0 && (x[43] & 0x10)) &&
      c.differ(true, "DESTINATION")) {
    return;
  }
  struct Bit {
    uint8_t at;
    uint8_t mask;
    const char* name;
  };
  constexpr Bit kDestinationBits[] = {{41, 0x80, "DESTINATION1"}, {41, 0x40, "DESTINATION2"},
                                      {41, 0x20, "DESTINATION3"}, {41, 0x08, "END-KEY"},
                                      {40, 0x40, "FORMAT"}};
  // The table order is the order of reporting, so moving an entry can change which attribute a
  // message names.
  for (const Bit& bit : kDestinationBits) {
    if (c.compare(x[bit.at] & bit.mask, y[bit.at] & bit.mask, bit.name)) return;
  }
  if (c.compare(x[40] & 0x20, y[40] & 0x20, "GROUP")) return;
  // GROUP was found equal just above, so the bit in `x` stands for both sides when it opens this
  // second comparison under the same name.
  if ((x[40] & 0x20) && c.compare(c.a()->item_flags & 0x10, c.b()->item_flags & 0x10, "GROUP")) return;
  constexpr Bit kMessageBits[] = {{41, 0x04, "MSG-CLASS"}, {41, 0x01, "MSG-MODE"},  {42, 0x80, "MSG-OWNER"},
                                  {42, 0x20, "PROC-MODE"}, {42, 0x10, "PROC-TIME"}, {42, 0x08, "SEL-FUNC"},
                                  {42, 0x04, "SESS-CNTL"}};
  for (const Bit& bit : kMessageBits) {
    if (c.compare(x[bit.at] & bit.mask, y[bit.at] & bit.mask, bit.name)) return;
  }
  compare_format(c);
}

}  // namespace

bool line_form(uint8_t organization) {
  uint8_t form = organization & 0xFC;
  return form == 0 || form == FILE_ORGANIZATION_PRINT || form == FILE_ORGANIZATION_SEQUENTIAL;
}

std::string attribute_name(const char* name) {
  std::string padded(name);
  // MAXRL gets nine blanks. A name longer than 14 characters would be cut, so new ones must fit.
  padded.resize(14, ' ');
  return padded;
}

std::optional<std::string> first_difference(const FileDeclaration& current, const FileDeclaration& shared,
                                            bool check_presentation) {
  Comparison c(current, shared);
  check_common(c);
  const FileDescriptionBlock* a = current.description;
  // check_common compares the organization groups, so with no result so far the group of `a` is
  // also that of `b`, and both attribute parts can be read by the same layout.
  if (!c.result && relative(a)) check_relative(c);
  if (!c.result && indexed(a)) check_indexed(c);
  if (!c.result && line_form(a->organization)) check_line_form(c);
  if (!c.result && group(a) == FILE_ORGANIZATION_PRESENTATION_2) check_presentation_2(c, check_presentation);
  if (!c.result && group(a) == FILE_ORGANIZATION_PRESENTATION && check_presentation) check_presentation_1(c);
  return c.result;
}

// Takes the furthest end of the parts, so their order in memory does not matter. Two keys with
// descriptors at 176 reach 208, and their single components at 216 and 224 extend that to 232. A
// field newly read by the comparisons must lie within the lengths used here, or the kept bytes may
// not include it.
size_t description_extent(const FileDescriptionBlock* d) {
  size_t extent = sizeof(FileDescriptionBlock);
  auto reach = [&](size_t end) { extent = std::max(extent, end); };
  reach(d->own_name_offset + d->own_name_length);
  if (d->name_kind != 4) reach(d->assign_offset + d->assign_length);
  size_t attributes = d->key_table;
  if (indexed(d)) {
    reach(attributes + 8);
    uint32_t keys = half(attributes_of(d)) + 1u;
    size_t descriptors = word(attributes_of(d) + 4);
    reach(descriptors + 16 * keys);
    for (uint32_t k = 0; k < keys; ++k) {
      KeyView view = key(d, k);
      reach(static_cast<size_t>(view.components - bytes_of(d)) + 8u * view.component_count);
    }
  } else if (relative(d)) {
    reach(attributes + 5);
  } else if (attributes != 0) {
    // Covers the furthest attribute field compared for these forms, the FORMAT word at 44 to 47.
    reach(attributes + 48);
  }
  return extent;
}

}  // namespace runcore
