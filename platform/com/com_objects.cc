#include "platform/com/com_objects.h"

#include <uuid/uuid.h>

namespace platform::com {

bool same_guid(const Guid& a, const Guid& b) { return uuid_compare(a.bytes, b.bytes) == 0; }

// {00000000-0000-0000-C000-000000000046} and {00020400-0000-0000-C000-000000000046}.
const Guid kUnknownId = {{0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const Guid kDispatchId = {{0, 0x04, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const Guid kNullId = {};

Result Dispatch::ids_of_names(const Guid&, const char16_t* const*, uint32_t, uint32_t, int32_t*) {
  return kUnknownName;
}

Result Dispatch::invoke(int32_t, const Guid&, uint32_t, uint16_t, DispatchParameters*, Variant*, ExceptionInfo*,
                        uint32_t*) {
  return kMemberNotFound;
}

Result TypeInfo::ids_of_names(const char16_t* const*, uint32_t, int32_t*) { return kUnknownName; }
Result TypeInfo::names(int32_t, char16_t**, uint32_t, uint32_t*) { return kElementNotFound; }
Result TypeInfo::documentation(int32_t, char16_t**) { return kElementNotFound; }
Result TypeLib::type_info_of_guid(const Guid&, TypeInfo**) { return kElementNotFound; }

}  // namespace platform::com
