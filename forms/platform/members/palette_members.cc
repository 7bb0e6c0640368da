// Palette members: logical palettes are kept with their colours, selected
// per device context and realised as nothing to map, since every device of
// the drawing layer is true colour. Locked only on the legacy platform.
#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/members/bitmap_state.h"
#include "forms/platform/members/device_context_of.h"

using namespace printplatform;
using platform::gdi::DeviceContext;

namespace {
constexpr uint16_t kPaletteVersion = 0x300;
constexpr uint32_t kGdiError = 0xFFFFFFFF;
}  // namespace

PRINTPLATFORM_API void* ExApi_CreatePalette(const LogPaletteHeader* palette, uint32_t* error) {
  return wrapped_call(legacy("ExApi_CreatePalette", FailureTest::kZero), error, [&]() -> void* {
    if (palette == nullptr || palette->version != kPaletteVersion || palette->count == 0) {
      set_call_error(kErrorInvalidParameter);
      return nullptr;
    }
    const auto* first = reinterpret_cast<const PaletteEntry*>(palette + 1);
    return create_palette(std::vector<PaletteEntry>(first, first + palette->count));
  });
}

// The palette selected before.
PRINTPLATFORM_API void* ExApi_SelectPalette(void* dc, void* palette, int32_t, uint32_t* error) {
  return wrapped_call(legacy("ExApi_SelectPalette", FailureTest::kZero), error, [&] {
    return on_dc<void*>(dc, nullptr, [&](DeviceContext& c) -> void* {
      if (!is_palette(palette)) {
        set_call_error(kErrorInvalidHandle);
        return nullptr;
      }
      return select_palette(&c, static_cast<Palette*>(palette));
    });
  });
}

// No entry needs mapping into a system palette.
PRINTPLATFORM_API uint32_t ExApi_RealizePalette(void* dc, uint32_t* error) {
  return wrapped_call(legacy("ExApi_RealizePalette", FailureTest::kMinusOne), error,
                      [&] { return on_dc<uint32_t>(dc, kGdiError, [](DeviceContext&) { return 0u; }); });
}
