// The names of the device routines, in the order of their enumerators.
#include "forms/engine/devices/device_routine.h"

#include <iterator>

namespace formengine {
namespace {

constexpr const char* kRoutineNames[] = {
#define FORMENGINE_ROUTINE_NAME(name) #name,
    FORMENGINE_DEVICE_ROUTINES(FORMENGINE_ROUTINE_NAME)
#undef FORMENGINE_ROUTINE_NAME
};

}  // namespace

const char* routine_name(DeviceRoutine routine) { return kRoutineNames[static_cast<size_t>(routine)]; }

}  // namespace formengine
