// The request the fuzz target's binding serves: server variables by name
// and the body bytes, set before each WBSUB_INIT.
#pragma once

#include <map>
#include <string>

namespace websub {

struct ScriptedRequest {
  std::map<std::string, std::string> variables;
  std::string body;
};

ScriptedRequest& scripted_request();

}  // namespace websub
