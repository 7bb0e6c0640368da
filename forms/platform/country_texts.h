// The country information of a context, from charwidths' country record.
#pragma once

#include "forms/platform/printplatform.h"

namespace printplatform {

// Call under the API lock.
void fill_country_texts(ZqCountryInfo& country);

}  // namespace printplatform
