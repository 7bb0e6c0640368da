// The internal members by name, for the layer's tests: they are not
// exported, and a test calls them the way the layer's own services do.
#include <cstring>

#include "forms/platform/api_members.h"

using namespace printplatform;

namespace {

struct Internal {
  const char* name;
  void* address;
};

const Internal kInternals[] = {
    {"ExApi_ExtTextOutW", reinterpret_cast<void*>(&ExApi_ExtTextOutW)},
    {"ExApi_GetCharWidthW", reinterpret_cast<void*>(&ExApi_GetCharWidthW)},
    {"ExApi_GetCharWidth32W", reinterpret_cast<void*>(&ExApi_GetCharWidth32W)},
    {"ExApi_GetDefaultPrinter", reinterpret_cast<void*>(&ExApi_GetDefaultPrinter)},
    {"ExApi_GetTextExtentExPoint", reinterpret_cast<void*>(&ExApi_GetTextExtentExPoint)},
    {"ExApi_GetTextExtentExPointW", reinterpret_cast<void*>(&ExApi_GetTextExtentExPointW)},
    {"ExApi_MultiByteToWideChar", reinterpret_cast<void*>(&ExApi_MultiByteToWideChar)},
    {"ExApi_WideCharToMultiByte", reinterpret_cast<void*>(&ExApi_WideCharToMultiByte)},
};

}  // namespace

PRINTPLATFORM_API void* ExZqProbeInternalMember(const char* name) {
  for (const Internal& internal : kInternals) {
    if (name != nullptr && strcmp(internal.name, name) == 0) return internal.address;
  }
  return nullptr;
}
