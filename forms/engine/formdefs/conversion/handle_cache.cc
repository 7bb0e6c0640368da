// The handles of the iconv binding: opened on first use per conversion
// type, reset and reused afterwards, each with its settings block; the work
// buffers the conversion step converts through; and the release of all of
// it.
#include <cstring>

#include "forms/engine/byte_order.h"
#include "forms/engine/formdefs/conversion/conversion_types.h"
#include "forms/engine/formdefs/conversion/library_entries.h"
#include "forms/engine/formdefs/conversion/text_writer.h"
#include "forms/engine/formdefs/formdefs.h"

using namespace formdefs;

namespace {

// The substitution fields and the control-sequence mode of a handle's block.
void write_settings(uint8_t* block, int32_t type, const char* single_substitute, const char* double_substitute) {
  if (single_substitute != nullptr) {
    block[kSingleSubstitute] = static_cast<uint8_t>(single_substitute[0]);
    block[kSubstituteKind] = 2;
    formengine::write_le32(block + kSubstitutePolicy, 5);
  } else {
    formengine::write_le32(block + kSubstitutePolicy, 0);
  }
  if (double_substitute != nullptr) {
    const uint8_t first = static_cast<uint8_t>(double_substitute[0]);
    const uint8_t second = first == 0 ? 0 : static_cast<uint8_t>(double_substitute[1]);
    // The UCS-2 little-endian types take the pair in the other order.
    block[kDoubleSubstitute] = is_swapped(type) ? second : first;
    block[kDoubleSubstitute + 1] = is_swapped(type) ? first : second;
  }
  formengine::write_le32(block + kControlMode, kControlRefused);
}

int32_t apply_settings(MiconvContext* context, void* handle, const uint8_t* block) {
  if (ext_entry(context)(handle, block) != -1) return 0;
  return error_entry(context)(handle) == kErrorNoMemory ? kOutOfMemory : kLibraryUnusable;
}

void close_handle(MiconvContext* context, int32_t type) {
  if (context->handles[type] != nullptr) close_entry(context)(context->handles[type]);
  context->handles[type] = nullptr;
}

// Makes both work buffers at least the requested sizes.
int32_t prepare_buffers(MiconvContext* context, uint32_t input_size, uint32_t output_size) {
  auto replace = [](uint8_t*& buffer, uint32_t& size, uint32_t wanted) {
    if (buffer != nullptr && size >= wanted) return true;
    if (buffer != nullptr) frfree(buffer, nullptr);
    buffer = static_cast<uint8_t*>(fralloc(wanted, nullptr));
    size = buffer == nullptr ? 0 : wanted;
    return buffer != nullptr;
  };
  const bool input_ok = replace(context->input_buffer, context->input_size, input_size);
  const bool output_ok = replace(context->output_buffer, context->output_size, output_size);
  return input_ok && output_ok ? 0 : kOutOfMemory;
}

int32_t open_anew(MiconvContext* context, int32_t type, int32_t selector, const char* single_substitute,
                  const char* double_substitute) {
  if (context->settings[type] == nullptr) {
    context->settings[type] = static_cast<uint8_t*>(fralloc(kSettingsSize, nullptr));
    if (context->settings[type] == nullptr) return kOutOfMemory;
  }
  close_handle(context, type);
  uint8_t* block = context->settings[type];
  std::memset(block, 0, kSettingsSize);
  context->selectors[type] = selector;
  const TypeNames names = type_names(type, selector);
  void* handle = open_entry(context)(names.to, names.from);
  if (handle == reinterpret_cast<void*>(-1) || handle == nullptr) return kLibraryUnusable;
  context->handles[type] = handle;
  if (is_reopened(type)) return 0;
  write_settings(block, type, single_substitute, double_substitute);
  const int32_t result = apply_settings(context, handle, block);
  if (result != 0) context->selectors[type] = 0;
  return result;
}

}  // namespace

FORMDEFS_API int32_t miconv_open(void** handle, uint8_t** settings, int32_t type, int32_t selector,
                                 const char* single_substitute, const char* double_substitute,
                                 uint8_t** input_buffer, uint32_t input_size, uint8_t** output_buffer,
                                 uint32_t output_size, uint8_t method, MiconvContext* context) {
  if (context == nullptr || type < kFirstType || type > kLastType) return kLibraryUnusable;
  if (context->loaded == 0 && miconv_load(context, method) != 1) return kLibraryUnusable;
  if (prepare_buffers(context, input_size, output_size) != 0) return kOutOfMemory;
  if (input_buffer != nullptr) *input_buffer = context->input_buffer;
  if (output_buffer != nullptr) *output_buffer = context->output_buffer;
  int32_t result = 0;
  const bool open = context->handles[type] != nullptr;
  if (!open || is_reopened(type) || (names_ymk(type) && context->selectors[type] != selector)) {
    result = open_anew(context, type, selector, single_substitute, double_substitute);
  } else {
    void* reused = context->handles[type];
    iconv_entry(context)(reused, nullptr, nullptr, nullptr, nullptr);
    write_settings(context->settings[type], type, single_substitute, double_substitute);
    result = apply_settings(context, reused, context->settings[type]);
  }
  if (handle != nullptr) *handle = context->handles[type];
  if (settings != nullptr) *settings = context->settings[type];
  return result;
}

FORMDEFS_API int32_t miconv_relase(MiconvContext* context) {
  if (context == nullptr || context->keep != 0) return 0;
  for (int32_t type = 0; type < kMiconvTypes; ++type) {
    if (context->handles[type] != nullptr && context->iconv_close_entry != nullptr) close_handle(context, type);
    context->handles[type] = nullptr;
    if (context->settings[type] != nullptr) frfree(context->settings[type], nullptr);
    context->settings[type] = nullptr;
    context->selectors[type] = 0;
  }
  if (context->input_buffer != nullptr) frfree(context->input_buffer, nullptr);
  if (context->output_buffer != nullptr) frfree(context->output_buffer, nullptr);
  context->input_buffer = context->output_buffer = nullptr;
  context->input_size = context->output_size = 0;
  if (context->loaded != 0) {
    miconv_unloadlib(context);
    context->loaded = 0;
  }
  return 0;
}
