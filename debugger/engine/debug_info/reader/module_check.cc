// Whether a unit's debug information belongs to the running module: the
// compile option text of the unit header against the copy the module holds
// at the place the header names.
#include <cstring>
#include <string>

#include "debugger/engine/debug_info/reader/debug_info_reader.h"
#include "debugger/engine/debug_info/reader/file_names.h"
#include "debugger/engine/debug_info/reader/program_tree.h"
#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {

constexpr uint32_t kUnitHeadLength = 72;

}  // namespace

// The header is 72 fixed bytes, then the section name, then the option text, which starts at the
// name's length after pad4. The result only borrows these bytes, so it must not be used once the
// unit is freed.
dbi_check_data dbi_unit_check_data(prg_node* root) {
  const uint8_t* head = dbi_area_span(root, root->unit_header_ref, kUnitHeadLength);
  if (head == nullptr) svc_abort(11140);
  const int16_t text_length = get_s16(head + 44);
  const int16_t descriptor_length = get_s16(head + 70);
  // Must come before the casts below, which would turn a length of -1 into 65535.
  if (text_length < 0 || descriptor_length < 0) svc_abort(11141);
  // The reader checked that the header's texts lie in area 0.
  const uint8_t* descriptor = head + kUnitHeadLength;
  return {descriptor, static_cast<uint16_t>(descriptor_length), get_u32(head + 64),
          static_cast<uint16_t>(text_length), descriptor + pad4(static_cast<uint32_t>(descriptor_length))};
}

int dbi_check_module(prg_node* root) {
  const dbi_check_data check = dbi_unit_check_data(root);
  // Casting back loses nothing, as only lengths from 0 to 32767 get past the check in
  // dbi_unit_check_data.
  const int16_t text_length = static_cast<int16_t>(check.length);
  const int16_t descriptor_length = static_cast<int16_t>(check.section_length);
  const uint32_t copy_offset = check.offset;
  // A unit without option text passes without the module being read, and no buffer of length 0 is
  // requested.
  if (text_length == 0) return 1;
  const uint8_t* descriptor = check.section;
  const uint8_t* stored = check.stored;

  auto* buffer = static_cast<uint8_t*>(alloc_or_leave(static_cast<uint32_t>(text_length), kCallPool, 0, 0));
  std::memcpy(buffer, stored, static_cast<size_t>(text_length));
  counted_text* section = txt_make(kCallPool, static_cast<uint16_t>(descriptor_length), descriptor);
  if (section == nullptr) leave_call(-3);
  tgt_location place{};
  prg_module_name(root, &place);
  const tgt_mem_request request{place.module, section, copy_offset, 0, static_cast<uint32_t>(text_length), buffer};
  const int read = eng_read_target(&request);
  // Freed before the result is looked at, so that no way out below has to do it.
  txt_free(section);
  // A result of 100 ends the call with -3, as a failed txt_make does; other non-zero results
  // return 0 without a message.
  if (read == 100) leave_call(-3);
  // Worked out while the buffer still exists; the bytes are compared only after a successful read.
  const bool equal = read == 0 && std::memcmp(buffer, stored, static_cast<size_t>(text_length)) == 0;
  svc_free(buffer);
  if (read != 0) return 0;
  if (equal) return 1;
  // The counted text is copied by its length, so it needs no closing NUL. Without a name the
  // message shows just ".qdi".
  const std::string object =
      root->dbi_name == nullptr ? std::string() : std::string(text_bytes(root->dbi_name), root->dbi_name->length);
  dbi_tell(kOtherCompilation, dbi_file_name(object.c_str()));
  return 0;
}

}  // namespace debugengine
