// Width information: the common override and one override per face, as the
// printer information library collects them from a printer information
// file. Faces form a list in creation order; each entry's handle is kept in
// the entry before it (the first one's in the information), so the list is
// freed from the front. A face entry is linked only once it is complete.
#include <cstring>

#include "forms/platform/printplatform.h"
#include "forms/platform/widths/face_names.h"
#include "forms/platform/widths/width_blocks.h"

using namespace printplatform;

namespace {

ZqUniInfo* new_information(uint32_t* error) {
  auto* info = take_self_owned_block<ZqUniInfo>(error);
  if (info != nullptr) info->capacity = kUniFaceCapacity;
  return info;
}

ZqUniOverride* common_override(ZqUniInfo* info, uint32_t* error) {
  if (info->common == nullptr) {
    uint32_t ignored = 0;
    info->common = take_width_block<ZqUniOverride>(info->common_handle, &ignored);
    if (info->common == nullptr) return width_failure(error, kUniNoMemory);
  }
  return info->common;
}

ZqUniOverride* face_override(ZqUniInfo* info, const char* face_name, uint32_t* error) {
  ZqUniFace* last = nullptr;
  ZqUniFace* entry = info->first_face;
  for (uint32_t i = 0; i < info->face_count && entry != nullptr; ++i) {
    if (face_name_matches(entry->face_name, face_name)) return &entry->override_area;
    last = entry;
    entry = entry->next;
  }
  if (info->face_count >= info->capacity) return width_failure(error, kUniFacesFull);
  MemHandle handle = nullptr;
  uint32_t ignored = 0;
  auto* added = take_width_block<ZqUniFace>(handle, &ignored);
  if (added == nullptr) return width_failure(error, kUniNoMemory);
  store_face_name(added->face_name, kept_face_name(face_name));
  if (last == nullptr) {
    info->first_face = added;
    info->first_face_handle = handle;
  } else {
    last->next = added;
    last->next_handle = handle;
  }
  ++info->face_count;
  return &added->override_area;
}

}  // namespace

PRINTPLATFORM_API void* ExZqUniInfoTblCtl(uint8_t request, ZqUniInfo* info, const char* face_name,
                                          uint32_t* error) {
  if (error != nullptr) *error = 0;
  switch (request) {
    case 0:
      return new_information(error);
    case 1:
      if (info == nullptr) return width_failure(error, kUniBadRequest);
      return common_override(info, error);
    case 2:
      if (info == nullptr || face_name == nullptr) return width_failure(error, kUniBadRequest);
      return face_override(info, face_name, error);
    default:
      return width_failure(error, kUniBadRequest);
  }
}

PRINTPLATFORM_API void ExZqUniInfoTblDel(ZqUniInfo* info) {
  if (info == nullptr) return;
  free_width_list(info->first_face, info->first_face_handle);
  free_width_block(info->common_handle);
  free_width_block(info->own_handle);
}

// Attaching another information frees the one attached before: the context
// owns what it was given.
PRINTPLATFORM_API void ExZqUniInfoTblAdrSet(ExZqTbl* context, ZqUniInfo* info) {
  auto* attached = static_cast<ZqUniInfo*>(context->override_list);
  if (attached != nullptr && attached != info) ExZqUniInfoTblDel(attached);
  context->override_list = info;
}
