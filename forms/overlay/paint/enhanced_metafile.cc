// p_focreateenhmeta: an overlay read into a request recorded as a metafile
// by the ordinary draw pass, on a recording context framed by the overlay's
// page size; kept in memory, or also in the named file. The handle points
// at the recording context only for the pass.
#include <fstream>

#include "forms/overlay/core/big_endian.h"
#include "forms/overlay/paint/gdi_context.h"
#include "forms/overlay/plugins/plugin_api.h"
#include "platform/gdi/metafile.h"

BACKDROP_PLUGIN_API int32_t p_foprintgdi(OverlayPluginHandle* handle, OverlayReadRequest* request);

namespace backdrop::paint {
namespace {

namespace gdi = platform::gdi;

constexpr int32_t kNoMetafile = -13;
constexpr uint32_t kWidthTenths = 234, kHeightTenths = 236;   // 1/10 inch
constexpr uint32_t kWidthUnits = 243, kHeightUnits = 245;     // 1/1440 inch

// The overlay's page in hundredths of a millimetre: its 1/1440-inch size
// when both are given (half an inch added, as the overlays were laid out),
// else its 1/10-inch size.
gdi::Extent frame_of(const uint8_t* header) {
  int32_t w = be16(header + kWidthUnits), h = be16(header + kHeightUnits);
  int32_t width = 0, height = 0;
  if (w != 0 && h != 0) {
    width = (w + 720) * 100 / 1440;
    height = (h + 720) * 100 / 1440;
  } else {
    width = be16(header + kWidthTenths) * 10;
    height = be16(header + kHeightTenths) * 10;
  }
  return {width * 254 / 10, height * 254 / 10};
}

// The handle's fields the recording pass changes.
struct SavedHandle {
  explicit SavedHandle(OverlayPluginHandle& h)
      : h_(h), flags_(h.flags), dc_(h.dc), scale_x_(h.scaleX), scale_y_(h.scaleY), x_(h.originX), y_(h.originY) {}
  ~SavedHandle() {
    h_.flags = flags_;
    h_.dc = dc_;
    h_.scaleX = scale_x_;
    h_.scaleY = scale_y_;
    h_.originX = x_;
    h_.originY = y_;
  }
  SavedHandle(const SavedHandle&) = delete;
  SavedHandle& operator=(const SavedHandle&) = delete;

 private:
  OverlayPluginHandle& h_;
  uint8_t flags_;
  void* dc_;
  uint16_t scale_x_, scale_y_;
  int16_t x_, y_;
};

// A named file is there from the start of the recording, as the system's
// metafiles are: a name that cannot be written refuses the recording.
bool can_create(const char* file_name) {
  if (file_name == nullptr) return true;
  std::ofstream out(file_name, std::ios::binary | std::ios::trunc);
  return static_cast<bool>(out);
}

}  // namespace
}  // namespace backdrop::paint

using namespace backdrop::paint;

BACKDROP_PLUGIN_API void* p_focreateenhmeta(const char* file_name, int32_t* error, OverlayPluginHandle* handle,
                                            OverlayReadRequest* request) {
  if (error == nullptr) return nullptr;
  if (handle == nullptr || request == nullptr || request->dataBuffer == nullptr ||
      request->bytesRead < static_cast<int32_t>(kOverlayHeaderSize) ||
      (handle->dc == nullptr && handle->metafileWithoutDc != 1)) {
    *error = kOverlayBadArgument;
    return nullptr;
  }
  gdi::Extent frame = frame_of(request->dataBuffer);
  auto* reference = static_cast<gdi::DeviceContext*>(handle->dc);
  gdi::DeviceContext* recording =
      can_create(file_name) ? gdi::create_framed_metafile_context(reference, frame.cx, frame.cy) : nullptr;
  if (recording == nullptr) {
    *error = kNoMetafile;
    return nullptr;
  }
  int32_t result = 0;
  {
    SavedHandle saved(*handle);
    handle->dc = recording;
    handle->flags |= kOptionMetafile;
    handle->scaleX = handle->scaleY = 100;
    handle->originX = handle->originY = 0;
    result = p_foprintgdi(handle, request);
  }
  gdi::Metafile* metafile = gdi::close_metafile_context(recording);
  bool saved = metafile != nullptr && (file_name == nullptr || metafile->save(file_name));
  if (result != 0 || !saved) {
    delete metafile;
    *error = result != 0 ? result : kNoMetafile;
    return nullptr;
  }
  *error = 0;
  return metafile;
}
