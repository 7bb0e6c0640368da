// XML output: the parameter block the engine fills for the XML device
// (one per session, in `DITBL`), and the two blocks and five entries of the
// outside XML library the device drives (module id 36). Pointer slots are
// native pointers; every other field keeps its width and order.
#pragma once

#include <cstdint>

namespace formengine {

inline constexpr uint32_t kXmlNameSize = 1040;
inline constexpr uint32_t kXmlRecordNameSize = 16;
// The external-character state of a session: not decided yet, off, failed
// (a companion setting is missing or the character set is not allowed), on.
enum XmlExternalState : uint8_t { kXmlExternalUnset = 0, kXmlExternalOff = 1, kXmlExternalFailed = 2,
                                  kXmlExternalOn = 3 };

struct XmlParameters {
  // Filled at open.
  const char* output_file;         // STREAMFILE (`output_name`), empty for none
  uint8_t record_mode;             // 2, or 0 when RECCNTLPRIOR is "Y"
  uint8_t fixed_value;             // 1
  uint8_t session_code;            // the session's data code
  uint8_t device_code;             // the output code of the device
  uint8_t option_byte;             // the session's code-conversion option
  uint8_t conversion;              // 1 unless the conversion-off flag (0x2000) is set
  uint8_t byte_order;              // 1 little endian
  uint8_t reserved;
  uint8_t space_handling;          // XMLDELLEADSPACE: 0 "Y", 1 "N"
  uint8_t initial_values;          // 1 when initial values are not read
  uint8_t open_option;             // 1 when opened with option 0x400000
  const char* form_folder;         // MEDDIR
  const char* form_suffix;         // MEDSUF, "pmd" when empty
  uint16_t record_init;            // XMLRECINIT
  uint8_t record_priority;         // RECCNTLPRIOR: 1 "Y"
  uint8_t bar128_length;           // BAR128DATALEN
  uint8_t barqr_length;            // BARQRDATALEN
  uint8_t external_chars;          // EXTERNALCHAR!!!: 1 "Y"
  uint8_t external_state;          // XmlExternalState
  char fnc[4];                     // BARFNC1 to BARFNC4
  const void* item_table;          // the current form's index, when one is current
  const void* current_item;
  char output_name[kXmlNameSize];
  // Set before each record.
  const void* data;
  uint32_t data_length;
  char form_name[kXmlNameSize];
  char record_name[kXmlRecordNameSize];   // 6 characters, zero filled
  // XMEM: the caller's memory area; the device takes it at its next call.
  const uint8_t* memory;
  uint32_t memory_length;
  uint8_t memory_pending;
  // XINF: where the device writes the information: a text of up to 520
  // bytes, a text of up to 16 bytes and a 32-bit value.
  char info_form[kXmlNameSize];
  uint8_t* info_name;
  uint8_t* info_text;
  uint8_t* info_value;
  // XFIL: 1 once the device has fixed its output file.
  uint8_t file_fixed;
  uint8_t file_given;
  char file_name[kXmlNameSize];
};

}  // namespace formengine

// The outside library's blocks and entries.
extern "C" {

struct XmlOpenBlock {
  const char* file_name;           // null when the records come from a memory area
  uint8_t mode;                    // 1 read, 2 write
  uint8_t options[11];             // 5 to 15 of the stored block
  uint32_t option_word;
  const char* extension;
  uint8_t options24[2];
  uint8_t option26;
  uint8_t option_w;
  uint8_t code[2];
  uint8_t options30[2];
  uint8_t options32[4];
  uint8_t unicode;
  uint8_t option_x;
  uint8_t option_y;
  uint8_t option_z;
};

struct XmlRequestBlock {
  int32_t record_length;
  int32_t memory_size;
  const uint8_t* memory;
  uint8_t reposition;              // 1 during a reposition read
  const uint8_t* key;              // the record's 16-byte name
  char status[2];                  // set by the library: "00" success
  int32_t detail;
  char message[1040];
  int32_t info_value;              // set by the library
  char* name_buffer;
  int32_t name_size;               // 520
  char* info_buffer;
  int32_t info_size;               // 16
  int32_t value;
};

using ZelpXmlOpenEntry = intptr_t (*)(XmlOpenBlock* open, XmlRequestBlock* request);
using ZelpXmlDataEntry = int32_t (*)(intptr_t session, XmlRequestBlock* request, void* record);
using ZelpXmlCloseEntry = int32_t (*)(intptr_t session, XmlRequestBlock* request);
using ZelpXmlVersionEntry = uint32_t (*)(int32_t zero);
}
