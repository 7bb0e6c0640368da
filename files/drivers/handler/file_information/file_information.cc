// QTR5CMFI: a COBOL file described the way external file handlers take it:
// the file-information fields of a HandlerFileRecord, the key definition
// block of an indexed file, and the file's physical name. The handler
// access method calls it before it hands a file to the user's handler, the
// file information subroutines of programs call it with blocks of their
// own, so every block is checked before it is read or written.

#include <algorithm>
#include <cstring>
#include <string>

#include "files/drivers/handler/handlerdrivers.h"
#include "files/drivers/handler/access/handler_access.h"
#include "platform/os/memory/memory_probe.h"

namespace handlerdrivers {
namespace {

using platform::os::memory_readable;

// The length travels in a two-byte field at the head of the block, so a longer block could not be
// described. Both key requests refuse one with CMFI_BAD_KEY_BLOCK.
constexpr uint32_t kMaximumKeyBlock = 0xFFFF;
constexpr int32_t kWorkBytes = HANDLER_NAME_BYTES;

// Strips the two low bits, which are not part of the organization: 0x02 is read separately as the
// keep-open flag. Comparing the raw byte with a FILE_ORGANIZATION constant would fail for a
// sequential file that has that flag on.
uint8_t organization_code(const FileDescriptionBlock* description) { return description->organization & 0xFC; }

// Writes the high byte first whatever the host's byte order, so 0x1234 becomes 12 34. Higher bits
// are dropped silently, which is why callers clamp or check the value beforehand.
void put_be16(uint8_t* out, uint32_t value) {
  out[0] = static_cast<uint8_t>(value >> 8);
  out[1] = static_cast<uint8_t>(value);
}
void put_be32(uint8_t* out, uint32_t value) {
  // The second call gets the whole value and relies on put_be16 to drop the upper half.
  put_be16(out, value >> 16);
  put_be16(out + 2, value);
}
// Saturates instead of wrapping: 0x20000 becomes 0xFFFF, where plain truncation would report a
// length of 0.
uint16_t clamp16(uint32_t value) { return static_cast<uint16_t>(std::min<uint32_t>(value, 0xFFFF)); }

// Updates the caller's record in place. Fields not assigned here keep the bytes they came with,
// and three of the flag bytes are merged with their old content, so the caller must have
// initialized them.
int32_t fillFileInformation(const FileDescriptionBlock* description, HandlerFileRecord* record) {
  if (!memory_readable(record, sizeof *record)) return CMFI_BAD_RECORD;
  switch (organization_code(description)) {
    case FILE_ORGANIZATION_PRINT:
    case FILE_ORGANIZATION_SEQUENTIAL: record->organization = EXFH_ORG_SEQUENTIAL; break;
    case FILE_ORGANIZATION_INDEXED: record->organization = EXFH_ORG_INDEXED; break;
    case FILE_ORGANIZATION_RELATIVE: record->organization = EXFH_ORG_RELATIVE; break;
    default: record->organization = EXFH_ORG_TEXT; break;
  }
  static constexpr uint8_t kAccess[] = {0, EXFH_ACCESS_SEQUENTIAL, EXFH_ACCESS_RANDOM, EXFH_ACCESS_DYNAMIC};
  // The mode is an index into the table. A value of 4 or more becomes 0 rather than reading past
  // its end.
  uint8_t access = description->access_mode < 4 ? kAccess[description->access_mode] : 0;
  // Only bit 0x80 of the old byte survives, so the previous mode cannot mix with the new one.
  record->access_mode = static_cast<uint8_t>((record->access_mode & 0x80) | access);
  static constexpr uint8_t kLock[] = {EXFH_LOCK_NONE, EXFH_LOCK_1, EXFH_LOCK_2, EXFH_LOCK_3};
  uint8_t lock = description->lock_mode < 4 ? kLock[description->lock_mode] : 0;
  // Bits 3 to 6 stay as the caller set them and the others are replaced. An old 0x43 with lock
  // mode 3 keeps 0x40 and ends as 0xC4.
  record->lock_mode = static_cast<uint8_t>((record->lock_mode & 0x78) | lock);
  // The flag is switched on here but not off: a record that arrives with it set keeps it.
  if (description->organization & 0x02) record->other_flags |= EXFH_FLAG_KEEP_OPEN;
  put_be16(record->maximum_length, clamp16(description->maximum_record));
  record->record_format = (description->record_flags & 0x08) ? 1 : 0;
  put_be16(record->minimum_length, clamp16(description->minimum_record));
  return CMFI_DONE;
}

// The keys of an indexed file, checked readable where compiled code keeps them.
struct Keys {
  const KeyTable* table = nullptr;
  const KeyDescriptor* descriptors = nullptr;
  // Counts the prime key as well as the alternates, so it is at least 1 after read_keys has read
  // the table.
  uint32_t count = 0;
  uint32_t components = 0;
};

// Component offsets count from the start of the file description, not from the key table or the
// descriptor. Nothing is probed here; read_keys does that before the components are read.
const KeyComponent* components_of(const FileDescriptionBlock* description, const KeyDescriptor& key) {
  return reinterpret_cast<const KeyComponent*>(reinterpret_cast<const uint8_t*>(description) + key.component_offset);
}

// Probes table, descriptors and components in that order, because each level holds the offset or
// count that locates the next. On false, the Keys object may be partly filled and must not be
// used.
bool read_keys(const FileDescriptionBlock* description, Keys* keys) {
  const auto* base = reinterpret_cast<const uint8_t*>(description);
  keys->table = reinterpret_cast<const KeyTable*>(base + description->key_table);
  if (!memory_readable(keys->table, sizeof(KeyTable))) return false;
  keys->count = uint32_t{keys->table->alternate_count} + 1;
  keys->descriptors = reinterpret_cast<const KeyDescriptor*>(base + keys->table->descriptor_offset);
  if (!memory_readable(keys->descriptors, sizeof(KeyDescriptor) * keys->count)) return false;
  // The block holds what is written: every component of every key.
  for (uint32_t i = 0; i < keys->count; ++i) {
    const KeyDescriptor& key = keys->descriptors[i];
    if (!memory_readable(components_of(description, key), sizeof(KeyComponent) * key.component_count)) return false;
    keys->components += key.component_count;
  }
  return true;
}

// Computed in 32 bits: many components must not wrap a 16-bit length.
uint32_t key_block_length(const Keys& keys) {
  // With two keys and three components in all this gives 14 + 2 * 16 + 3 * 10 = 76 bytes.
  return EXFH_KEY_GLOBAL_BYTES + EXFH_KEY_ENTRY_BYTES * keys.count + EXFH_KEY_COMPONENT_BYTES * keys.components;
}

// Builds the type by addition: a base for the data class plus 0x40 when signed. Signed class 1
// gives 0xA3 + 0x40 = 0xE3; a class not listed yields just 0x40 or 0.
uint8_t component_type(const KeyComponent& component) {
  bool is_signed = (component.sign_flags & KEY_SIGNED) != 0;
  uint8_t type = is_signed ? 0x40 : 0;
  switch (component.attributes) {
    case 1: type += 0xA3; break;
    case 2: type += 0xA0; break;
    case 8: type += 0xA1; break;
    case 12:
      type += 0x80;
      // The place of the sign counts only for signed items. Place 0x40 gives 0x40 + 0x80 + 2 =
      // 0xC2, and no place bits give 0xC0.
      if (is_signed) {
        uint8_t place = component.sign_flags & KEY_SIGN_PLACE;
        type += place == 0x20 ? 1 : place == 0x40 ? 2 : place == 0x60 ? 3 : 0;
      }
      break;
    default: break;
  }
  return type;
}

// Lets a caller learn how large a block to provide before it asks for the definitions. The cell
// receives two bytes, high byte first, and is left alone on any error.
int32_t keyDefinitionLength(const FileDescriptionBlock* description, uint8_t* cell) {
  if (organization_code(description) != FILE_ORGANIZATION_INDEXED) return CMFI_NOT_INDEXED;
  Keys keys;
  if (!read_keys(description, &keys)) return CMFI_BAD_FILE;
  uint32_t length = key_block_length(keys);
  if (length > kMaximumKeyBlock || !memory_readable(cell, 2)) return CMFI_BAD_KEY_BLOCK;
  put_be16(cell, length);
  return CMFI_DONE;
}

// The block's first two bytes are input and output: on entry the size the caller provides,
// afterwards the size the keys need. Bytes 2 to 5 and 8 to 13 are not written.
int32_t fillKeyDefinitions(const FileDescriptionBlock* description, uint8_t* block) {
  if (organization_code(description) != FILE_ORGANIZATION_INDEXED) return CMFI_NOT_INDEXED;
  if (!memory_readable(block, 2)) return CMFI_BAD_KEY_BLOCK;
  uint32_t given = (uint32_t{block[0]} << 8) | block[1];
  // The whole size the caller claims is probed, so an overstated length is refused even if the
  // definitions would fit in the readable part.
  if (!memory_readable(block, given)) return CMFI_BAD_KEY_BLOCK;
  Keys keys;
  if (!read_keys(description, &keys)) return CMFI_BAD_FILE;
  uint32_t needed = key_block_length(keys);
  // Checked before the length is stored; a larger value would lose its high bits in the two-byte
  // field.
  if (needed > kMaximumKeyBlock) return CMFI_BAD_KEY_BLOCK;
  // The caller finds the length it needs in the block.
  put_be16(block, needed);
  // The needed length is already stored, so the caller can retry with a larger block. With 20
  // given and one single-component key, the field now says 40 and nothing else has changed.
  if (given < needed) return CMFI_BAD_KEY_BLOCK;
  put_be16(block + 6, keys.count);
  // Components start after the last key entry, at 14 + 32 = 46 for two keys. The offset then runs
  // on across keys and is not reset.
  uint32_t position = EXFH_KEY_GLOBAL_BYTES + EXFH_KEY_ENTRY_BYTES * keys.count;
  for (uint32_t i = 0; i < keys.count; ++i) {
    const KeyDescriptor& key = keys.descriptors[i];
    bool duplicates = (key.duplicates & KEY_DUPLICATES) != 0;
    uint8_t* entry = block + EXFH_KEY_GLOBAL_BYTES + EXFH_KEY_ENTRY_BYTES * i;
    put_be16(entry, key.component_count);
    // Must be stored before the inner loop moves the offset on, since it points to this key's
    // first component.
    put_be16(entry + 2, position);
    // Descriptor 0 is the prime key, the others are alternates. A prime key with duplicates
    // carries both flags.
    entry[4] = static_cast<uint8_t>((duplicates ? EXFH_KEY_DUPLICATES : 0) | (i == 0 ? EXFH_KEY_PRIME : 0));
    const KeyComponent* components = components_of(description, key);
    for (uint16_t c = 0; c < key.component_count; ++c) {
      uint8_t* out = block + position;
      out[0] = duplicates ? EXFH_KEY_COMPONENT_DUPLICATES : 0;
      out[1] = component_type(components[c]);
      put_be32(out + 2, components[c].position);
      put_be32(out + 6, components[c].length);
      position += EXFH_KEY_COMPONENT_BYTES;
    }
  }
  return CMFI_DONE;
}

// The conversions of the maker's code set (programs of code sets 8 and 24):
// opened, used once and closed; -1 on any failure.
int32_t convert_ymk(PCB* pcb, uint8_t code_set, bool to_ymk, const char* text, int32_t length, char* out,
                    int32_t capacity) {
  const auto* table = static_cast<const CONVERSION_LIBRARY_TABLE*>(pcb->conversion_library_table);
  int open_at = to_ymk ? CONVERSION_TO_YMK_OPEN : CONVERSION_FROM_YMK_OPEN;
  int convert_at = to_ymk ? CONVERSION_TO_YMK : CONVERSION_FROM_YMK;
  int close_at = to_ymk ? CONVERSION_TO_YMK_CLOSE : CONVERSION_FROM_YMK_CLOSE;
  // All three routines are required before anything is opened, so a conversion cannot be opened
  // without the means to close it.
  if (table == nullptr || !table->entries[open_at] || !table->entries[convert_at] || !table->entries[close_at]) {
    return -1;
  }
  auto open = reinterpret_cast<YmkOpenRoutine>(table->entries[open_at]);
  auto convert = reinterpret_cast<YmkConvertRoutine>(table->entries[convert_at]);
  auto close = reinterpret_cast<YmkCloseRoutine>(table->entries[close_at]);
  if (open((code_set & 0x1F) == CODE_SET_MAKER ? 1 : 0, 0) != 0) return -1;
  int32_t produced = 0;
  int32_t result = convert(text, length, out, capacity, &produced);
  // Closed before the result is examined, so a failed conversion is closed too.
  close();
  if (result != 0 || produced < 0 || produced > capacity) return -1;
  return produced;
}

// The code set is in the low five bits; the upper three are ignored.
bool maker_code_set(uint8_t code_set) {
  uint8_t code = code_set & 0x1F;
  return code == CODE_SET_MAKER || code == CODE_SET_MAKER_LATIN;
}

// Gets the name in four steps: fetch the text, replace an option name by its value, cut at the
// comma, clean. The result then goes to the caller's buffer, converted back for the maker's code
// sets. Each failure answers CMFI_NO_NAME.
int32_t resolveFileName(PCB* pcb, const PROGRAM_CONTROL_AREA* area, const FileControlBlock* file,
                        FileInfoRequestBlock* request) {
  const FileDescriptionBlock* description = file->description;
  std::string raw(kWorkBytes, '\0'), resolved(kWorkBytes + 1, '\0');
  char clean[kWorkBytes + 1];
  int32_t raw_length = 0;
  bool ymk = maker_code_set(area->code_set);
  if (ymk) {
    if (file->assign_text == nullptr ||
        convert_ymk(pcb, area->code_set, false, file->assign_text, file->assign_length, raw.data(), kWorkBytes) < 0) {
      return CMFI_NO_NAME;
    }
    // The work area starts as zeros and a std::string ends in a NUL, so the search stops even if
    // the conversion filled the area.
    raw_length = static_cast<int32_t>(std::strlen(raw.c_str()));
  } else {
    const char* from = file->assign_text;
    int32_t length = file->assign_length;
    if (description->name_kind == 1) {
      from = file->own_name;
      // The length byte is read as signed: 0x90 becomes -112 and is refused, leaving 127 as the
      // longest own name.
      length = static_cast<int8_t>(description->own_name_length);
      if (length < 0) return CMFI_NO_NAME;
    }
    raw_length = std::min(length, kWorkBytes);
    if (raw_length > 0 && (from == nullptr || !memory_readable(from, static_cast<size_t>(raw_length)))) {
      return CMFI_NO_NAME;
    }
    if (raw_length > 0) std::memcpy(raw.data(), from, static_cast<size_t>(raw_length));
  }
  int32_t length = raw_length;
  switch (description->name_kind) {
    case 0:
      // Name kind 0 holds the name of an option, not of a file. Quotes are kept in its value so
      // that the comma in "MY,FILE" is still recognizable as part of the name when findComma runs.
      length = read_option(pcb, std::string_view(raw.data(), static_cast<size_t>(raw_length)), resolved.data(),
                           kWorkBytes, OPTION_EXTRA_KEEP_QUOTES);
      if (length < 0) return CMFI_NO_NAME;
      break;
    case 1: case 3: case 4:
      std::memcpy(resolved.data(), raw.data(), static_cast<size_t>(raw_length));
      break;
    default:
      break;
  }
  int32_t comma = findComma(resolved.data(), kWorkBytes, 1);
  if (comma >= 0) length = comma;
  int32_t clean_length = 0;
  if (length > kWorkBytes || cleanName(resolved.data(), length, clean, &clean_length) != 0) return CMFI_NO_NAME;
  // name_length is the buffer's capacity on entry and the name's length on success. The whole
  // capacity is probed, not just the part the name will fill.
  int32_t capacity = request->name_length;
  if (capacity <= 0 || request->name == nullptr || !memory_readable(request->name, static_cast<size_t>(capacity))) {
    return CMFI_NO_NAME;
  }
  if (ymk) {
    char converted[kWorkBytes * 2];
    // Converted into a local area first, so a failed conversion leaves the caller's buffer
    // untouched. The limit is the smaller of the two sizes.
    int32_t produced = convert_ymk(pcb, area->code_set, true, clean, clean_length, converted,
                                   std::min<int32_t>(capacity, sizeof converted));
    if (produced < 0) return CMFI_NO_NAME;
    std::memcpy(request->name, converted, static_cast<size_t>(produced));
    request->name_length = produced;
    return CMFI_DONE;
  }
  // The caller's buffer may be a program's item: a name that does not fit
  // is refused, and nothing is written.
  if (clean_length > capacity) return CMFI_NO_NAME;
  std::memcpy(request->name, clean, static_cast<size_t>(clean_length));
  // No terminating NUL is added, so this length is what marks the end of the name.
  request->name_length = clean_length;
  return CMFI_DONE;
}

}  // namespace
}  // namespace handlerdrivers

// Checks run from the outside in: run unit, request block, control area, file block, description.
// Each pointer is probed before its fields or mark are read, so the order must stay. The block a
// request fills is checked by the function that serves it.
int32_t QTR5CMFI(intptr_t, intptr_t request, const FileControlBlock* file, FileInfoRequestBlock* block) {
  using namespace handlerdrivers;
  PCB* pcb = QTR1PCBD();
  if (pcb == nullptr || pcb->vector.QTR1GRCB == nullptr || pcb->vector.QTR1GRCB(GRCB_QUERY) == nullptr) {
    return CMFI_NO_RUN_UNIT;
  }
  if (!memory_readable(block, sizeof *block)) return CMFI_NO_RUN_UNIT;
  const PROGRAM_CONTROL_AREA* area = block->control_area;
  if (!memory_readable(area, sizeof *area) || std::memcmp(area->mark, "LIA", 3) != 0) return CMFI_NO_RUN_UNIT;
  if (!memory_readable(file, sizeof *file) || std::memcmp(file->marker, "FMB1", 4) != 0) return CMFI_BAD_FILE;
  const FileDescriptionBlock* description = file->description;
  if (!memory_readable(description, sizeof *description)) return CMFI_BAD_FILE;
  // Only the low byte selects the request, so 0x100 added to a request code changes nothing.
  switch (static_cast<uint8_t>(request)) {
    case CMFI_FILE_INFORMATION: return fillFileInformation(description, block->record);
    case CMFI_KEY_DEFINITIONS: return fillKeyDefinitions(description, block->key_definitions);
    case CMFI_FILE_NAME:
      // Its work areas are the only storage the service asks for.
      try {
        return resolveFileName(pcb, area, file, block);
      } catch (...) {
        // A failed allocation of the work strings becomes an ordinary answer instead of an
        // exception leaving the service.
        return CMFI_NO_NAME;
      }
    case CMFI_FILE_AND_KEYS: {
      int32_t filled = fillFileInformation(description, block->record);
      // A file that is not indexed is done here, and key_definitions is not looked at. For an
      // indexed file the record stays filled even if the key definitions then fail.
      if (filled != CMFI_DONE || organization_code(description) != FILE_ORGANIZATION_INDEXED) return filled;
      return fillKeyDefinitions(description, block->key_definitions);
    }
    // Here the key_definitions pointer needs to lead to two bytes only, the cell for the length.
    case CMFI_KEY_DEFINITION_LENGTH: return keyDefinitionLength(description, block->key_definitions);
    default: return CMFI_UNDEFINED_REQUEST;
  }
}
