#include "debugger/engine/program_model/target/address_forms.h"

#include <cstring>
#include <string>

#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/entries/records/target_locations.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr const char* kSuffixes[kSectCount] = {".text", ".data", ".rodata", ".bss"};

}  // namespace

int eng_split_section(const counted_text* section, char** program_id) {
  const char* bytes = text_bytes(section);
  for (int32_t type = 0; type < kSectCount; ++type) {
    const size_t suffix = std::strlen(kSuffixes[type]);
    if (section->length <= suffix || std::memcmp(bytes + section->length - suffix, kSuffixes[type], suffix) != 0)
      continue;
    const size_t length = section->length - suffix;
    auto* id = static_cast<char*>(svc_alloc(static_cast<uint32_t>(length + 1), kSessionPool, 0, 0));
    if (id == nullptr) return 100;
    std::memcpy(id, bytes, length);
    id[length] = '\0';
    *program_id = id;
    return type;
  }
  return -1;
}

counted_text* eng_section_name(uint16_t pool, const char* program_id, int32_t type) {
  if (type < 0 || type >= kSectCount) svc_abort(10300);
  const std::string name = std::string(program_id) + kSuffixes[type];
  return svc_cstr_to_text(name.c_str(), pool);
}

int eng_make_location(tgt_location* location, uint16_t pool, const char* module, const char* program_id,
                      int32_t type, uint32_t offset, uint64_t address) {
  if (module == nullptr || program_id == nullptr)
    return loc_fill(location, pool, nullptr, nullptr, nullptr, 0, address);
  counted_text* module_text = svc_cstr_to_text(module, kCallPool);
  counted_text* section_text = module_text != nullptr ? eng_section_name(kCallPool, program_id, type) : nullptr;
  int filled = section_text != nullptr ? loc_fill(location, pool, module_text, section_text, nullptr, offset, address)
                                       : 0;
  if (section_text != nullptr) txt_free(section_text);
  if (module_text != nullptr) txt_free(module_text);
  if (filled == 0) loc_zero(location);
  return filled;
}

target_address::~target_address() {
  if (module_ != nullptr) svc_free(module_);
  if (program_id_ != nullptr) svc_free(program_id_);
}

int target_address::build(const counted_text* module, const counted_text* section, uint32_t offset,
                          uint64_t address) {
  if (module == nullptr || section == nullptr) {
    amode_ = 0;
    info_ = addrinf{};
    info_.addrs = address;
    return 0;
  }
  const int type = eng_split_section(section, &program_id_);
  if (type < 0 || type == 100) return type;
  module_ = svc_text_to_cstr(module, kCallPool);
  if (module_ == nullptr) return 100;
  amode_ = 1;
  info_ = addrinf{module_, program_id_, type, 0, offset};
  return 0;
}

bool target_address::build_or_refuse(const counted_text* module, const counted_text* section, uint32_t offset,
                                     uint64_t address, uint16_t suffix_error) {
  const int built = build(module, section, offset, address);
  if (built == -1) svc_abort(suffix_error);
  return built == 0;
}

}  // namespace debugengine
