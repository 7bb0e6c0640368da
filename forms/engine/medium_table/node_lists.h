// Linking the medium table's nodes into its free and in-use lists.
#pragma once

#include "forms/engine/medium_table/medium_table.h"

namespace formengine {

// Takes `entry` out of the list from `head` to `tail`, its links cleared.
inline void unlink_from(MedtEntry*& head, MedtEntry*& tail, MedtEntry* entry) {
  (entry->previous != nullptr ? entry->previous->next : head) = entry->next;
  (entry->next != nullptr ? entry->next->previous : tail) = entry->previous;
  entry->previous = entry->next = nullptr;
}

// Adds `entry` at the end of the list from `head` to `tail`.
inline void append_to(MedtEntry*& head, MedtEntry*& tail, MedtEntry* entry) {
  entry->previous = tail;
  entry->next = nullptr;
  (tail != nullptr ? tail->next : head) = entry;
  tail = entry;
}

// Adds `entry` at the front of the list from `head` to `tail`.
inline void push_front(MedtEntry*& head, MedtEntry*& tail, MedtEntry* entry) {
  entry->previous = nullptr;
  entry->next = head;
  (head != nullptr ? head->previous : tail) = entry;
  head = entry;
}

}  // namespace formengine
