// The entries through which other programs read a loaded form.
#pragma once

#include "forms/engine/form_model/medium_model.h"
#include "forms/engine/medium_table/medium_table.h"
#include "forms/engine/session/session_entries.h"

// The access table of the named form, found in the session's form list or
// loaded now; null on failure, the list's error pair telling why.
FORMENGINE_API formengine::form_model::PMACSTBL* PMedChange(Medt* medt, const char* name);
// The form's constants.
FORMENGINE_API formengine::form_model::PMedConst* PMedGetConst(formengine::form_model::PMACSTBL* table);
// Next item of a scan: mode bit 15 starts a scan of the whole medium, its
// low bits choose fields (1), drawing items (2) or figures of the scope (3);
// null at the end.
FORMENGINE_API void* PMedGetFld(formengine::form_model::PMACSTBL* table, uint16_t mode);
// Next group of a kind, made the scope of the following scans; null when
// none is left.
FORMENGINE_API formengine::form_model::PMedGroup* PMedGetGroup(formengine::form_model::PMACSTBL* table, uint16_t kind);
// The index entry of the field filled from a program data name, or null.
FORMENGINE_API formengine::form_model::PMedIndex* PMedPrg2FldName(formengine::form_model::PMACSTBL* table,
                                                              const char* program_name);
// 0 group, 1 field, 2 drawing item found (the record in *result), -1 not
// found; search types 0 group, 1 field, 2 drawing item.
FORMENGINE_API int32_t PMedSchName(void** result, formengine::form_model::PMACSTBL* table, const char* name,
                                   int32_t type);
