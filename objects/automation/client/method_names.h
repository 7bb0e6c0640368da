// The method name of an INVOKE on an OLE class, prepared as the classes
// compare it: at most 255 bytes (254 for a national name), trailing spaces
// removed when it comes from a data item, a national name of a Unicode
// program in UTF-8, every other name as it stands.
#pragma once

#include <string>

#include "objects/automation/client/ole_call.h"

namespace automation {

std::string prepared_name(const METHOD_DESCRIPTOR& method, const TextMode& mode);

}  // namespace automation
