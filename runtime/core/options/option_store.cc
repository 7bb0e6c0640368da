// The option store's tables. Entries are single blocks of the owner's heap
// (the store's header, then the key and value bytes), so a replaced or
// deleted entry goes straight back to the heap and a released run unit takes
// all of them with it.

#include "runtime/core/options/option_store.h"
#include "runtime/core/text/space_trim.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <unordered_map>

namespace runcore {
namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool table_folds(const OPTION_STORE* store, int table) {
  return table == OPTION_TABLE_SECTION || table == OPTION_TABLE_GLOBAL ||
         (table == OPTION_TABLE_ENTRIES && store->entry_names_any_case != 0);
}

bool same_key(std::string_view stored, std::string_view wanted, bool fold) {
  if (stored.size() != wanted.size()) return false;
  if (!fold) return stored == wanted;
  for (size_t i = 0; i < stored.size(); ++i) {
    if (upper(stored[i]) != upper(wanted[i])) return false;
  }
  return true;
}

uint32_t bucket_of(std::string_view key, bool fold) { return option_hash(option_key(key, fold)) % kOptionBuckets; }

OptionEntry* new_entry(const StoreOwner& owner, std::string_view key, std::string_view value) {
  auto size = static_cast<uint32_t>(sizeof(OptionEntry) + key.size() + value.size());
  auto* entry = static_cast<OptionEntry*>(owner.allocate(size));
  entry->next = nullptr;
  entry->methods = nullptr;
  entry->key_length = static_cast<uint32_t>(key.size());
  entry->value_length = static_cast<uint32_t>(value.size());
  auto* bytes = reinterpret_cast<char*>(entry + 1);
  if (!key.empty()) std::memcpy(bytes, key.data(), key.size());
  if (!value.empty()) std::memcpy(bytes + key.size(), value.data(), value.size());
  return entry;
}

// The link that points at the entry with `key` in the chain at `link`, or
// the chain's final null link when there is none.
OptionEntry** link_of(OptionEntry** link, std::string_view key, bool fold) {
  while (*link != nullptr && !same_key((*link)->key(), key, fold)) link = &(*link)->next;
  return link;
}

// Adds or replaces the entry at `link` (from link_of); replacement keeps the
// entry's place in its chain.
int32_t insert_at(const StoreOwner& owner, OptionEntry** link, uint16_t* count, std::string_view key,
                  std::string_view value, InsertRule rule) {
  OptionEntry* old = *link;
  if (old != nullptr) {
    if (rule == InsertRule::kFirstWins) return kOptionReplaced;
    OptionEntry* entry = new_entry(owner, old->key(), value);
    entry->next = old->next;
    entry->methods = old->methods;
    *link = entry;
    owner.free(old);
    return kOptionReplaced;
  }
  *link = new_entry(owner, key, value);
  if (count != nullptr) ++*count;
  return kOptionAdded;
}

// The lookup table of a ScopedStoreIndex: per table 0-3 the first entry of
// each key (the one a chain walk finds) and the last entry of each chain.
struct IndexedTable {
  bool built = false;
  bool folded = false;  // the table's folding when it was built
  std::unordered_map<std::string, OptionEntry*> entries;
  std::array<OptionEntry*, kOptionBuckets> last{};
};
struct StoreIndex {
  std::array<IndexedTable, kOptionTables - 1> tables;  // the method table is walked
};

// The table's index, built from its chains when first wanted or when the
// table's folding changed since; null when no index is attached.
IndexedTable* index_of(const OPTION_STORE* store, int table, bool fold) {
  auto* index = static_cast<StoreIndex*>(store->index);
  if (index == nullptr || table < 0 || table >= kOptionTables - 1) return nullptr;
  IndexedTable& t = index->tables[static_cast<size_t>(table)];
  if (!t.built || t.folded != fold) {
    t.entries.clear();
    t.last.fill(nullptr);
    for (uint32_t b = 0; b < kOptionBuckets; ++b) {
      for (OptionEntry* entry = store->tables[table].buckets[b]; entry != nullptr; entry = entry->next) {
        t.entries.emplace(option_key(entry->key(), fold), entry);
        t.last[b] = entry;
      }
    }
    t.built = true;
    t.folded = fold;
  }
  return &t;
}

// The entry whose `next` is `link`, or null for a bucket's head.
OptionEntry* owner_of_link(OptionEntry** link, OptionEntry** head) {
  static_assert(offsetof(OptionEntry, next) == 0);
  return link == head ? nullptr : reinterpret_cast<OptionEntry*>(link);
}

void free_chain(const StoreOwner& owner, OptionEntry* entry) {
  while (entry != nullptr) {
    OptionEntry* next = entry->next;
    free_chain(owner, entry->methods);
    owner.free(entry);
    entry = next;
  }
}

}  // namespace

void* StoreOwner::allocate(uint32_t size) const {
  void* block = nullptr;
  if (rcb != nullptr) pcb->vector.QTR1TMEM(rcb, MEM_ALLOCATE_ZEROED, &block, size);
  else pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED, &block, size);
  return block;
}

void StoreOwner::free(void* block) const {
  if (rcb != nullptr) pcb->vector.QTR1TMEM(rcb, MEM_FREE, &block, 0);
  else pcb->vector.QTR1MEMO(pcb, MEM_FREE, &block, 0);
}

std::string option_key(std::string_view key, bool fold) {
  std::string result(without_trailing_spaces(key));
  if (fold) {
    for (char& c : result) c = upper(c);
  }
  return result;
}

uint32_t option_hash(std::string_view bytes) {
  uint32_t h = 0;
  for (char c : bytes) {
    h = (h << 4) + static_cast<unsigned char>(c);
    uint32_t g = h & 0xF0000000u;
    if (g != 0) h ^= g ^ (g >> 24);
  }
  return h;
}

OPTION_STORE* create_option_store(const StoreOwner& owner) {
  auto* store = static_cast<OPTION_STORE*>(owner.allocate(sizeof(OPTION_STORE)));
  std::memcpy(store->mark, "OPTS", 4);
  return store;
}

void release_option_store(const StoreOwner& owner, OPTION_STORE* store) {
  if (store == nullptr) return;
  for (OptionTable& table : store->tables) {
    for (OptionEntry* head : table.buckets) free_chain(owner, head);
  }
  owner.free(store);
}

int32_t set_option(const StoreOwner& owner, OPTION_STORE* store, int table, std::string_view key,
                   std::string_view value, InsertRule rule) {
  key = without_trailing_spaces(key);
  if (key.empty()) return kOptionRefused;
  bool fold = table_folds(store, table);
  uint32_t bucket = bucket_of(key, fold);
  OptionTable& t = store->tables[table];
  IndexedTable* index = index_of(store, table, fold);
  if (index == nullptr) {
    return insert_at(owner, link_of(&t.buckets[bucket], key, fold), &t.counts[bucket], key, value, rule);
  }
  std::string indexed_key = option_key(key, fold);
  auto found = index->entries.find(indexed_key);
  if (found == index->entries.end()) {
    OptionEntry* last = index->last[bucket];
    OptionEntry** tail = last != nullptr ? &last->next : &t.buckets[bucket];
    int32_t result = insert_at(owner, tail, &t.counts[bucket], key, value, rule);
    index->last[bucket] = *tail;
    index->entries.emplace(std::move(indexed_key), *tail);
    return result;
  }
  if (rule == InsertRule::kFirstWins) return kOptionReplaced;
  // A replacement is a new entry in the old one's place.
  OptionEntry** link = link_of(&t.buckets[bucket], key, fold);
  OptionEntry* old = *link;
  int32_t result = insert_at(owner, link, &t.counts[bucket], key, value, rule);
  found->second = *link;
  if (index->last[bucket] == old) index->last[bucket] = *link;
  return result;
}

const OptionEntry* find_option(const OPTION_STORE* store, int table, std::string_view key) {
  key = without_trailing_spaces(key);
  if (key.empty()) return nullptr;
  bool fold = table_folds(store, table);
  if (IndexedTable* index = index_of(store, table, fold)) {
    auto found = index->entries.find(option_key(key, fold));
    return found == index->entries.end() ? nullptr : found->second;
  }
  auto* head = const_cast<OptionEntry**>(&store->tables[table].buckets[bucket_of(key, fold)]);
  return *link_of(head, key, fold);
}

bool delete_option(const StoreOwner& owner, OPTION_STORE* store, int table, std::string_view key) {
  key = without_trailing_spaces(key);
  if (key.empty()) return false;
  bool fold = table_folds(store, table);
  uint32_t bucket = bucket_of(key, fold);
  OptionTable& t = store->tables[table];
  OptionEntry** link = link_of(&t.buckets[bucket], key, fold);
  OptionEntry* entry = *link;
  if (entry == nullptr) return false;
  if (IndexedTable* index = index_of(store, table, fold)) {
    index->entries.erase(option_key(key, fold));
    if (index->last[bucket] == entry) index->last[bucket] = owner_of_link(link, &t.buckets[bucket]);
  }
  *link = entry->next;
  --t.counts[bucket];
  entry->next = nullptr;
  free_chain(owner, entry);
  return true;
}

int32_t set_method(const StoreOwner& owner, OPTION_STORE* store, std::string_view class_name,
                   std::string_view method_name, std::string_view value) {
  class_name = without_trailing_spaces(class_name);
  method_name = without_trailing_spaces(method_name);
  if (class_name.empty() || method_name.empty()) return kOptionRefused;
  uint32_t bucket = bucket_of(class_name, false);
  OptionTable& t = store->tables[OPTION_TABLE_METHODS];
  OptionEntry** link = link_of(&t.buckets[bucket], class_name, false);
  if (*link == nullptr) insert_at(owner, link, &t.counts[bucket], class_name, {}, InsertRule::kFirstWins);
  OptionEntry* class_entry = *link;
  return insert_at(owner, link_of(&class_entry->methods, method_name, false), nullptr, method_name, value,
                   InsertRule::kFirstWins);
}

const OptionEntry* find_method(const OPTION_STORE* store, std::string_view class_name, std::string_view method_name) {
  class_name = without_trailing_spaces(class_name);
  method_name = without_trailing_spaces(method_name);
  if (class_name.empty() || method_name.empty()) return nullptr;
  auto* head = const_cast<OptionEntry**>(&store->tables[OPTION_TABLE_METHODS].buckets[bucket_of(class_name, false)]);
  const OptionEntry* class_entry = *link_of(head, class_name, false);
  if (class_entry == nullptr) return nullptr;
  auto* methods = const_cast<OptionEntry**>(&class_entry->methods);
  return *link_of(methods, method_name, false);
}

ScopedStoreIndex::ScopedStoreIndex(OPTION_STORE* store) : store_(store) {
  if (store_ != nullptr && store_->index == nullptr) store_->index = new StoreIndex;
  else store_ = nullptr;  // another scope's index serves
}

ScopedStoreIndex::~ScopedStoreIndex() {
  if (store_ == nullptr) return;
  delete static_cast<StoreIndex*>(store_->index);
  store_->index = nullptr;
}

}  // namespace runcore
