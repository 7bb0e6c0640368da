// The identification printer library's stand-in (outside/imdlib) held by
// a test: its record of calls and its script.
#pragma once

#include "outside/stand_in_library.h"

namespace engine_testing {

class ImdStandIn : public outside::StandInLibrary {
 public:
  ImdStandIn() : StandInLibrary("imppdevice", "ImdLib") {}
};

}  // namespace engine_testing
