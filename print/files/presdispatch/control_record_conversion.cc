// Print control records for the forms print engine: "I1" and "I2" checked
// field by field into the page control block, "S1" into the overlay list.
// The first failing field gives its error code and nothing is sent.

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "print/files/control/print_control_record.h"
#include "print/files/presdispatch/forms_print.h"

namespace presdispatch {
namespace {

using printfiles::field_at;
using printfiles::RecordField;
namespace i1 = printfiles::i1;
namespace s1 = printfiles::s1;

struct Code {
  std::string_view text;
  uint16_t value;
};
constexpr Code kPrintForms[] = {{"P ", 1}, {"L ", 2}, {"LP", 3}, {"PZ", 4}, {"LZ", 5}, {"  ", 0}};
constexpr Code kSizes[] = {{"A3 ", 3}, {"A4 ", 4}, {"A5 ", 5}, {"B4 ", 20}, {"B5 ", 21}, {"LTR", 33}, {"   ", 0}};
constexpr Code kHoppers[] = {{"  ", 0}, {"P1", 1}, {"P2", 2}, {"S ", 3}, {"P ", 16}};
constexpr Code kSides[] = {{"F", 1}, {"B", 2}, {" ", 0}};

// The field's code, or -1 when the table has none.
template <size_t N>
int32_t code_of(RecordField field, const Code (&table)[N]) {
  for (const Code& code : table) {
    if (field.is(code.text)) return code.value;
  }
  return -1;
}

bool one_of(RecordField field, std::initializer_list<std::string_view> texts) {
  return std::any_of(texts.begin(), texts.end(), [&](std::string_view text) { return field.is(text); });
}

bool blank_from(const uint8_t* record, uint32_t from, uint32_t length) {
  return from >= length || field_at(record, from, length - from).blank();
}

// The 4-bit code of a BIND letter.
uint16_t bind_code(uint8_t letter) {
  switch (letter) {
    case 'D': return 5;
    case 'L': return 2;
    case 'R': return 3;
    case 'U': return 4;
    default: return 0;
  }
}

// The 8-character overlay name of a FOVL: blank, or the overlay type's
// prefix and the FOVL. `none_is_prefix`: an overlay list, where "NONE" is a
// prefix like any other.
void overlay_name(const PSCA* psca, RecordField fovl, bool none_is_prefix, char* name) {
  std::memset(name, ' ', 8);
  if (fovl.blank()) return;
  const char* type = psca->overlay_type;
  size_t prefix = 0;
  if (psca->extension->destination_mode & PSCA_DESTINATION_RAW_WRITE) {
    prefix = 0;
  } else if (type[0] == ' ') {
    std::memcpy(name, "KOL5", 4);
    prefix = 4;
  } else if (!none_is_prefix && std::memcmp(type, "NONE", 4) == 0) {
    prefix = 0;
  } else {
    while (prefix < 4 && type[prefix] != ' ' && type[prefix] != '\0') ++prefix;
    std::memcpy(name, type, prefix);
  }
  std::memcpy(name + prefix, fovl.bytes, 4);
}

class InformationRecord {
 public:
  InformationRecord(PSCA* psca, FORMS_PRINT_WORK_AREA* work)
      : psca_(psca), work_(work), r_(static_cast<const uint8_t*>(psca->record)), length_(psca->record_length),
        raw_((psca->extension->destination_mode & PSCA_DESTINATION_RAW_WRITE) != 0), b_(work->page_control) {}

  uint8_t convert() {
    b_ = ZELP_PAGE_CONTROL_BLOCK{};
    if (length_ <= 60) return 36;
    RecordField mode = f(i1::kMode, 1);
    if (!mode.is("0") && !mode.is("1")) return 38;
    RecordField fid = f(i1::kFid, 8);
    if (fid.all_nul()) return 42;
    std::memcpy(b_.fid, fid.bytes, 8);
    std::memcpy(work_->control.form_name, fid.bytes, 8);
    RecordField copies = f(i1::kCno, 3);
    if (!copies.in_range(0, 255)) return 43;
    b_.copies = uint16_t(copies.value());
    RecordField form = f(i1::kForm, 4);
    if (form.all_nul()) return 90;
    std::memcpy(b_.form, form.bytes, 4);
    if (uint8_t error = fcb(fid); error != 0) return error;
    if (uint8_t error = overlay(copies); error != 0) return error;
    if (uint8_t error = copy_modification(); error != 0) return error;
    if (mode.is("0")) {
      if (!f(i1::kBasicReserved, 24).blank()) return 52;
      no_area();
      return 0;
    }
    return extended();
  }

 private:
  RecordField f(uint32_t offset, uint32_t length) const { return field_at(r_, offset, length); }

  uint8_t fcb(RecordField fid) {
    RecordField name = f(i1::kFcb, 4);
    if (name.all_nul() || (!name.blank() && !fid.blank())) return 40;
    b_.line_table = work_->open_fcb_given ? work_->open_lines : builtin_line_table();
    if (raw_) {
      if (!name.blank()) {
        std::memcpy(b_.fcb_name, name.bytes, 4);
        b_.control_given = 1;
      }
      return 0;
    }
    work_->record_fcb_in_force = 0;
    if (name.blank()) return 0;
    if (!dispatch_parse_fcb(psca_->fcb_text, work_->record_channels, work_->record_lines)) return kErrorFcb;
    work_->record_fcb_in_force = 1;
    b_.line_table = work_->record_lines;
    return 0;
  }

  uint8_t overlay(RecordField copies) {
    RecordField fovl = f(i1::kFovl, 4);
    if (fovl.all_nul()) return 39;
    overlay_name(psca_, fovl, false, b_.overlay_name);
    RecordField repeats = f(i1::kRno, 3);
    int32_t value = repeats.digits() ? repeats.value() : 0;
    if (!fovl.blank() && (!repeats.digits() || value > copies.value())) return 45;
    b_.overlay_copies = uint16_t(value != 0 ? value : copies.value());
    return 0;
  }

  uint8_t copy_modification() {
    RecordField cmod = f(i1::kCmod, 4);
    if (cmod.all_nul()) return 41;
    if (cmod.blank()) return 0;
    b_.control_given = 1;
    std::memcpy(b_.copy_modification, cmod.bytes, 4);
    RecordField start = f(i1::kSno, 3);
    if (!start.in_range(1, 255)) return 49;
    b_.start_copy = uint16_t(start.value());
    RecordField table = f(i1::kTno, 1);
    if (!table.in_range(0, 3)) return 51;
    b_.table = uint16_t(table.value());
    return 0;
  }

  void no_area() {
    b_.width = -1;
    for (int32_t& offset : b_.offsets) offset = -1;
  }

  uint8_t extended() {
    if (length_ <= 99) return 37;
    RecordField load = f(i1::kLoad, 1);
    if (load.is("D") || (raw_ && load.is("N"))) {
      if (raw_) {
        b_.load = load.is("D") ? 1 : 2;
        b_.control_given = 1;
      }
    } else if (!load.is(" ")) {
      return 93;
    }
    for (uint32_t i = 0; i < 4; ++i) {
      if (f(i1::kXtb + 4 * i, 4).all_nul()) return 92;
    }
    std::memcpy(b_.translation_tables, r_ + i1::kXtb, 16);
    RecordField stacking = f(i1::kOstk, 1);
    if (!one_of(stacking, {"O", " "})) return 94;
    b_.offset_stacking = stacking.is("O") ? 2 : 1;
    if (uint8_t error = paper(); error != 0) return error;
    if (uint8_t error = sides(stacking); error != 0) return error;
    RecordField area = f(i1::kPrta, 1);
    if (!one_of(area, {"L", "N", " "})) return 109;
    b_.print_area = raw_ ? 2 : area.is("L") ? 1 : 0;
    RecordField bind = f(i1::kBind, 4);
    if (!bind.blank()) {
      if (printfiles::bind_direction_byte(bind) < 0) return 110;
      for (uint32_t i = 0; i < 4; ++i) b_.binding = uint16_t(b_.binding << 4 | bind_code(bind.bytes[i]));
    }
    if (uint8_t error = print_area_values(); error != 0) return error;
    uint32_t reserved_from = raw_ ? i1::kTailReserved : i1::kDocInfo;
    return blank_from(r_, reserved_from, length_) ? 0 : 52;
  }

  uint8_t paper() {
    RecordField form = f(i1::kPfrm, 2);
    RecordField size = f(i1::kSize, 3);
    int32_t form_code = code_of(form, kPrintForms);
    if (form_code < 0) return 95;
    int32_t size_code = code_of(size, kSizes);
    if (size_code < 0) return 96;
    if (size.is("A3 ") && one_of(form, {"PZ", "LZ", "LP"})) return 95;
    if (form.is("LP") && one_of(size, {"A5 ", "B5 "})) return 95;
    if (form.blank() != size.blank()) return 95;
    b_.print_form = uint16_t(form_code);
    b_.size = uint16_t(size_code);
    RecordField hopper = f(i1::kHop, 2);
    int32_t hopper_code = code_of(hopper, kHoppers);
    if (hopper_code < 0) return 101;
    if (!hopper.blank() && form.blank() && size.blank()) return 95;
    int32_t stacker_code = code_of(f(i1::kStk, 2), kHoppers);
    if (stacker_code < 0) return 103;
    b_.hopper = uint16_t(hopper_code);
    b_.stacker = uint16_t(stacker_code);
    return 0;
  }

  uint8_t sides(RecordField stacking) {
    RecordField side = f(i1::kSide, 1);
    RecordField post = f(i1::kPost, 1);
    int32_t side_code = code_of(side, kSides);
    if (side_code < 0) return 104;
    int32_t post_code = code_of(post, kSides);
    if (post_code < 0) return 105;
    if ((side.is("F") && post.is("B")) || (side.is(" ") && !post.is(" "))) return 104;
    if (side.is("B") && post.is("B") && stacking.is("O")) return 94;
    b_.sides = uint16_t(side_code << 8 | post_code);
    return 0;
  }

  uint8_t print_area_values() {
    RecordField width = f(i1::kWdth, 4);
    RecordField offsets[4] = {f(i1::kOfst, 4), f(i1::kOfst + 4, 4), f(i1::kOfst + 8, 4), f(i1::kOfst + 12, 4)};
    bool width_nines = width.is("9999");
    if (!width.blank() && !width.digits()) return 111;
    for (const RecordField& offset : offsets) {
      if (width_nines != offset.is("9999") && (width_nines || !width.blank())) return 111;
    }
    bool all_blank = true;
    for (const RecordField& offset : offsets) {
      if (!offset.blank() && !offset.digits()) return 112;
      all_blank = all_blank && offset.blank();
    }
    if (width.blank() != all_blank) return 111;
    if (offsets[0].blank() != offsets[1].blank() || offsets[2].blank() != offsets[3].blank()) return 112;
    RecordField whole = f(i1::kWdth, 20);
    bool nines = std::all_of(whole.bytes, whole.bytes + 20, [](uint8_t c) { return c == '9'; });
    if (nines || whole.blank()) {
      no_area();
      return 0;
    }
    RecordField form = f(i1::kPfrm, 2);
    if (one_of(form, {"P ", "PZ"}) && (offsets[0].blank() || offsets[1].blank())) return 112;
    if (one_of(form, {"L ", "LZ"}) && (offsets[2].blank() || offsets[3].blank())) return 112;
    b_.width = width.value() * 5;
    for (int i = 0; i < 4; ++i) b_.offsets[i] = offsets[i].blank() ? -1 : offsets[i].value() * 5;
    return 0;
  }

  PSCA* psca_;
  FORMS_PRINT_WORK_AREA* work_;
  const uint8_t* r_;
  uint32_t length_;
  bool raw_;
  ZELP_PAGE_CONTROL_BLOCK& b_;
};

uint8_t convert_overlay_list(PSCA* psca, FORMS_PRINT_WORK_AREA* work) {
  const auto* r = static_cast<const uint8_t*>(psca->record);
  uint32_t length = psca->record_length;
  if (length < s1::kMinimumLength || !field_at(r, s1::kReserved, 3).blank()) return length < s1::kMinimumLength ? 53 : 52;
  RecordField count = field_at(r, s1::kCount, 3);
  if (!count.in_range(1, s1::kMostNames)) return 56;
  auto n = static_cast<uint32_t>(count.value());
  if (length < s1::kNames + 4 * n) return 53;
  for (uint32_t i = 0; i < n; ++i) {
    if (field_at(r, s1::kNames + 4 * i, 4).all_nul()) return 39;
  }
  ZELP_OVERLAY_LIST& list = work->overlays;
  list = ZELP_OVERLAY_LIST{};
  list.count = uint16_t(n);
  // Name i (1 to n) at offset 8 * i: the names array starts at 8.
  for (uint32_t i = 0; i < n; ++i) overlay_name(psca, field_at(r, s1::kNames + 4 * i, 4), true, list.names[i]);
  return 0;
}

}  // namespace

uint8_t convert_control_record(PSCA* psca, FORMS_PRINT_WORK_AREA* work, bool* overlays) {
  const auto* r = static_cast<const uint8_t*>(psca->record);
  *overlays = false;
  if (std::memcmp(r, "I1", 2) == 0 || std::memcmp(r, "I2", 2) == 0) return InformationRecord(psca, work).convert();
  if (std::memcmp(r, "S1", 2) != 0) return kErrorControlRecordId;
  *overlays = true;
  return convert_overlay_list(psca, work);
}

}  // namespace presdispatch
