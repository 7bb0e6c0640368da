// The field editor's description of a text field item of the current form,
// with the field's bytes of the data record.
#pragma once

#include "forms/engine/editing/field_editor.h"

namespace formengine {

// The field's bytes are those of the record that the write's record
// length covers: a field that passes the record's end gets what is left.
FieldEditorInput editor_input(const Zelct* s, const form_model::PMedItem& item);
// The numbering value and the job's date and time that a write's fields print.
ValueState value_state(const Zelct* s);
// The item's initial value (the field's length of bytes) while the
// session's initial-value mode is on; empty otherwise or without one.
std::string_view initial_value_of(const Zelct* s, const form_model::PMedItemHead& head);

}  // namespace formengine
