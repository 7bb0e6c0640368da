// A fresh access table for one case, released (as a user medium: the
// tables are the test's) at the end of its scope.
#pragma once

#include "forms/engine/form_model/definition_conversion.h"
#include "forms/engine/form_model/tests/form_builder.h"

namespace form_model_testing {

struct FreshMedium {
  formengine::form_model::PMACSTBL* table = formengine::form_model::create_access_table();
  formengine::form_model::MediumError error;
  ~FreshMedium() { formengine::form_model::release_medium(table, true); }
  int32_t convert(FormBuilder& b, const formengine::form_model::ConversionSession& s = {}) {
    return formengine::form_model::convert_definition(table, b.view(), s, &error);
  }
  // The conversion and then the positions, as a load does.
  int32_t load(FormBuilder& b, const formengine::form_model::ConversionSession& s = {}) {
    int32_t result = convert(b, s);
    return result == 0 ? formengine::form_model::convert_positions(table) : result;
  }
};

}  // namespace form_model_testing
