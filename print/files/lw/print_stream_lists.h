// What the print-stream driver hands the print-stream library (lwprintlib)
// and what it reads back: the library's eight entries, the blocks and lists
// of a stream's OPEN, the page format list of each page and the text
// attribute list and text record of each run of a printed line.
//
// The library's stand-in (outside/lwprintlib) includes this header.
//
// Little-endian and packed, as the library reads them. A list is a run of
// items, each a 16-bit tag (bit 15 set: "not specified"), mostly a 16-bit
// value length, and the value. Items that hand the library an address (the
// overlay folder of a page format, the two face names of a text attribute
// list) hold a native pointer, and the lists' sizes count its eight bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace printfiles::lw {

// The library's entries, in the order they are looked up; the first is
// optional, the other seven are required.
enum StreamEntry : int {
  kQueryEntry = 0,                      // minqlwk
  kOpenEntry,                           // mintlwk
  kCloseEntry,                          // mtrmlwk
  kErrorEntry,                          // mgeterr
  kPageFormatEntry,                     // msetbwp
  kNewPageEntry,                        // mchgpag
  kTextAttributesEntry,                 // msettfat
  kTextEntry,                           // mputtf
  kStreamEntryCount
};
inline constexpr const char* kStreamEntryNames[kStreamEntryCount] = {
    "minqlwk", "mintlwk", "mtrmlwk", "mgeterr", "msetbwp", "mchgpag", "msettfat", "mputtf"};

// minqlwk: three 32-bit outputs; only the first (flags) is read. Its
// result is not read.
using QueryFunction = int32_t (*)(uint32_t* flags, uint32_t* second, uint32_t* third);
// mintlwk: the stream handle, 0 when no stream was opened.
using OpenFunction = uint32_t (*)(const void* device_options, const void* open_parameters, const void* open_list);
// mgeterr: 0 with a code of 0 when the stream is usable.
using ErrorFunction = int32_t (*)(uint32_t handle, int32_t* code);
// mtrmlwk: 0 when closed, else the failing code; the output is not read.
using CloseFunction = int32_t (*)(uint32_t handle, int32_t* output);
// msetbwp, msettfat, mputtf: 0 when accepted, else the failing code.
using ListFunction = int32_t (*)(uint32_t handle, const void* list);
// mchgpag: 0 when a new page was begun, else the failing code.
using NewPageFunction = int32_t (*)(uint32_t handle);

// minqlwk flags that ask for device option 7.
inline constexpr uint32_t kQueryDeviceFlags = 0x10 | 0x04;
inline constexpr uint16_t kDeviceOption = 7;

#pragma pack(push, 1)

// First argument of mintlwk.
struct StreamDeviceOptions {
  uint16_t device_option;               // kDeviceOption or 0
  uint16_t zero_2;
  uint16_t zero_4;
  uint16_t reserved_6;
};
static_assert(sizeof(StreamDeviceOptions) == 8);

// Second argument of mintlwk.
struct StreamOpenParameters {
  uint16_t value_10;                    // 10
  uint16_t value_6;                     // 6
  uint32_t value_1;                     // 1
  char code_designation[4];             // "4002" Unicode program, "2000" any other
  uint8_t reserved[12];
};
static_assert(sizeof(StreamOpenParameters) == 24);

// Third argument of mintlwk: a 32-bit total length (itself included), then
// items of tag, 16-bit value length and value, without padding, each only
// when its value is not empty.
inline constexpr uint16_t kOpenDocumentName = 1;
inline constexpr uint16_t kOpenPrinterName = 2;
inline constexpr uint16_t kOpenEnvironment = 258;

struct ListItem {
  uint16_t tag;
  uint16_t length;                      // bytes of the value that follows
};

// Tag bit: the item is not specified; its value stays 0.
inline constexpr uint16_t kNotSpecified = 0x8000;

// The list msetbwp receives before each page's format: size 8, tag 1,
// length 0.
struct PageFormatStart {
  uint32_t size;
  ListItem item;
};
inline constexpr uint16_t kPageFormatStartTag = 1;

// The page format of one page (msetbwp): this fixed part, then the form
// name (n bytes, counted by the form name item), then the line table item:
// tag 0x0400, length 2 + 2L, L as 16 bits and the lines per inch of lines
// 1 to L of the FCB in use, 16 bits each.
struct PageFormatList {
  uint32_t size;                        // the whole list
  ListItem copies_item;                 // 0x0100, 4
  uint16_t copies;                      //   C-NO, 0 made 1
  uint16_t copies_pad;
  ListItem overlay_item;                // 0x0101 / 0x8101, 44
  const char* overlay_folder;           //   NUL-terminated, or null
  uint16_t overlay_copies;              //   as `copies`
  uint16_t overlay_pad;
  char overlay_name[32];                //   NUL-padded
  ListItem load_item;                   // 0x0112, 4
  uint32_t load;                        //   LOAD "D" 0, else 1
  ListItem form_item;                   // 0x0200, 4
  char form[4];                         //   FORM as it stands
  ListItem page_form_item;              // 0x0210 / 0x8210, 4
  uint32_t page_form;                   //   PFRM
  ListItem item_8212;                   // never set
  uint8_t value_8212[4];
  ListItem item_8213;
  uint8_t value_8213[40];
  ListItem item_8214;
  uint8_t value_8214[2];
  ListItem item_8215;
  uint8_t value_8215[2];
  ListItem item_8221;
  uint8_t value_8221[8];
  ListItem fcb_item;                    // 0x8222, 4: not specified, yet the FCB field is there
  char fcb[4];
  ListItem item_8223;
  uint8_t value_8223[8];
  ListItem side_item;                   // 0x0240 / 0x8240, 4
  uint32_t side;
  ListItem post_item;                   // 0x0241 / 0x8241, 4
  uint32_t post;
  ListItem hopper_item;                 // 0x0250, 4
  uint32_t hopper;
  ListItem item_8255;
  uint8_t value_8255[4];
  ListItem stacker_item;                // 0x0260 / 0x8260, 4
  uint32_t stacker;
  ListItem offset_stacker_item;         // 0x0261 / 0x8261, 0
  ListItem binding_item;                // 0x0270, 4
  uint32_t binding;
  ListItem width_item;                  // 0x0271 / 0x8271, 12
  uint16_t width_mark;                  //   0xFFFF when set
  uint16_t width;                       //   WDTH
  uint16_t width_offsets[4];            //   O1 to O4
  ListItem paper_item;                  // 0x0280 / 0x8280, 8
  uint8_t paper[8];                     //   the paper code in the first byte
  ListItem item_8300;
  uint8_t value_8300[4];
  ListItem item_8211;
  uint8_t value_8211[2];
  ListItem form_name_item;              // 0x0220, 4 + n
  uint8_t paper_code;
  uint8_t zero;
  uint8_t reserved[2];
  // the form name's n bytes follow
};
static_assert(sizeof(PageFormatList) == 278 + sizeof(void*) - 4, "the fixed part with a native address");
static_assert(offsetof(PageFormatList, load_item) == 56 + sizeof(void*) - 4);
static_assert(offsetof(PageFormatList, form_name_item) == 270 + sizeof(void*) - 4);

inline constexpr uint16_t kLineTableTag = 0x0400;

// Paper codes of the page format.
inline constexpr uint8_t kPaperA3 = 3, kPaperA4 = 4, kPaperA5 = 5, kPaperB4 = 20, kPaperB5 = 21, kPaperLetter = 128,
                         kPaperNamed = 255;

// The attributes of a run of text (msettfat): 20 items of a tag and fixed
// values, no lengths. A list made without values is the one every record
// starts from: its tags, a size and pitch of one, the plain character form.
struct TextAttributeList {
  uint16_t following = 116;             // bytes after this field
  uint16_t item_count = 20;
  uint16_t tag_8001 = 0x8001;
  uint16_t value_8001 = 0;
  uint16_t size_tag = 2;
  uint16_t size_one = 1;
  uint16_t size = 0;                    // tenths of a point
  uint16_t face_tag = 15;
  const char* single_byte_face = nullptr;  // NUL-terminated
  const char* double_byte_face = nullptr;
  uint16_t form_tag = 3;
  uint16_t form = 1;                    // character form: 1 plain, 6, 5, 2 magnified
  uint16_t half_width_tag = 0x8004;     // 4 when set
  uint16_t half_width = 0;
  uint16_t tag_8005 = 0x8005;
  uint16_t value_8005[2] = {};
  uint16_t tag_8006 = 0x8006;
  uint16_t value_8006[4] = {};
  uint16_t pitch_tag = 7;
  uint16_t pitch_one = 1;
  uint16_t pitch = 1000;                // hundredths of characters per inch
  uint16_t tag_8008 = 0x8008;
  uint16_t value_8008[3] = {};
  struct Unused {
    uint16_t tag;
    uint16_t value;
  } items_8009[5] = {{0x8009, 0}, {0x800A, 0}, {0x800B, 0}, {0x800C, 0}, {0x800D, 0}};
  uint16_t tag_800e = 0x800E;
  uint16_t value_800e[3] = {};
  uint16_t bold_tag = 0x10;
  uint16_t bold = 0;
  uint16_t italic_tag = 0x11;
  uint16_t italic = 0;
  uint16_t vertical_tag = 0x12;
  uint16_t vertical = 0;
  uint16_t tag_8013 = 0x8013;
  uint16_t value_8013 = 0;
  uint16_t tag_8014 = 0x8014;
  uint16_t value_8014 = 0;
};
static_assert(sizeof(TextAttributeList) == 110 + 2 * (sizeof(void*) - 4), "two native addresses");
static_assert(TextAttributeList{}.following == sizeof(TextAttributeList) - sizeof(uint16_t));

// The text of a run (mputtf): position in twips, the text's length in bytes,
// then the text area (and a staging area the library does not read).
struct TextRecordHead {
  int32_t x;
  int32_t y;
  uint32_t length;
};
static_assert(sizeof(TextRecordHead) == 12);

#pragma pack(pop)

}  // namespace printfiles::lw
