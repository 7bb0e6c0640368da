// Reading a form from outside the session's own calls: the form is found or
// loaded as a record naming it would, but with no device check and without
// the printer-kind check of the conversion.
#include "forms/engine/medium_list/form_access.h"

using formengine::media::PMACSTBL;
using formengine::media::PMedConst;

FORMENGINE_API PMACSTBL* PMedChange(Medt* medt, const char* name) {
  if (medt == nullptr || name == nullptr) return nullptr;
  const uint32_t sia = medt->sia;
  const uint16_t flags = medt->flags;
  medt->sia = 0;
  medt->flags = static_cast<uint16_t>(flags & ~1u);
  const formengine::MediumLoader& loader = formengine::medium_loader();
  const int32_t result = loader.find_or_load(medt, name);
  medt->sia = sia;
  medt->flags = flags;
  if (result < 0) return nullptr;
  formengine::MedtEntry* entry = loader.find(medt, name);
  return entry != nullptr ? static_cast<PMACSTBL*>(entry->medium) : nullptr;
}

FORMENGINE_API PMedConst* PMedGetConst(PMACSTBL* table) { return table != nullptr ? table->constants : nullptr; }
