// formobjects: OLE objects of forms, drawn on a device context for the forms
// engine. The objects live in container documents of the platform's
// container service (platform/ole); linked files are rendered through the
// image library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/device_context.h"

#define FORMOBJECTS_API extern "C" __attribute__((visibility("default")))

namespace formobjects {

// The request every entry receives; the caller's memory. Field order and
// the widths of all but the pointers as the forms engine lays them out.
struct POleRequest {
  platform::gdi::DeviceContext* dc;  // required
  uint8_t reserved1[12];
  int32_t left, top, right, bottom;  // logical units of the device context
  uint8_t reserved2[8];
  uint16_t kind;                     // 1: an item of a container document; else a link to the file
  uint16_t reserved3;
  int32_t itemNumber;
  const char* fileName;              // required: the container document or the link source
  uint8_t reserved4[8];
  char* linkBuffer;                  // receives the link source name (POleGetLinkFile)
  uint16_t status;                   // written by every entry
};
static_assert(offsetof(POleRequest, kind) - offsetof(POleRequest, left) == 24);

enum Status : uint16_t {
  kStatusOk = 0,
  kStatusNoDocument = 1,  // a document cannot be created or opened
  kStatusNoLink = 2,      // the link to the file cannot be created
  kStatusNotDrawn = 3,    // nothing drawn, or no linked item with the number (or its name too long)
  kStatusMissing = 5,     // the device context or the file name is missing
};

inline constexpr uint16_t kKindContainerItem = 1;
// The forms engine's buffer for the link source name, terminator included.
inline constexpr size_t kLinkNameBuffer = 1040;

}  // namespace formobjects

FORMOBJECTS_API int32_t POleInit(formobjects::POleRequest* request);
FORMOBJECTS_API int32_t POleDraw(formobjects::POleRequest* request);
FORMOBJECTS_API int32_t POleGetLinkFile(formobjects::POleRequest* request);
FORMOBJECTS_API int32_t POleExit(formobjects::POleRequest* request);
