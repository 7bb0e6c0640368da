// The check that a unit belongs to the module the debuggee runs: the
// module keeps a copy of the compile option text where the unit header
// says, and the two must be the same bytes.
#include <cstring>
#include <string>

#include "debugger/engine/debuginfo/debug_info_reader.h"
#include "debugger/engine/debuginfo/file_names.h"
#include "debugger/engine/programs/program_tree.h"
#include "debugger/engine/debuginfo/qdi_format.h"
#include "debugger/engine/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/session/entry_frame.h"
#include "debugger/engine/target/target_calls.h"

namespace debugengine {
namespace {

constexpr uint32_t kHeaderFixed = 72;
constexpr uint16_t kCallPool = 2;


std::string object_of(const prg_node* root) {
  return root->dbi_name == nullptr ? std::string()
                                   : std::string(text_bytes(root->dbi_name), root->dbi_name->length);
}

}  // namespace

int dbi_check_module(prg_node* root) {
  const uint8_t* header = dbi_area_span(root, root->unit_header_ref, kHeaderFixed);
  if (header == nullptr) return 0;
  const int16_t text_length = get_s16(header + 44);
  const int16_t descriptor_length = get_s16(header + 70);
  if (text_length <= 0) return 1;  // no option text to compare
  if (descriptor_length <= 0) return 0;
  const uint32_t text_at = kHeaderFixed + pad4(static_cast<uint32_t>(descriptor_length));
  header = dbi_area_span(root, root->unit_header_ref, text_at + static_cast<uint32_t>(text_length));
  if (header == nullptr) return 0;
  // The descriptor names the program ID and section ("PROG .rodata"); the
  // target takes them as one program-section name.
  std::string section;
  for (int i = 0; i < descriptor_length; ++i)
    if (header[kHeaderFixed + i] != ' ') section += static_cast<char>(header[kHeaderFixed + i]);
  counted_text* section_text = svc_cstr_to_text(section.c_str(), kCallPool);
  auto* buffer = static_cast<uint8_t*>(svc_alloc(static_cast<uint32_t>(text_length), kCallPool, 0, 0));
  if (section_text == nullptr || buffer == nullptr) leave_call(-3);
  std::memcpy(buffer, header + text_at, static_cast<size_t>(text_length));
  tgt_location place{};
  prg_module_name(root, &place);
  tgt_mem_request request{place.module, section_text, get_u32(header + 64), 0, static_cast<uint32_t>(text_length),
                          buffer};
  int answer = eng_read_target(&request);
  int result = 0;
  if (answer == 0) {
    result = std::memcmp(buffer, header + text_at, static_cast<size_t>(text_length)) == 0 ? 1 : 0;
    if (result == 0) dbi_tell(kOtherCompilation, dbi_file_name(object_of(root).c_str()));
  }
  txt_free(section_text);
  svc_free(buffer);
  if (answer == 100) leave_call(-3);
  return result;
}

}  // namespace debugengine
