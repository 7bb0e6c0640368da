// A fresh access table for one case, released (as a user medium: the
// tables are the test's) at the end of its scope.
#pragma once

#include "forms/engine/form_model/definition_conversion.h"
#include "forms/engine/form_model/tests/form_builder.h"

namespace media_testing {

struct FreshMedium {
  formengine::media::PMACSTBL* table = formengine::media::create_access_table();
  formengine::media::MediumError error;
  ~FreshMedium() { formengine::media::release_medium(table, true); }
  int32_t convert(FormBuilder& b, const formengine::media::ConversionSession& s = {}) {
    return formengine::media::convert_definition(table, b.view(), s, &error);
  }
  // The conversion and then the positions, as a load does.
  int32_t load(FormBuilder& b, const formengine::media::ConversionSession& s = {}) {
    int32_t result = convert(b, s);
    return result == 0 ? formengine::media::convert_positions(table) : result;
  }
};

}  // namespace media_testing
