// Metafile members on platform/gdi: recording contexts, the recordings they
// close into (kept in a file when one is named), recordings read from files
// and bytes, their headers, playback and deletion. A recording of the old
// kind (CreateMetaFile) is the same recording with a screen-sized frame.
// Locked only on the legacy platform.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/members/device_context_of.h"
#include "forms/platform/members/metric_lengths.h"
#include "platform/gdi/metafile.h"

using namespace printplatform;
using platform::gdi::DeviceCap;
using platform::gdi::DeviceContext;
using platform::gdi::Metafile;

namespace {

constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorInvalidData = 13;
constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
constexpr uint32_t kEnhancedMetafileSignature = 0x464D4520;  // " EMF"

// Recording contexts with the file each is to be kept in, and the live
// recordings: a handle that names none is refused, not followed.
struct Recordings {
  std::mutex lock;
  std::map<DeviceContext*, std::string> files;
  std::set<Metafile*> live;
};

Recordings& recordings() {
  static auto* made = new Recordings;  // outlives the static objects of other libraries
  return *made;
}

Metafile* keep(Metafile* metafile) {
  if (metafile == nullptr) return nullptr;
  std::lock_guard<std::mutex> guard(recordings().lock);
  recordings().live.insert(metafile);
  return metafile;
}

// The recording a handle names; null with error 6 otherwise.
Metafile* metafile_of(void* handle) {
  std::lock_guard<std::mutex> guard(recordings().lock);
  auto* metafile = static_cast<Metafile*>(handle);
  if (recordings().live.count(metafile) != 0) return metafile;
  set_call_error(kErrorInvalidHandle);
  return nullptr;
}

DeviceContext* start_recording(DeviceContext* reference, int32_t width, int32_t height, const char* file) {
  DeviceContext* dc = platform::gdi::create_metafile_context(reference, width, height);
  if (dc == nullptr) {
    set_call_error(kErrorInvalidParameter);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(recordings().lock);
  recordings().files[dc] = file == nullptr ? std::string() : std::string(file);
  return dc;
}

// Closes a recording context into its recording, saved to its file if it
// was given one (no recording when that fails: the caller asked for the file).
Metafile* close_recording(void* dc) {
  std::string file;
  {
    std::lock_guard<std::mutex> guard(recordings().lock);
    auto found = recordings().files.find(static_cast<DeviceContext*>(dc));
    if (found == recordings().files.end()) {
      set_call_error(kErrorInvalidHandle);
      return nullptr;
    }
    file = found->second;
    recordings().files.erase(found);
  }
  Metafile* metafile = platform::gdi::close_metafile_context(static_cast<DeviceContext*>(dc));
  if (metafile == nullptr) {
    set_call_error(kErrorInvalidHandle);
    return nullptr;
  }
  if (!file.empty() && !metafile->save(file)) {
    set_call_error_from_system();
    delete metafile;
    return nullptr;
  }
  return keep(metafile);
}

int32_t delete_recording(void* handle) {
  Metafile* metafile = metafile_of(handle);
  if (metafile == nullptr) return 0;
  {
    std::lock_guard<std::mutex> guard(recordings().lock);
    recordings().live.erase(metafile);
  }
  delete metafile;
  return 1;
}

int32_t play(void* dc, void* handle, const platform::gdi::Rect* place) {
  return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) -> int32_t {
    Metafile* metafile = metafile_of(handle);
    if (metafile == nullptr) return 0;
    const platform::gdi::Rect whole{0, 0, metafile->width(), metafile->height()};
    return metafile->play(&c, place == nullptr ? whole : *place) ? 1 : 0;
  });
}


}  // namespace

// The frame in hundredths of a millimetre (null: the reference's surface);
// a null reference is the screen.
PRINTPLATFORM_API void* ExApi_CreateEnhMetaFile(void* reference, const char* file, const platform::gdi::Rect* frame,
                                                const char*, uint32_t* error) {
  return wrapped_call(legacy("ExApi_CreateEnhMetaFile", FailureTest::kZero), error, [&]() -> void* {
    DeviceContext* screen = reference == nullptr ? DeviceContext::create_image(kScreenWidth, kScreenHeight) : nullptr;
    DeviceContext* ref = reference == nullptr ? screen : static_cast<DeviceContext*>(reference);
    int32_t width = ref->device_cap(DeviceCap::kWidthPixels);
    int32_t height = ref->device_cap(DeviceCap::kHeightPixels);
    if (frame != nullptr) {
      width = hundredths_mm_to_pixels(frame->right - frame->left, ref->device_cap(DeviceCap::kPixelsPerInchX));
      height = hundredths_mm_to_pixels(frame->bottom - frame->top, ref->device_cap(DeviceCap::kPixelsPerInchY));
    }
    DeviceContext* dc = start_recording(ref, width, height, file);
    DeviceContext::destroy(screen);
    return dc;
  });
}

PRINTPLATFORM_API void* ExApi_CreateMetaFile(const char* file, uint32_t* error) {
  return wrapped_call(legacy("ExApi_CreateMetaFile", FailureTest::kZero), error, [&]() -> void* {
    DeviceContext* screen = DeviceContext::create_image(kScreenWidth, kScreenHeight);
    DeviceContext* dc = start_recording(screen, kScreenWidth, kScreenHeight, file);
    DeviceContext::destroy(screen);
    return dc;
  });
}

PRINTPLATFORM_API void* ExApi_CloseEnhMetaFile(void* dc, uint32_t* error) {
  return wrapped_call(legacy("ExApi_CloseEnhMetaFile"), error, [&] { return close_recording(dc); });
}

PRINTPLATFORM_API void* ExApi_CloseMetaFile(void* dc, uint32_t* error) {
  return wrapped_call(legacy("ExApi_CloseMetaFile"), error, [&] { return close_recording(dc); });
}

// Error 2 for a missing file, 13 for one that is no whole recording.
PRINTPLATFORM_API void* ExApi_GetEnhMetaFile(const char* file, uint32_t* error) {
  return wrapped_call(legacy("ExApi_GetEnhMetaFile", FailureTest::kZero), error, [&]() -> void* {
    struct stat info{};
    if (file == nullptr || stat(file, &info) != 0) {
      set_call_error(kErrorFileNotFound);
      return nullptr;
    }
    Metafile* metafile = platform::gdi::load_metafile(file);
    if (metafile == nullptr) set_call_error(kErrorInvalidData);
    return keep(metafile);
  });
}

PRINTPLATFORM_API void* ExApi_SetMetaFileBitsEx(uint32_t size, const uint8_t* bytes, uint32_t* error) {
  return wrapped_call(legacy("ExApi_SetMetaFileBitsEx", FailureTest::kZero), error, [&]() -> void* {
    if (bytes == nullptr && size != 0) {
      set_call_error(kErrorInvalidParameter);
      return nullptr;
    }
    Metafile* metafile =
        platform::gdi::metafile_from_bytes(std::string_view(reinterpret_cast<const char*>(bytes), size));
    if (metafile == nullptr) set_call_error(kErrorInvalidData);
    return keep(metafile);
  });
}

// The header's size; without a buffer the size it needs, with one at most
// `size` bytes of it.
PRINTPLATFORM_API uint32_t ExApi_GetEnhMetaFileHeader(void* handle, uint32_t size, void* buffer, uint32_t* error) {
  return wrapped_call(legacy("ExApi_GetEnhMetaFileHeader", FailureTest::kZero), error, [&]() -> uint32_t {
    Metafile* metafile = metafile_of(handle);
    if (metafile == nullptr) return 0;
    if (buffer == nullptr) return sizeof(EnhancedMetaHeader);
    EnhancedMetaHeader header{};
    header.type = 1;
    header.size = sizeof header;
    // A file's own sizes can be any 32-bit values: what is derived from
    // them is worked out in 64 bits and held to the fields' range.
    const auto held = [](int64_t value) {
      return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    };
    const int64_t width = metafile->width(), height = metafile->height();
    const int64_t frame_width = metafile->frame_width(), frame_height = metafile->frame_height();
    header.bounds = {0, 0, held(width - 1), held(height - 1)};
    header.frame = {0, 0, held(frame_width - 1), held(frame_height - 1)};
    header.signature = kEnhancedMetafileSignature;
    header.version = 0x10000;
    header.bytes = static_cast<uint32_t>(metafile->file_bytes().size());
    header.device = {held(width), held(height)};
    header.millimetres = {held(frame_width / 100), held(frame_height / 100)};
    header.micrometres = {held(frame_width * 10), held(frame_height * 10)};
    const uint32_t copied = std::min<uint32_t>(size, sizeof header);
    if (copied == 0) set_call_error(kErrorInvalidParameter);
    memcpy(buffer, &header, copied);
    return copied;
  });
}

PRINTPLATFORM_API int32_t ExApi_PlayEnhMetaFile(void* dc, void* metafile, const platform::gdi::Rect* place,
                                                uint32_t* error) {
  return wrapped_call(legacy("ExApi_PlayEnhMetaFile", FailureTest::kNotTrue), error,
                      [&] { return play(dc, metafile, place); });
}

// At the recording's own size from the logical origin.
PRINTPLATFORM_API int32_t ExApi_PlayMetaFile(void* dc, void* metafile, uint32_t* error) {
  return wrapped_call(legacy("ExApi_PlayMetaFile", FailureTest::kNotTrue), error,
                      [&] { return play(dc, metafile, nullptr); });
}

PRINTPLATFORM_API int32_t ExApi_DeleteEnhMetaFile(void* metafile, uint32_t* error) {
  return wrapped_call(legacy("ExApi_DeleteEnhMetaFile", FailureTest::kNotTrue), error,
                      [&] { return delete_recording(metafile); });
}

PRINTPLATFORM_API int32_t ExApi_DeleteMetaFile(void* metafile, uint32_t* error) {
  return wrapped_call(legacy("ExApi_DeleteMetaFile", FailureTest::kNotTrue), error,
                      [&] { return delete_recording(metafile); });
}
