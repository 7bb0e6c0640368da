// The entries through which other programs read a loaded form.
#pragma once

#include "forms/engine/media/medium_model.h"
#include "forms/engine/medium/medium_table.h"
#include "forms/engine/session/session_entries.h"

// The access table of the named form, found in the session's form list or
// loaded now; null on failure, the list's error pair telling why.
FORMENGINE_API formengine::media::PMACSTBL* PMedChange(Medt* medt, const char* name);
// The form's constants.
FORMENGINE_API formengine::media::PMedConst* PMedGetConst(formengine::media::PMACSTBL* table);
