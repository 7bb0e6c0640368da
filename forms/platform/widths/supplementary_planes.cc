// Width bitmaps of the supplementary planes 1 to 16: a common bitmap per
// plane and a list of face bitmaps per plane, with one count of the
// distinct face names over all planes (at most 256). New bitmaps start
// with every bit set: a character nobody described is double width.
#include <cstring>

#include "forms/platform/printplatform.h"
#include "forms/platform/widths/face_names.h"
#include "forms/platform/widths/width_bitmap.h"
#include "forms/platform/widths/width_blocks.h"

using namespace printplatform;

namespace {

// Callers number the planes 1 to 16; the arrays are indexed 0 to 15, so plane 2 is index 1.
inline constexpr int kPlanes = 16;

struct PlaneBitmap {
  uint8_t bits[kWidthBitmapBytes];
};

ZqUniSuppleFace* find_face(ZqUniSuppleFace* entry, const char* face_name) {
  for (; entry != nullptr; entry = entry->next) {
    if (face_name_matches(entry->face_name, face_name)) return entry;
  }
  return nullptr;
}

// Tells a new name from one already counted, so that a face described in several planes adds to
// name_count once.
bool named_in_any_plane(const ZqUniSuppleInfo* info, const char* face_name) {
  for (ZqUniSuppleFace* head : info->plane_faces) {
    if (find_face(head, face_name) != nullptr) return true;
  }
  return false;
}

// With lookup_only a plane without a common bitmap gives null and reports no error; otherwise the
// bitmap is made on first request and the same one is returned from then on.
void* plane_common(ZqUniSuppleInfo* info, int index, bool lookup_only, uint32_t* error) {
  if (info->plane_common[index] != nullptr || lookup_only) return info->plane_common[index];
  uint32_t ignored = 0;
  auto* bitmap = take_width_block<PlaneBitmap>(info->plane_common_handles[index], &ignored);
  if (bitmap == nullptr) return width_failure(error, kUniNoMemory);
  std::memset(bitmap->bits, 0xFF, sizeof bitmap->bits);
  info->plane_common[index] = bitmap->bits;
  return bitmap->bits;
}

// Finds or adds the face's bitmap in one plane. The capacity limits names, not bitmaps: with the
// count at its limit, a face known in plane 1 can still be added to plane 2, while an unknown name
// fails even when only looked up.
void* plane_face(ZqUniSuppleInfo* info, int index, const char* face_name, bool lookup_only, uint32_t* error) {
  const bool known_name = named_in_any_plane(info, face_name);
  if (!known_name && info->name_count >= kUniFaceCapacity) return width_failure(error, kUniFacesFull);
  if (ZqUniSuppleFace* found = find_face(info->plane_faces[index], face_name)) return found->bitmap;
  if (lookup_only) return nullptr;
  MemHandle handle = nullptr;
  uint32_t ignored = 0;
  auto* added = take_width_block<ZqUniSuppleFace>(handle, &ignored);
  if (added == nullptr) return width_failure(error, kUniNoMemory);
  store_face_name(added->face_name, kept_face_name(face_name));
  std::memset(added->bitmap, 0xFF, sizeof added->bitmap);
  // Each block's handle is kept beside the pointer that leads to it: in the plane's array for the
  // head, in the predecessor's next_handle for later entries. Pointer and handle must be changed
  // together, because freeing the list relies on both.
  if (info->plane_faces[index] == nullptr) {
    info->plane_faces[index] = added;
    info->plane_face_handles[index] = handle;
  } else {
    ZqUniSuppleFace* last = info->plane_faces[index];
    while (last->next != nullptr) last = last->next;
    last->next = added;
    last->next_handle = handle;
  }
  // Counted only once the entry is linked, so a failed allocation leaves the count unchanged.
  if (!known_name) ++info->name_count;
  return added->bitmap;
}

}  // namespace

// Request 0 makes a new information block and ignores the other arguments except error; 1 gives a
// plane's common bitmap and 2 a face's bitmap. The returned bitmaps belong to the information and
// last until it is deleted.
PRINTPLATFORM_API void* ExZqUniSuppleInfoTblCtl(uint8_t request, ZqUniSuppleInfo* info, const char* face_name,
                                                int32_t plane, uint8_t lookup_only, uint32_t* error) {
  if (error != nullptr) *error = 0;
  if (request == 0) return take_self_owned_block<ZqUniSuppleInfo>(error);
  if (request > 2 || info == nullptr || plane < 1 || plane > kPlanes) return width_failure(error, kUniBadRequest);
  if (request == 1) return plane_common(info, plane - 1, lookup_only == 1, error);
  if (face_name == nullptr) return width_failure(error, kUniBadRequest);
  return plane_face(info, plane - 1, face_name, lookup_only == 1, error);
}

PRINTPLATFORM_API void ExZqUniSuppleInfoTblDel(ZqUniSuppleInfo* info) {
  if (info == nullptr) return;
  for (int index = 0; index < kPlanes; ++index) {
    free_width_list(info->plane_faces[index], info->plane_face_handles[index]);
    free_width_block(info->plane_common_handles[index]);
  }
  // Must be last: the lists and handles freed in the loop are stored inside this block.
  free_width_block(info->own_handle);
}

// Attaching another information frees the one attached before and forgets
// the plane bitmaps that pointed into it.
PRINTPLATFORM_API void ExZqUniSuppleInfoTblAdrSet(ExZqTbl* context, ZqUniSuppleInfo* info) {
  auto* attached = static_cast<ZqUniSuppleInfo*>(context->supplementary);
  // Attaching the same information again must not free it, since the context would then keep a
  // pointer to freed memory. Passing null detaches and frees the present one.
  if (attached != nullptr && attached != info) {
    ExZqUniSuppleInfoTblDel(attached);
    for (void*& bitmap : context->plane_bitmaps) bitmap = nullptr;
  }
  context->supplementary = info;
}

// Chooses the bitmap in force for each plane: the face's own, else the common one, else null.
// Pointers are stored, not copies, so later changes to a bitmap's bits show at once, but a face or
// common bitmap added later is used only after another call.
PRINTPLATFORM_API void ExZqUniSuppleCharWidthUse(ExZqTbl* context, const char* face_name, uint8_t char_mode) {
  auto* info = static_cast<ZqUniSuppleInfo*>(context->supplementary);
  // In any other character mode the planes keep the bitmaps they had.
  if (char_mode != kUniCharModeUnicode || info == nullptr) return;
  const bool no_face = face_name == nullptr || face_name[0] == '\0';
  for (int index = 0; index < kPlanes; ++index) {
    ZqUniSuppleFace* found = no_face ? nullptr : find_face(info->plane_faces[index], face_name);
    context->plane_bitmaps[index] = found != nullptr ? static_cast<void*>(found->bitmap) : info->plane_common[index];
  }
}
