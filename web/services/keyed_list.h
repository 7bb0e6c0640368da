// WBSUB_KEYED_LIST: the ordered list of (key, value) entries behind every
// per-request table (parameters, cookies, headers, conversion data). Keys
// may repeat; entries stay in insertion order; keys and values are stored
// with one zero byte after them. The list, its entries, keys and values
// live on four private heaps without serialisation (one request, one
// thread), which destroy releases whole. Lookups are linear: the lists stay
// small.
#pragma once

#include <cstdint>

#include "web/websub.h"

struct WBSUB_KEYED_ENTRY {
  char* key;
  int32_t key_length;
  char* value;
  int32_t value_length;
  WBSUB_KEYED_ENTRY* previous;
  WBSUB_KEYED_ENTRY* next;
};

struct WBSUB_KEYED_LIST {
  WBSUB_KEYED_ENTRY* first;
  WBSUB_KEYED_ENTRY* last;
  platform::os::Heap* key_heap;
  platform::os::Heap* value_heap;
  platform::os::Heap* entry_heap;
  WBSUB_KEYED_ENTRY* cursor;
  platform::os::Heap* own_heap;  // holds this record
};

// A copy of a text on a holder's string heap.
struct WBSUB_STRING_RECORD {
  char* address;
  int32_t length;
};

namespace websub {

inline constexpr int32_t kKeyedListLimit = 8192;  // keys and values are shorter

WBSUB_KEYED_LIST* keyed_list_create();
// 0, or 72 for a null list.
int32_t keyed_list_destroy(WBSUB_KEYED_LIST* list);
// 0; 1560 key of 8,192 bytes or more, 1568 value of 8,192 bytes or more,
// 528 no memory, 72 no list.
int32_t keyed_list_append(WBSUB_KEYED_LIST* list, const void* key, int32_t key_length, const void* value,
                          int32_t value_length);
// As append, without the limit on the value (uploaded data).
int32_t keyed_list_append_unbounded(WBSUB_KEYED_LIST* list, const void* key, int32_t key_length, const void* value,
                                    int32_t value_length);
// The n-th entry (n from 1) whose key (or value) has this length and these
// bytes, or null.
WBSUB_KEYED_ENTRY* keyed_list_find_key(WBSUB_KEYED_LIST* list, const void* key, int32_t key_length, int32_t n);
WBSUB_KEYED_ENTRY* keyed_list_find_value(WBSUB_KEYED_LIST* list, const void* value, int32_t value_length, int32_t n);
// 0 deleted, 1 not found.
int32_t keyed_list_delete_key(WBSUB_KEYED_LIST* list, const void* key, int32_t key_length, int32_t n);
WBSUB_KEYED_ENTRY* keyed_list_first(WBSUB_KEYED_LIST* list);
WBSUB_KEYED_ENTRY* keyed_list_next(WBSUB_KEYED_LIST* list);
// 1 entries, 0 empty, 72 no list.
int32_t keyed_list_has_entries(const WBSUB_KEYED_LIST* list);
// Copies `text` onto the heap `*holder` (made on first use): 0, 1568 for
// 8,192 bytes or more, 520 when the heap cannot be made, 528 no memory.
int32_t string_record(platform::os::Heap** holder, const void* text, int32_t length, WBSUB_STRING_RECORD* record);

// Destroys the request's lists and string heaps and clears them.
void release_request_lists(WBSUB_INTERNAL_AREA* area);

}  // namespace websub
