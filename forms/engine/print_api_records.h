// The records of the forms print API (`printapi`) as this port passes them:
// laid out like the stored 32-bit records, byte for byte, except that every
// pointer slot is a native pointer (the stored 4 bytes are dropped and the
// native pointer is aligned). Traces and other files hold the stored form;
// `from_stored` and `to_stored` convert, leaving pointers null and
// writing pointer slots as zero. Shared by the engine that exports the API
// and the programs that call it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace forms {

inline constexpr size_t kStoredControlRecordSize = 256;
inline constexpr size_t kStoredExtendedControlRecordSize = 1312;
inline constexpr size_t kControlExtensionOffset = 272;  // of an extended control record
inline constexpr size_t kControlExtensionSize = 1040;
inline constexpr size_t kStoredOpenBlockSize = 256;
inline constexpr size_t kStoredPageBlockSize = 128;
inline constexpr size_t kOverlayBlockSize = 136;
inline constexpr size_t kControlTableSize = 65536;

inline constexpr size_t kControlStatusOffset = 80;       // 2 characters, "00" success
inline constexpr uint32_t kOpenControlTableFlag = 0x08000000;  // flag word at stored offset 4

// Control record (`ZelpCtlRec`): the extension pointer (the long form file
// name) at stored offset 100, the error text at 172.
struct ZelpCtlRec {
  uint8_t head[100];
  void* extension;
  uint8_t middle[68];
  const char* error_text;
  uint8_t tail[80];
};

// Extended control record: the record, 16 further bytes, the extension.
struct ZelpCtlRecEx {
  ZelpCtlRec record;
  uint8_t reserved[16];
  uint8_t extension[kControlExtensionSize];
};

// Open block (`ZelpOpenBlk`): owner window at stored offset 12, control
// record table at 24, the form table handle the engine returns at 28,
// resolved printer name at 44, the user colour list at
// 240 and the printer settings handle at 244; the PP signature in the last
// four bytes.
struct ZelpOpenBlk {
  uint8_t head[12];
  void* owner_window;
  uint8_t middle[8];
  void* control_table;
  void* form_handle;
  uint8_t middle2[12];
  void* resolved_name;
  uint8_t tail[192];
  const uint8_t* user_colours;
  void* printer_settings;
  uint8_t device_value[4];
  uint8_t pp_signature[4];
};

// The signature the PP form of the open requires in the open block's last
// four bytes; the print preview program writes it.
inline constexpr uint8_t kPpSignature[4] = {'Z', 'Q', 'P', 'P'};

// Page block: the page's form data at stored offset 28.
struct ZelpPageBlk {
  uint8_t head[28];
  void* form_data;
  uint8_t tail[96];
};

// Overlay block: no pointers, byte-exact.
struct ZelpOverlayBlk {
  uint8_t bytes[kOverlayBlockSize];
};

// The entries of `printapi`.
// The handle is the address of the job's distribution block.
using ZelpOpenEntry = intptr_t (*)(ZelpOpenBlk* open, ZelpCtlRec* control, const char* printer_info,
                                   const void* printer_table);
using ZelpDataEntry = int32_t (*)(intptr_t handle, ZelpCtlRec* control, void* data);
using ZelpCloseEntry = int32_t (*)(intptr_t handle, ZelpCtlRec* control);
using ZelpPgctlEntry = int32_t (*)(intptr_t handle, ZelpCtlRec* control, ZelpPageBlk* page);
using ZelpChgovlEntry = int32_t (*)(intptr_t handle, ZelpCtlRec* control, ZelpOverlayBlk* overlay);
using ZelpHwndEntry = int32_t (*)(intptr_t handle, void* window);

// Copies between the stored form and a native record whose pointer slots
// are listed, as (stored offset, native offset of the pointer) pairs in
// order. The stored pointer slots mean nothing in this process: from_stored
// sets the pointers to null.
struct PointerSlot {
  size_t stored;
  size_t native;
};

// Copies the stored bytes into the native record (to_native) or back, the pointer slots zeroed on the side written.
inline void copy_around_slots(uint8_t* stored, size_t stored_size, uint8_t* native, const PointerSlot* slots,
                              size_t count, bool to_native) {
  size_t from = 0;
  size_t native_at = 0;
  for (size_t i = 0; i <= count; ++i) {
    size_t end = i < count ? slots[i].stored : stored_size;
    if (to_native) std::memcpy(native + native_at, stored + from, end - from);
    else std::memcpy(stored + from, native + native_at, end - from);
    if (i < count) {
      if (to_native) std::memset(native + slots[i].native, 0, sizeof(void*));
      else std::memset(stored + end, 0, 4);
      from = end + 4;
      native_at = slots[i].native + sizeof(void*);
    }
  }
}

inline constexpr PointerSlot kControlSlots[] = {{100, offsetof(ZelpCtlRec, extension)},
                                                {172, offsetof(ZelpCtlRec, error_text)}};
inline constexpr PointerSlot kOpenSlots[] = {{12, offsetof(ZelpOpenBlk, owner_window)},
                                             {24, offsetof(ZelpOpenBlk, control_table)},
                                             {28, offsetof(ZelpOpenBlk, form_handle)},
                                             {44, offsetof(ZelpOpenBlk, resolved_name)},
                                             {240, offsetof(ZelpOpenBlk, user_colours)},
                                             {244, offsetof(ZelpOpenBlk, printer_settings)}};

// The native address of a field that is not a pointer, given its stored
// offset: past each pointer slot the native record runs that much further.
template <size_t N>
constexpr size_t native_offset(const PointerSlot (&slots)[N], size_t stored) {
  size_t native = stored;
  for (const PointerSlot& slot : slots)
    if (stored >= slot.stored + 4) native = slot.native + sizeof(void*) + (stored - slot.stored - 4);
  return native;
}
// The native address in a control record of the field at a stored offset.
inline uint8_t* control_field(ZelpCtlRec& record, size_t stored) {
  return reinterpret_cast<uint8_t*>(&record) + native_offset(kControlSlots, stored);
}
// The native address in an open block of the field at a stored offset.
inline uint8_t* open_field(ZelpOpenBlk& block, size_t stored) {
  return reinterpret_cast<uint8_t*>(&block) + native_offset(kOpenSlots, stored);
}
inline constexpr PointerSlot kPageSlots[] = {{28, offsetof(ZelpPageBlk, form_data)}};

#define FORMS_STORED_RECORD(Type, record_size, slots)                                                          \
  /* Fills the native record from its stored bytes; its pointers become null. */                        \
  inline void from_stored(const uint8_t* stored, Type& record) {                                        \
    copy_around_slots(const_cast<uint8_t*>(stored), record_size, reinterpret_cast<uint8_t*>(&record), slots,   \
                      std::size(slots), true);                                                          \
  }                                                                                                     \
  /* Writes the native record in its stored form; its pointer slots become 0. */                        \
  inline void to_stored(const Type& record, uint8_t* stored) {                                          \
    copy_around_slots(stored, record_size, const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(&record)), slots, \
                      std::size(slots), false);                                                         \
  }
FORMS_STORED_RECORD(ZelpCtlRec, kStoredControlRecordSize, kControlSlots)
FORMS_STORED_RECORD(ZelpOpenBlk, kStoredOpenBlockSize, kOpenSlots)
FORMS_STORED_RECORD(ZelpPageBlk, kStoredPageBlockSize, kPageSlots)
#undef FORMS_STORED_RECORD

static_assert(offsetof(ZelpCtlRec, extension) == 104 && offsetof(ZelpCtlRec, error_text) == 184 &&
              sizeof(ZelpCtlRec) == 272);
static_assert(offsetof(ZelpOpenBlk, control_table) == 32 && offsetof(ZelpOpenBlk, form_handle) == 40 &&
              offsetof(ZelpOpenBlk, resolved_name) == 64 && offsetof(ZelpOpenBlk, user_colours) == 264 &&
              offsetof(ZelpOpenBlk, pp_signature) == 284 && sizeof(ZelpOpenBlk) == 288);
static_assert(native_offset(kControlSlots, 176) == 192 && native_offset(kOpenSlots, 32) == 48 &&
              native_offset(kOpenSlots, 248) == 280);
static_assert(offsetof(ZelpPageBlk, form_data) == 32 && sizeof(ZelpPageBlk) == 136);

// The data record of an XMEM control write: the memory area the XML
// records are read from, its 32-bit length at 0 and its native address at
// 8 (the stored record's 4-byte address slot widened).
struct ZelpXmlMemory {
  uint32_t length;
  const uint8_t* address;
};
static_assert(offsetof(ZelpXmlMemory, address) == 8 && sizeof(ZelpXmlMemory) == 16);

}  // namespace forms
