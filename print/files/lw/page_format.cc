// The page format list of an LW stream's page: what the latest print
// control record (its copy in the work area) and the FCB in use say about
// copies, overlay, paper, sides, hoppers, stackers, binding, print width
// and the lines of the page.

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "print/files/control/plain_file_name.h"
#include "print/files/control/print_control_record.h"
#include "print/files/lw/print_stream.h"
#include "print/files/settings/print_information.h"

namespace printfiles::lw {
namespace {

// Builds the page format list in two steps. The allocation step reads the form name, works out the
// list's size and gets one zero-filled block; the fill step then writes each item into it, the
// form name and line table last. Both steps take the line count from the same FCB table, so the
// stream's state and tables must not change between them. Values that are not written rely on the
// block being zero.
constexpr uint32_t kFolderRoom = 1024;
constexpr int32_t kFormNameRoom = 128;
constexpr int32_t kOverlayTypeRoom = 32;
constexpr size_t kOverlayNameRoom = 32;

// A view into the control copy, not a copy of it: offset plus length must stay within
// kControlCopyBytes, and no NUL ends the text.
std::string_view field(const PrintStreamWorkArea* stream, uint32_t offset, uint32_t length) {
  return std::string_view(stream->control_copy + offset, length);
}
bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }
bool all_nul(std::string_view text) { return text.find_first_not_of('\0') == std::string_view::npos; }

// Entry 0 of the spacing table is the line count L, so the item takes 4 + 2 * (1 + L) bytes: 138
// for 66 lines. This must match what fill_page_format writes at the tail.
uint32_t line_table_bytes(const PrintStreamWorkArea* stream) {
  return static_cast<uint32_t>(sizeof(ListItem) + sizeof(uint16_t) * (1 + spacing_in_use(stream)[0]));
}

// The paper code of a SIZE field; nothing for an unknown size.
std::optional<uint8_t> paper_code(std::string_view size) {
  struct Paper {
    std::string_view text;
    uint8_t code;
  };
  // Only as many characters as the entry has are compared, so "A4" matches whatever the third
  // character is. Three blanks are a known size too and give kPaperNamed.
  static constexpr Paper kPapers[] = {{"A3", kPaperA3},        {"A4", kPaperA4}, {"A5", kPaperA5}, {"B4", kPaperB4},
                                      {"B5", kPaperB5},        {"LTR", kPaperLetter}, {"   ", kPaperNamed}};
  for (const Paper& paper : kPapers) {
    if (size.substr(0, paper.text.size()) == paper.text) return paper.code;
  }
  return std::nullopt;
}

// The overlay file name: the type prefix (option "FOVLTYPE"), the FOVL
// field's name and "." with the suffix (option "OVD_SUFFIX"), each part
// only as far as it fits 32 characters.
std::string overlay_file_name(PCB* pcb, std::string_view fovl) {
  std::string name;
  char type[kOverlayTypeRoom + 1] = {};
  // A missing option gives the prefix "KOL5", while the value "NONE" gives no prefix. With neither
  // option set, FOVL "AB01" becomes "KOL5AB01.OVD".
  if (auto length = read_option(pcb, "FOVLTYPE", type, kOverlayTypeRoom)) {
    std::string_view value(type, static_cast<size_t>(*length));
    if (!equal_either_case(value, "NONE")) name = value;
  } else {
    name = "KOL5";
  }
  for (char c : fovl) {
    if (c == ' ' || c == '\0' || name.size() >= kOverlayNameRoom) break;
    name += c;
  }
  if (name.size() >= kOverlayNameRoom) return name;
  name += '.';
  // Counted after the period is added: a name of 31 characters leaves no room, so the suffix
  // option is not read and the name ends in the period.
  auto room = static_cast<int32_t>(kOverlayNameRoom - name.size());
  char suffix[kOverlayNameRoom + 1] = {};
  std::optional<int32_t> length = room > 0 ? read_option(pcb, "OVD_SUFFIX", suffix, room) : std::nullopt;
  if (!length) {
    if (room >= 3) name += "OVD";
    return name;
  }
  std::string_view value(suffix, static_cast<size_t>(*length));
  // Only the first four characters count here, unlike the type option, whose whole value must be
  // "NONE". The period already added is taken off again.
  if (value.size() >= 4 && equal_either_case(value.substr(0, 4), "NONE")) {
    name.pop_back();
    return name;
  }
  return name += value;
}

// The value is the place in the table counted from 1: "P " is 1, "LP" is 5, and a form not in the
// table is 0.
uint32_t page_form_value(std::string_view pfrm) {
  static constexpr std::string_view kForms[] = {"P ", "L ", "PZ", "LZ", "LP"};
  for (uint32_t i = 0; i < std::size(kForms); ++i) {
    if (pfrm == kForms[i]) return i + 1;
  }
  return 0;
}

// SIDE and POST: "B" 2, "F" 1, else not specified.
struct SideItem {
  ListItem item;
  uint32_t value;
};
// An unspecified side keeps its length of 4 and a zero value; only bit 15 of the tag changes, so
// 0x0240 becomes 0x8240.
SideItem side_item(uint16_t tag, char letter) {
  if (letter == 'B') return {{tag, 4}, 2};
  if (letter == 'F') return {{tag, 4}, 1};
  return {{static_cast<uint16_t>(tag | kNotSpecified), 4}, 0};
}

// HOP and STK: "P1" 1, "P2" 2, then by the first letter.
std::optional<uint32_t> tray_value(std::string_view field, uint32_t s_value) {
  if (field == "P1") return 1;
  if (field == "P2") return 2;
  if (field[0] == 'S') return s_value;
  if (field[0] == 'P') return 0xFF;
  return std::nullopt;
}

void unused(ListItem* item, uint16_t tag, uint16_t length) { *item = {tag, length}; }

}  // namespace

// Tests the same state bit as channels_in_use, so spacing and channels come from the same FCB.
const uint8_t* spacing_in_use(const PrintStreamWorkArea* stream) {
  return (stream->state & kRecordFcb) ? stream->record_spacing : stream->default_spacing;
}
const uint8_t* channels_in_use(const PrintStreamWorkArea* stream) {
  return (stream->state & kRecordFcb) ? stream->record_channels : stream->default_channels;
}

uint32_t print_field_number(const char* field, uint32_t length) {
  std::string_view text(field, length);
  if (blank(text) || all_nul(text)) return 0;
  uint32_t value = 0, scale = 1;
  // Reads from the right, so a trailing blank ends the number at once: " 12" is 12, "12 " is 0 and
  // "1A2" is 2.
  for (size_t i = text.size(); i-- > 0 && text[i] >= '0' && text[i] <= '9'; scale *= 10) {
    value += static_cast<uint32_t>(text[i] - '0') * scale;
  }
  return value;
}

uint8_t binding_byte(const char* bind) {
  // Letters that are no binding code count as L, R, U and D by place.
  static constexpr uint8_t kDefaults[4] = {3, 2, 0, 1};
  uint8_t byte = 0;
  for (int i = 0; i < 4; ++i) {
    int32_t code = bind_letter_code(static_cast<uint8_t>(bind[i]));
    // Each letter takes two bits, the first ending up highest. Four letters without a code give 3,
    // 2, 0, 1, which is 0xE1.
    byte = static_cast<uint8_t>(byte << 2 | (code < 0 ? kDefaults[i] : code));
  }
  return byte;
}

int32_t allocate_page_format(PCB* pcb, const PrintStreamWorkArea* stream, PageFormatBuild* build) {
  std::string_view size = field(stream, i1::kSize, 3);
  // Trailing blanks are cut from the size. For an all-blank size, npos + 1 wraps to 0 and the
  // option name ends after the underscore.
  std::string option = "@PRN_FormName_" + std::string(size.substr(0, size.find_last_not_of(' ') + 1));
  char name[kFormNameRoom + 1] = {};
  build->form_name.clear();
  if (auto length = read_option(pcb, option, name, kFormNameRoom)) build->form_name.assign(name, static_cast<size_t>(*length));
  build->size = static_cast<uint32_t>(sizeof(PageFormatList) + build->form_name.size()) + line_table_bytes(stream);
  // The extra room behind the list holds the overlay folder text and a final zero byte. It is not
  // counted in build->size, the size the list itself states.
  build->list = static_cast<PageFormatList*>(stream_memory(pcb, build->size + kFolderRoom + 1));
  return build->list != nullptr ? 0 : kStreamNoMemory;
}

int32_t fill_page_format(PCB* pcb, const PrintStreamWorkArea* stream, PageFormatBuild* build) {
  PageFormatList* l = build->list;
  const char* copy = stream->control_copy;
  l->size = build->size;

  uint32_t copies = print_field_number(copy + i1::kCno, 3);
  if (copies == 0) copies = 1;
  l->copies_item = {0x0100, 4};
  l->copies = static_cast<uint16_t>(copies);

  std::string_view fovl = field(stream, i1::kFovl, 4);
  l->overlay_item = {0x8101, 44};
  if (!blank(fovl) && !all_nul(fovl)) {
    // The name is checked up to its first blank or NUL; when there is neither, both finds give
    // npos and the whole field is checked.
    if (!plain_file_name(fovl.substr(0, std::min(fovl.find(' '), fovl.find('\0'))))) return kStreamOverlayName;
    l->overlay_item.tag = 0x0101;
    // The folder text lies right behind the list in the same block, so the pointer stored in the
    // list is valid only as long as the block is.
    char* folder = reinterpret_cast<char*>(l) + build->size;
    if (read_option(pcb, "FOVLDIR", folder, kFolderRoom)) l->overlay_folder = folder;
    l->overlay_copies = static_cast<uint16_t>(copies);
    std::string name = overlay_file_name(pcb, fovl);
    // A name of 32 characters fills the field with no NUL after it; shorter ones are padded by the
    // block's zeros.
    std::memcpy(l->overlay_name, name.data(), std::min(name.size(), sizeof l->overlay_name));
  }

  l->load_item = {0x0112, 4};
  l->load = copy[i1::kLoad] == 'D' ? 0 : 1;
  l->form_item = {0x0200, 4};
  std::memcpy(l->form, copy + i1::kForm, sizeof l->form);
  std::string_view pfrm = field(stream, i1::kPfrm, 2);
  l->page_form_item = {static_cast<uint16_t>(pfrm == "  " ? 0x8210 : 0x0210), 4};
  if (pfrm != "  ") l->page_form = page_form_value(pfrm);

  unused(&l->item_8212, 0x8212, 4);
  unused(&l->item_8213, 0x8213, 40);
  unused(&l->item_8214, 0x8214, 2);
  unused(&l->item_8215, 0x8215, 2);
  unused(&l->item_8221, 0x8221, 8);
  l->fcb_item = {0x8222, 4};
  std::memcpy(l->fcb, copy + i1::kFcb, sizeof l->fcb);
  unused(&l->item_8223, 0x8223, 8);
  SideItem side = side_item(0x0240, copy[i1::kSide]), post = side_item(0x0241, copy[i1::kPost]);
  l->side_item = side.item;
  l->side = side.value;
  l->post_item = post.item;
  l->post = post.value;
  l->hopper_item = {0x0250, 4};
  // An unknown HOP still goes out as specified, with value 0, whereas an unknown STK below
  // switches its tag to 0x8260.
  l->hopper = tray_value(field(stream, i1::kHop, 2), 0x80).value_or(0);
  unused(&l->item_8255, 0x8255, 4);
  auto stacker = tray_value(field(stream, i1::kStk, 2), 3);
  l->stacker_item = {static_cast<uint16_t>(stacker ? 0x0260 : 0x8260), 4};
  l->stacker = stacker.value_or(0);
  // This item has no value bytes; the tag alone carries the answer.
  l->offset_stacker_item = {static_cast<uint16_t>(copy[i1::kOstk] == 'O' ? 0x0261 : 0x8261), 0};
  l->binding_item = {0x0270, 4};
  l->binding = binding_byte(copy + i1::kBind);

  std::string_view width = field(stream, i1::kWdth, 4);
  l->width_item = {0x8271, 12};
  // Blank and "9999" both leave the width unspecified, and the offsets are then not read either.
  if (!blank(width) && width != "9999") {
    l->width_item.tag = 0x0271;
    l->width_mark = 0xFFFF;
    l->width = static_cast<uint16_t>(print_field_number(copy + i1::kWdth, 4));
    for (uint32_t i = 0; i < 4; ++i) {
      l->width_offsets[i] = static_cast<uint16_t>(print_field_number(copy + i1::kOfst + 4 * i, 4));
    }
  }

  uint8_t paper = kPaperNamed;
  // A form name takes precedence: SIZE is then not checked and the paper stays kPaperNamed. An
  // unknown size fails only without a form name.
  if (build->form_name.empty()) {
    auto code = paper_code(field(stream, i1::kSize, 3));
    if (!code) return kStreamSize;
    paper = *code;
  }
  l->paper_item = {static_cast<uint16_t>(paper == kPaperNamed ? 0x8280 : 0x0280), 8};
  if (paper != kPaperNamed) l->paper[0] = paper;
  unused(&l->item_8300, 0x8300, 4);
  unused(&l->item_8211, 0x8211, 2);
  // The 4 covers the paper code, the zero byte and the two reserved bytes ahead of the name, so a
  // name of 5 bytes gives 9.
  l->form_name_item = {0x0220, static_cast<uint16_t>(4 + build->form_name.size())};
  l->paper_code = paper;

  // A form name of odd length leaves the line table at an odd address, so the table is written
  // with memcpy rather than through typed pointers.
  auto* tail = reinterpret_cast<uint8_t*>(l + 1);
  std::memcpy(tail, build->form_name.data(), build->form_name.size());
  tail += build->form_name.size();
  const uint8_t* spacing = spacing_in_use(stream);
  uint16_t lines = spacing[0];
  ListItem table{kLineTableTag, static_cast<uint16_t>(sizeof(uint16_t) * (1 + lines))};
  std::memcpy(tail, &table, sizeof table);
  std::memcpy(tail + sizeof table, &lines, sizeof lines);
  for (uint16_t line = 1; line <= lines; ++line) {
    uint16_t value = spacing[line];
    std::memcpy(tail + sizeof table + sizeof(uint16_t) * line, &value, sizeof value);
  }
  return 0;
}

}  // namespace printfiles::lw
