// The checks of a print control record, in the order that decides which
// field is reported when several are wrong.
#include <cstring>
#include <initializer_list>

#include "print/files/control/print_control_record.h"

namespace printfiles {

// The checks return indexes into this table as plain numbers, so its order must not change. Names
// repeat where one is used for different fields: FOVL is 3 in an "I1" record and 13 in an overlay
// list.
const char* const PCR_FIELD_NAMES[31] = {
    "",           "ID        ", "MODE      ", "FOVL      ", "FCB       ", "CMOD      ", "FID       ",
    "C-NO      ", "R-NO      ", "S-NO      ", "T-NO      ", "RSV       ", "F-NO      ", "FOVL      ",
    "LEN       ", "LEN       ", "FORM      ", "XTB       ", "LOAD      ", "OSTK      ", "PFRM      ",
    "SIZE      ", "HOP       ", "STK       ", "SIDE      ", "POST      ", "PRTA      ", "BIND      ",
    "WDTH      ", "OFST      ", "DOC-INFO  "};

bool RecordField::blank() const {
  for (uint32_t i = 0; i < length; ++i)
    if (bytes[i] != ' ') return false;
  return true;
}

bool RecordField::all_nul() const {
  for (uint32_t i = 0; i < length; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

bool RecordField::digits() const {
  for (uint32_t i = 0; i < length; ++i)
    if (bytes[i] < '0' || bytes[i] > '9') return false;
  return true;
}

// Does not test its bytes: a space would count as -16. Callers make sure of digits first, as
// in_range() does before it calls this.
int32_t RecordField::value() const {
  int32_t number = 0;
  for (uint32_t i = 0; i < length; ++i) number = number * 10 + (bytes[i] - '0');
  return number;
}

bool RecordField::is(std::string_view text) const {
  return text.size() == length && std::memcmp(bytes, text.data(), length) == 0;
}

int32_t bind_letter_code(uint8_t letter) {
  switch (letter) {
    case 'U': return 0;
    case 'D': return 1;
    case 'R': return 2;
    case 'L': return 3;
    default: return -1;
  }
}

int32_t bind_direction_byte(RecordField bind) {
  // Two letters of one axis, then two of the other; each letter is two bits,
  // the first letter in the top bits.
  auto horizontal = [](uint8_t letter) { return letter == 'L' || letter == 'R'; };
  int32_t code = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    int32_t letter = bind_letter_code(bind.bytes[i]);
    if (letter < 0) return -1;
    // "LLUU" gives 3, 3, 0, 0, that is binary 11110000 or 0xF0; "DDRR" gives 1, 1, 2, 2, or 0x5A.
    code = code << 2 | letter;
  }
  // The second letter must share the first one's axis and the last two must be on the other:
  // "LRUD" passes, while "LULU" and "LLRR" are refused.
  bool first = horizontal(bind.bytes[0]);
  if (horizontal(bind.bytes[1]) != first || horizontal(bind.bytes[2]) == first ||
      horizontal(bind.bytes[3]) == first)
    return -1;
  return code;
}

namespace {

bool one_of(RecordField field, std::initializer_list<std::string_view> values) {
  for (std::string_view value : values)
    if (field.is(value)) return true;
  return false;
}

bool is_nines(RecordField field) { return field.is("9999"); }

// The print-area values of an extended record: WDTH at 71, offsets O1-O4.
PrintControlResult check_print_area(const uint8_t* r, RecordField pfrm) {
  RecordField width = field_at(r, i1::kWdth, 4);
  RecordField o[4];
  for (uint32_t i = 0; i < 4; ++i) o[i] = field_at(r, i1::kOfst + 4 * i, 4);
  bool all_blank = width.blank(), all_nines = is_nines(width), offsets_nines = true, offsets_blank = true;
  for (const RecordField& offset : o) {
    all_blank &= offset.blank();
    all_nines &= is_nines(offset);
    offsets_nines &= is_nines(offset);
    offsets_blank &= offset.blank();
  }
  // An area left out entirely, or set to "9999" throughout, needs no further test. Past this point
  // a "9999" width has an offset that differs, and offsets of all "9999" have a different width,
  // so each is reported as its own field.
  if (all_blank || all_nines) return PCR_VALID;
  if (is_nines(width)) return 28;
  if (offsets_nines) return 29;
  if (!width.blank() && !width.digits()) return 28;
  for (const RecordField& offset : o)
    if (!offset.blank() && !offset.digits()) return 29;
  if (width.blank()) return 28;
  if (offsets_blank) return 29;
  for (int pair = 0; pair < 2; ++pair) {
    const RecordField& a = o[2 * pair];
    const RecordField& b = o[2 * pair + 1];
    // The two offsets of a pair go together: both blank, both "9999" or both numbers.
    if (is_nines(a) != is_nines(b) || a.blank() != b.blank()) return 29;
  }
  // A "9999" pair counts as missing just like a blank one. Upright forms need the first pair and
  // "L " or "LZ" the second; with "LP" or a blank PFRM neither is demanded.
  auto pair_missing = [&](int pair) {
    const RecordField& a = o[2 * pair];
    const RecordField& b = o[2 * pair + 1];
    return (a.blank() && b.blank()) || (is_nines(a) && is_nines(b));
  };
  if (one_of(pfrm, {"P ", "PZ"}) && pair_missing(0)) return 29;
  if (one_of(pfrm, {"L ", "LZ"}) && pair_missing(1)) return 29;
  return PCR_VALID;
}

// SIZE against PFRM: A3 has no reduced or eight-lines form, A5 and B5 no
// eight-lines form.
PrintControlResult check_paper_pairing(RecordField size, RecordField pfrm) {
  if (size.is("A3 ") && one_of(pfrm, {"PZ", "LZ", "LP"})) return 20;
  if (pfrm.is("LP") && one_of(size, {"A5 ", "B5 "})) return 20;
  return PCR_VALID;
}

// The form set-up's SIZE: a paper named by "@PRN_FormName_" + SIZE is taken
// whatever SIZE holds; without the option SIZE must be a known paper.
PrintControlResult check_paper_option(RecordField size, RecordField pfrm, const FormSetupRules& rules) {
  if (size.blank()) return PCR_VALID;
  int32_t found = rules.paper_option(rules.context, size);
  // An option that is set but empty is refused; only one that is not set falls through to the list
  // of known papers.
  if (found == 0) return 21;
  if (found > 0) return PCR_VALID;
  if (!one_of(size, {"A3 ", "A4 ", "A5 ", "B4 ", "B5 ", "LTR"})) return 21;
  return check_paper_pairing(size, pfrm);
}

// The form set-up's order of the WDTH and OFST rules: the "9999" pairings
// first, then the digits, then which values go together.
PrintControlResult check_form_print_area(const uint8_t* r, RecordField pfrm) {
  RecordField width = field_at(r, i1::kWdth, 4);
  RecordField o[4];
  bool any_nines = false, any_other_than_nines = false, offsets_blank = true;
  for (uint32_t i = 0; i < 4; ++i) {
    o[i] = field_at(r, i1::kOfst + 4 * i, 4);
    any_nines |= is_nines(o[i]);
    any_other_than_nines |= !is_nines(o[i]);
    offsets_blank &= o[i].blank();
  }
  // Here "9999" is all or nothing over the width and the four offsets. A "9999" pair beside a
  // numeric pair, which check_print_area() can accept, is refused. What passes these two lines
  // with "9999" in it has it throughout and then counts as ordinary digits.
  if (is_nines(width) && any_other_than_nines) return 28;
  if (!is_nines(width) && any_nines) return 29;
  if (!width.blank() && !width.digits()) return 28;
  for (const RecordField& offset : o)
    if (!offset.blank() && !offset.digits()) return 29;
  // Width and offsets are given together or not at all; the one left blank is reported.
  if (width.blank() && !offsets_blank) return 28;
  if (!width.blank() && offsets_blank) return 29;
  if (o[0].blank() != o[1].blank() || o[2].blank() != o[3].blank()) return 29;
  bool given = !width.blank();
  if (given && one_of(pfrm, {"P ", "PZ"}) && o[0].blank() && o[1].blank()) return 29;
  if (given && one_of(pfrm, {"L ", "LZ"}) && o[2].blank() && o[3].blank()) return 29;
  return PCR_VALID;
}

PrintControlResult check_extended_part(const PrintControlRequest& request, const FormSetupRules* rules) {
  const uint8_t* r = static_cast<const uint8_t*>(request.record);
  // Comes first, because the fields below lie beyond the 61 bytes that check_information() has
  // made sure of.
  if (request.length < i1::kExtendedLength) return PCR_SHORT_RECORD;
  for (uint32_t i = 0; i < 4; ++i)
    if (field_at(r, i1::kXtb + 4 * i, 4).all_nul()) return 17;
  if (r[i1::kLoad] != 'D' && r[i1::kLoad] != ' ') return 18;
  uint8_t ostk = r[i1::kOstk];
  if (ostk != 'O' && ostk != ' ') return 19;
  RecordField pfrm = field_at(r, i1::kPfrm, 2);
  RecordField size = field_at(r, i1::kSize, 3);
  if (!one_of(pfrm, {"P ", "PZ", "L ", "LZ", "LP", "  "})) return 20;
  if (rules != nullptr) {
    // A result counts as a failure when it is not zero, so these tests rely on PCR_VALID being
    // zero.
    if (PrintControlResult paper = check_paper_option(size, pfrm, *rules)) return paper;
  } else {
    if (size.all_nul()) return 21;
    if (PrintControlResult pairing = check_paper_pairing(size, pfrm)) return pairing;
  }
  // PFRM and SIZE need each other. A lone SIZE is reported as SIZE and a lone PFRM as PFRM.
  if (pfrm.blank() && !size.blank()) return 21;
  if (size.blank() && !pfrm.blank()) return 20;
  RecordField hop = field_at(r, i1::kHop, 2);
  if (!one_of(hop, {"P1", "P2", "S ", "P ", "  "})) return 22;
  if (!hop.blank() && pfrm.blank() && size.blank()) return 22;
  if (!one_of(field_at(r, i1::kStk, 2), {"P1", "P2", "S ", "P ", "  "})) return 23;
  uint8_t side = r[i1::kSide], post = r[i1::kPost];
  // strchr() also finds the terminating NUL of its string, so a zero byte would pass without the
  // second test.
  if (!std::strchr("FBHV ", side) || side == 0) return 24;
  if ((post != 'F' && post != 'B' && post != ' ') || (post == 'B' && side == 'F') ||
      (post != ' ' && side == ' '))
    return 25;
  // Reports OSTK although its own value was accepted above: the clash shows only once SIDE and
  // POST are known to be valid.
  if ((side == 'B' || side == 'H' || side == 'V') && post == 'B' && ostk == 'O') return 19;
  uint8_t prta = r[i1::kPrta];
  if (prta != 'L' && prta != 'N' && prta != ' ') return 26;
  RecordField bind = field_at(r, i1::kBind, 4);
  if (!bind.blank() && bind_direction_byte(bind) < 0) return 27;
  if (PrintControlResult area = rules != nullptr ? check_form_print_area(r, pfrm) : check_print_area(r, pfrm)) {
    return area;
  }
  RecordField doc_info = field_at(r, i1::kDocInfo, 4);
  // DOC-INFO has three rules. With form set-up rules a given name must be an option with a value;
  // for the binary block the field must be blank and is otherwise reported as reserved; in the
  // remaining case only zero bytes are refused.
  if (rules != nullptr) {
    if (!doc_info.blank() && rules->document_option(rules->context, doc_info) < 1) return 30;
  } else if (request.flags2 & CCTL_HOST_BINARY) {
    if (!doc_info.blank()) return 11;
  } else if (doc_info.all_nul()) {
    return 30;
  }
  if (!field_at(r, i1::kTailReserved, 5).blank()) return 11;
  // The last five bytes of a record are never examined.
  if (request.length > i1::kExtendedEnd + 5 &&
      !field_at(r, i1::kExtendedEnd, request.length - 5 - i1::kExtendedEnd).blank())
    return 11;
  return PCR_VALID;
}

PrintControlResult check_information(const PrintControlRequest& request, const FormSetupRules* rules) {
  const uint8_t* r = static_cast<const uint8_t*>(request.record);
  if (request.length < i1::kBasicLength) return PCR_SHORT_RECORD;
  uint8_t mode = r[i1::kMode];
  if (mode != '0' && mode != '1') return 2;
  RecordField fovl = field_at(r, i1::kFovl, 4), fcb = field_at(r, i1::kFcb, 4), cmod = field_at(r, i1::kCmod, 4),
              fid = field_at(r, i1::kFid, 8), cno = field_at(r, i1::kCno, 3), rno = field_at(r, i1::kRno, 3);
  // Spaces mean that a field is not given, which is allowed; a field of zero bytes is refused.
  if (fovl.all_nul()) return 3;
  if (fcb.all_nul()) return 4;
  if (cmod.all_nul()) return 5;
  if (fid.all_nul()) return 6;
  if (!cno.in_range(0, 255)) return 7;
  // R-NO matters only when an overlay is named. It may not exceed C-NO unless C-NO is 0: C-NO 2
  // with R-NO 3 is refused, C-NO 0 with R-NO 3 passes.
  if (!fovl.blank() && (!rno.in_range(0, 255) || (cno.value() != 0 && cno.value() < rno.value()))) return 8;
  // FID cannot stand beside FCB, nor at all when the request forbids it.
  if (!fid.blank() && ((request.flags & CCTL_FID_FORBIDDEN) || !fcb.blank())) return 6;
  if (!cmod.blank()) {
    // Without CMOD, S-NO and T-NO go unexamined, and the conversion leaves them unread as well.
    if (!field_at(r, i1::kSno, 3).in_range(1, 255)) return 9;
    if (r[i1::kTno] < '0' || r[i1::kTno] > '3') return 10;
  }
  RecordField form = field_at(r, i1::kForm, 4);
  // FORM is a field only when the request says so; otherwise its four bytes are reserved and must
  // be blank.
  if (request.flags & CCTL_FORM_FIELD) {
    if (form.all_nul()) return 16;
  } else if (!form.blank()) {
    return 11;
  }
  // The 24 reserved bytes from 37 reach exactly to the basic length of 61.
  if (mode == '0') return field_at(r, i1::kBasicReserved, 24).blank() ? PCR_VALID : 11;
  return check_extended_part(request, rules);
}

PrintControlResult check_overlay_list(const PrintControlRequest& request) {
  const uint8_t* r = static_cast<const uint8_t*>(request.record);
  if (request.length < s1::kMinimumLength) return PCR_SHORT_RECORD;
  if (r[i1::kMode] != '0') return 2;
  if (!field_at(r, s1::kReserved, 3).blank()) return 11;
  RecordField count = field_at(r, s1::kCount, 3);
  // The count is bounded before it is used as a size: three names then need 9 + 12 = 21 bytes of
  // record.
  if (!count.in_range(1, s1::kMostNames)) return 12;
  uint32_t names = static_cast<uint32_t>(count.value());
  if (request.length < s1::kNames + 4 * names) return PCR_SHORT_RECORD;
  for (uint32_t i = 0; i < names; ++i)
    if (field_at(r, s1::kNames + 4 * i, 4).all_nul()) return 13;
  return PCR_VALID;
}

}  // namespace

PrintControlResult check_print_control_record(const PrintControlRequest& request, const FormSetupRules* rules) {
  // The ID must be readable before it can choose the checks; the further length tests belong to
  // each record kind.
  if (request.length < 2) return PCR_SHORT_RECORD;
  RecordField id = field_at(static_cast<const uint8_t*>(request.record), i1::kId, 2);
  if (id.is("I1")) return check_information(request, rules);
  if (id.is("S1")) return check_overlay_list(request);
  return 1;
}

}  // namespace printfiles
