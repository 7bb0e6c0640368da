#include "web/services/keyed_list.h"

#include <cstring>

#include "platform/os/memory/heap.h"
#include "web/services/private_heaps.h"
#include "web/templates/repeat_table.h"

namespace websub {
namespace {

constexpr size_t kDataHeapSize = 8192;

char* stored_copy(platform::os::Heap* heap, const void* bytes, int32_t length) {
  auto* copy = static_cast<char*>(heap->allocate(size_t(length) + 1, false));
  if (copy == nullptr) return nullptr;
  if (length > 0) std::memcpy(copy, bytes, size_t(length));
  copy[length] = '\0';
  return copy;
}

void free_entry(WBSUB_KEYED_LIST* list, WBSUB_KEYED_ENTRY* entry) {
  free_library_block(list->key_heap, entry->key);
  free_library_block(list->value_heap, entry->value);
  free_library_block(list->entry_heap, entry);
}

int32_t append(WBSUB_KEYED_LIST* list, const void* key, int32_t key_length, const void* value, int32_t value_length,
               bool value_bounded) {
  if (list == nullptr) return WBSUB_LIST_NO_LIST;
  if (key_length < 0 || key_length >= kKeyedListLimit) return WBSUB_LIST_KEY_TOO_LONG;
  if (value_length < 0 || (value_bounded && value_length >= kKeyedListLimit)) return WBSUB_LIST_VALUE_TOO_LONG;
  auto* entry = static_cast<WBSUB_KEYED_ENTRY*>(list->entry_heap->allocate(sizeof(WBSUB_KEYED_ENTRY), true));
  if (entry == nullptr) return WBSUB_LIST_NO_MEMORY;
  entry->key = stored_copy(list->key_heap, key, key_length);
  entry->value = stored_copy(list->value_heap, value, value_length);
  if (entry->key == nullptr || entry->value == nullptr) {
    free_entry(list, entry);
    return WBSUB_LIST_NO_MEMORY;
  }
  entry->key_length = key_length;
  entry->value_length = value_length;
  entry->previous = list->last;
  if (list->last) list->last->next = entry;
  else list->first = entry;
  list->last = entry;
  return 0;
}

template <typename Field>
WBSUB_KEYED_ENTRY* find(WBSUB_KEYED_LIST* list, const void* bytes, int32_t length, int32_t n, Field field) {
  if (list == nullptr || n < 1) return nullptr;
  for (WBSUB_KEYED_ENTRY* entry = list->first; entry; entry = entry->next) {
    auto [data, size] = field(entry);
    if (size == length && (length == 0 || std::memcmp(data, bytes, size_t(length)) == 0) && --n == 0) return entry;
  }
  return nullptr;
}

struct KeyOf {
  std::pair<const char*, int32_t> operator()(const WBSUB_KEYED_ENTRY* e) const { return {e->key, e->key_length}; }
};
struct ValueOf {
  std::pair<const char*, int32_t> operator()(const WBSUB_KEYED_ENTRY* e) const { return {e->value, e->value_length}; }
};

}  // namespace

WBSUB_KEYED_LIST* keyed_list_create() {
  platform::os::Heap* own = nullptr;
  auto* list = static_cast<WBSUB_KEYED_LIST*>(WBSUB_ALLOC_QUIET(&own, sizeof(WBSUB_KEYED_LIST)));
  if (list == nullptr) return nullptr;
  list->own_heap = own;
  list->key_heap = create_private_heap(kDataHeapSize);
  list->value_heap = create_private_heap(kDataHeapSize);
  list->entry_heap = create_private_heap(kDataHeapSize);
  if (!list->key_heap || !list->value_heap || !list->entry_heap) {
    keyed_list_destroy(list);
    return nullptr;
  }
  return list;
}

int32_t keyed_list_destroy(WBSUB_KEYED_LIST* list) {
  if (list == nullptr) return WBSUB_LIST_NO_LIST;
  destroy_private_heap(list->key_heap);
  destroy_private_heap(list->value_heap);
  destroy_private_heap(list->entry_heap);
  destroy_private_heap(list->own_heap);
  return 0;
}

int32_t keyed_list_append(WBSUB_KEYED_LIST* list, const void* key, int32_t key_length, const void* value,
                          int32_t value_length) {
  return append(list, key, key_length, value, value_length, true);
}

int32_t keyed_list_append_unbounded(WBSUB_KEYED_LIST* list, const void* key, int32_t key_length, const void* value,
                                    int32_t value_length) {
  return append(list, key, key_length, value, value_length, false);
}

WBSUB_KEYED_ENTRY* keyed_list_find_key(WBSUB_KEYED_LIST* list, const void* key, int32_t key_length, int32_t n) {
  return find(list, key, key_length, n, KeyOf{});
}

WBSUB_KEYED_ENTRY* keyed_list_find_value(WBSUB_KEYED_LIST* list, const void* value, int32_t value_length, int32_t n) {
  return find(list, value, value_length, n, ValueOf{});
}

int32_t keyed_list_delete_key(WBSUB_KEYED_LIST* list, const void* key, int32_t key_length, int32_t n) {
  WBSUB_KEYED_ENTRY* entry = keyed_list_find_key(list, key, key_length, n);
  if (entry == nullptr) return 1;
  if (entry->previous) entry->previous->next = entry->next;
  else list->first = entry->next;
  if (entry->next) entry->next->previous = entry->previous;
  else list->last = entry->previous;
  if (list->cursor == entry) list->cursor = nullptr;
  free_entry(list, entry);
  return 0;
}

WBSUB_KEYED_ENTRY* keyed_list_first(WBSUB_KEYED_LIST* list) {
  if (list == nullptr) return nullptr;
  list->cursor = list->first;
  return list->cursor;
}

WBSUB_KEYED_ENTRY* keyed_list_next(WBSUB_KEYED_LIST* list) {
  if (list == nullptr || list->cursor == nullptr) return nullptr;
  list->cursor = list->cursor->next;
  return list->cursor;
}

int32_t keyed_list_has_entries(const WBSUB_KEYED_LIST* list) {
  if (list == nullptr) return WBSUB_LIST_NO_LIST;
  return list->first != nullptr ? 1 : 0;
}

int32_t string_record(platform::os::Heap** holder, const void* text, int32_t length, WBSUB_STRING_RECORD* record) {
  if (length < 0 || length >= kKeyedListLimit) return WBSUB_LIST_VALUE_TOO_LONG;
  if (*holder == nullptr) {
    *holder = create_private_heap(kDataHeapSize);
    if (*holder == nullptr) return WBSUB_LIST_NO_HEAP;
  }
  char* copy = stored_copy(*holder, text, length);
  if (copy == nullptr) return WBSUB_LIST_NO_MEMORY;
  record->address = copy;
  record->length = length;
  return 0;
}

void release_request_lists(WBSUB_INTERNAL_AREA* area) {
  WBSUB_KEYED_LIST** lists[] = {&area->WBSUB_CNV_TABLE,       &area->WBSUB_PARAMETERS,
                                &area->WBSUB_RESPONSE_HEADERS, &area->WBSUB_REQUEST_COOKIES,
                                &area->WBSUB_RESPONSE_COOKIES};
  for (auto* list : lists) {
    keyed_list_destroy(*list);
    *list = nullptr;
  }
  platform::os::Heap** heaps[] = {&area->upload_directories, &area->upload_base_names, &area->upload_content_types};
  for (auto* heap : heaps) {
    destroy_private_heap(*heap);
    *heap = nullptr;
  }
  release_repeat_table(area);
  WBSUB_KEYED_LIST** uploads[] = {&area->WBSUB_UPLOAD_INFO, &area->WBSUB_UPLOAD_DATA, &area->WBSUB_GENERATED_FILES};
  for (auto* list : uploads) {
    keyed_list_destroy(*list);
    *list = nullptr;
  }
}

}  // namespace websub
