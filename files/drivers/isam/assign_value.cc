// The file name of an ASSIGN value (the loaded access methods' shared
// parsing).

#include "files/drivers/isam/isam_access.h"
#include "files/drivers/methods/assign_names.h"

namespace isamdrivers {

int32_t parse_assign_value(const char* text, int32_t length, char* name) {
  return access_methods::parse_assign_value(text, length, name);
}

}  // namespace isamdrivers
