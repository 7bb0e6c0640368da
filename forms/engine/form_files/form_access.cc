// Reading a form from outside the session's own calls: the form is found or
// loaded as a record naming it would, but with no device check and without
// the printer-kind check of the conversion.
#include "forms/engine/form_files/form_access.h"

#include "forms/engine/form_model/medium_scan.h"

using formengine::form_model::PMACSTBL;
using formengine::form_model::PMedConst;
using formengine::form_model::PMedGroup;
using formengine::form_model::PMedIndex;

FORMENGINE_API PMACSTBL* PMedChange(Medt* medt, const char* name) {
  if (medt == nullptr || name == nullptr) return nullptr;
  // Bit 0 of the mode flags asks the conversion for the printer-kind check.
  // The error context the table holds is that of the session's last call,
  // which an outside caller's load must not write to.
  const uint32_t sia = medt->sia;
  const uint32_t mode_flags = medt->mode_flags;
  ZqErrCtx* const context = medt->error_context;
  medt->sia = 0;
  medt->mode_flags = mode_flags & ~1u;
  medt->error_context = nullptr;
  const formengine::MediumLoader& loader = formengine::medium_loader();
  const int32_t result = loader.find_or_load(medt, name);
  medt->sia = sia;
  medt->mode_flags = mode_flags;
  medt->error_context = context;
  if (result < 0) return nullptr;
  formengine::MedtEntry* entry = loader.find(medt, name);
  return entry != nullptr ? static_cast<PMACSTBL*>(entry->medium) : nullptr;
}

FORMENGINE_API PMedConst* PMedGetConst(PMACSTBL* table) { return table != nullptr ? table->constants : nullptr; }

FORMENGINE_API void* PMedGetFld(PMACSTBL* table, uint16_t mode) {
  return table != nullptr ? formengine::form_model::get_field(table, mode) : nullptr;
}

FORMENGINE_API PMedGroup* PMedGetGroup(PMACSTBL* table, uint16_t kind) {
  return table != nullptr ? formengine::form_model::get_group(table, kind) : nullptr;
}

FORMENGINE_API PMedIndex* PMedPrg2FldName(PMACSTBL* table, const char* program_name) {
  return table != nullptr ? formengine::form_model::program_to_field(table, program_name) : nullptr;
}

FORMENGINE_API int32_t PMedSchName(void** result, PMACSTBL* table, const char* name, int32_t type) {
  return table != nullptr ? formengine::form_model::search_name(result, table, name, type) : -1;
}
