#include "platform/com/com_objects.h"

#include <uuid/uuid.h>

namespace platform::com {

bool same_guid(const Guid& a, const Guid& b) { return uuid_compare(a.bytes, b.bytes) == 0; }

// {00000000-0000-0000-C000-000000000046} and {00020400-0000-0000-C000-000000000046}.
const Guid kUnknownId = {{0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const Guid kDispatchId = {{0, 0x04, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

}  // namespace platform::com
