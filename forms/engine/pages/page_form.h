// What page control takes of a form when it becomes current: the page
// settings bytes of its constants, its flags and colours.
#pragma once

#include "forms/engine/form_model/medium_model.h"
#include "forms/engine/pages/page_state.h"

namespace formengine {

// Fills `form` from the constants of the current form; null: no form.
void take_page_form(PageForm& form, const form_model::PMedConst* constants);

}  // namespace formengine
