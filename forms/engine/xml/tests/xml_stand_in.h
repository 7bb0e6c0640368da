// The XML library's stand-in (outside/xmllib) held by a test: its record
// of calls and its script of failing statuses.
#pragma once

#include "outside/stand_in_library.h"

namespace engine_testing {

class XmlStandIn : public outside::StandInLibrary {
 public:
  XmlStandIn() : StandInLibrary("xmloutput", "XmlLib") {}
};

}  // namespace engine_testing
