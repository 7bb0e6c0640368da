// Records read from their data blocks. The first read of a record in a data
// block maps where every slot's entry starts (a slot view kept with the
// block in the pool, as index blocks keep their views), so later reads of
// the same block go straight to their entry instead of walking the entries
// before it. The view goes with the pool's copy of the bytes: a block
// changed, dropped or read afresh is mapped again.
#include <emmintrin.h>

#include <algorithm>
#include <new>
#include <type_traits>
#include <vector>

#include "files/manager/pool/buffer_pool.h"
#include "files/manager/indexed/engine/indexed_engine.h"

namespace filekeeper::indexed {
namespace {

// The slot map of one data block, sized for the slots it maps: most blocks
// hold a few dozen records, so a view takes about a hundred bytes.
class SlotView final : public BlockAttachment {
 public:
  static SlotView* make(const vxkf::DataSlotMap& map, bool in_form) {
    uint32_t capacity = std::max<uint32_t>(kClassSlots, (map.count + kClassSlots - 1) / kClassSlots * kClassSlots);
    SlotView* view = take_spare(capacity);
    if (view == nullptr) {
      void* memory = view_memory_allocate(bytes_for(capacity));
      view = new (memory) SlotView(static_cast<uint16_t>(capacity));
    }
    view->count_ = static_cast<uint16_t>(map.count);
    view->rest_ = map.rest;
    view->in_form_ = in_form;
    std::copy_n(map.at.begin(), map.count, view->at());
    return view;
  }

  uint16_t offset(uint8_t slot) const { return slot < count_ ? at()[slot] : rest_; }

  // The entry of `slot` (at `start`, `size` bytes) removed from a block whose
  // slots ascend: every slot up to it now meets the next entry, of a higher
  // slot, or the end, and so answers absent as the slots below it did; the
  // entries behind it start `size` bytes earlier. The bytes are then in the
  // encoder's form with ascending slots, as the removal found them.
  // Eight offsets at a time (the optimized build does not vectorize the
  // loop): the offsets above `start` are all real ones, and lie below 0x8000
  // in blocks of up to 32 KiB, so they compare as signed.
  void remove(uint8_t slot, uint32_t start, uint32_t size) {
    uint16_t* offsets = at();
    if (slot < count_) offsets[slot] = vxkf::kSlotAbsent;
    uint32_t k = slot + 1u;
    if (file_state().header.block_length <= 0x8000) {
      __m128i above = _mm_set1_epi16(static_cast<int16_t>(start));
      __m128i by = _mm_set1_epi16(static_cast<int16_t>(size));
      for (; k + 8 <= count_; k += 8) {
        auto* eight = reinterpret_cast<__m128i*>(offsets + k);
        __m128i now = _mm_loadu_si128(eight);
        __m128i moved = _mm_and_si128(_mm_cmpgt_epi16(now, above), by);
        _mm_storeu_si128(eight, _mm_sub_epi16(now, moved));
      }
    }
    for (; k < count_; ++k) {
      if (offsets[k] > start) offsets[k] = static_cast<uint16_t>(offsets[k] - size);
    }
    in_form_ = true;
  }
  // An entry's bytes replaced by as many in a block found in the encoder's
  // form with ascending slots: every offset stays, and the form is known.
  void replaced() { in_form_ = true; }
  // Whether the block's bytes are known to be in the encoder's form with
  // ascending slots: the mapping for a change, a removal or a replacement
  // found them so, and only those kept the map.
  bool in_form() const { return in_form_; }

  // Views the pool lets go of are kept, a bounded number of each size, for
  // the next blocks mapped.
  void discard() override {
    Spares& spares = spare_views();
    uint32_t size_class = capacity_ / kClassSlots - 1;
    if (spares.count[size_class] < kSparesPerClass) {
      spares.views[size_class][spares.count[size_class]++] = this;
      return;
    }
    uint32_t capacity = capacity_;
    this->~SlotView();
    view_memory_free(this, bytes_for(capacity));
  }

 private:
  static constexpr uint32_t kClassSlots = 32;
  static constexpr uint32_t kClasses = 256 / kClassSlots;
  static constexpr uint32_t kSparesPerClass = 64;

  // Plain arrays without a destructor: the pool may let go of views while
  // the library is unloaded, in no fixed order with the destructors of
  // static objects. Views kept here stay reachable to the end.
  struct Spares {
    SlotView* views[kClasses][kSparesPerClass];
    uint32_t count[kClasses];
  };
  static_assert(std::is_trivially_destructible_v<Spares>);

  explicit SlotView(uint16_t capacity) : BlockAttachment(AttachmentKind::kDataSlots), capacity_(capacity) {}
  // In the views' large pages, as index views are.
  static size_t bytes_for(uint32_t capacity) { return sizeof(SlotView) + capacity * sizeof(uint16_t); }

  static Spares& spare_views() {
    static Spares spares{};
    return spares;
  }
  static SlotView* take_spare(uint32_t capacity) {
    Spares& spares = spare_views();
    uint32_t size_class = capacity / kClassSlots - 1;
    if (spares.count[size_class] == 0) return nullptr;
    return spares.views[size_class][--spares.count[size_class]];
  }

  uint16_t* at() { return reinterpret_cast<uint16_t*>(this + 1); }
  const uint16_t* at() const { return reinterpret_cast<const uint16_t*>(this + 1); }

  uint16_t capacity_;
  uint16_t count_ = 0;
  uint16_t rest_ = vxkf::kSlotAbsent;
  bool in_form_ = false;
};
static_assert(sizeof(SlotView) % alignof(uint16_t) == 0);

// A block's attachment as its slot map, or null when it is none.
template <typename Attachment>
auto* slot_view(Attachment* attached) {
  using View = std::conditional_t<std::is_const_v<Attachment>, const SlotView, SlotView>;
  return attached != nullptr && attached->kind == AttachmentKind::kDataSlots ? static_cast<View*>(attached) : nullptr;
}

// The offset of `slot`'s entry in a data block in use, mapping the block
// first when it has no view yet; kSlotAbsent when the block is no data
// block or has no such slot. A block with a view was a data block when it
// was mapped and its bytes have not changed since, so its first bytes need
// not be read again. With `kLearnForm` (a change's record) a block mapped
// here also learns whether it is in the encoder's form, in the same walk.
template <bool kLearnForm>
FmResultCode slot_offset(const uint8_t* data, std::span<const uint8_t> bytes, uint8_t slot, uint16_t& offset) {
  offset = vxkf::kSlotAbsent;
  const SlotView* view = slot_view(block_attachment(data));
  if (view == nullptr) {
    uint8_t type = vxkf::block_type(bytes);
    if (type != vxkf::kDataBlockType && type != vxkf::kDataBlockOnChain) return kFmOk;
    static vxkf::DataSlotMap map;
    bool in_form = false;
    FmResultCode code = kLearnForm ? vxkf::map_data_slots_and_form(bytes, file_state().duplicate_keys, map, in_form)
                                   : vxkf::map_data_slots(bytes, file_state().duplicate_keys, map);
    if (code != kFmOk) return code;
    SlotView* fresh = SlotView::make(map, in_form);
    attach_to_block(data, fresh);
    view = fresh;
  }
  offset = view->offset(slot);
  return offset == vxkf::kSlotDamaged ? vxkf::kDataEntryPastEnd : kFmOk;
}

// The last read-ahead hint for a record: its entry's bytes, when its block
// is cached and already mapped.
void prefetch_record(uint32_t block, uint8_t slot) {
  const uint8_t* data = nullptr;
  const BlockAttachment* attached = nullptr;
  if (!peek_cached_block(block, data, attached)) return;
  const SlotView* view = slot_view(attached);
  if (view == nullptr) return;
  uint16_t offset = view->offset(slot);
  if (offset == vxkf::kSlotAbsent || offset == vxkf::kSlotDamaged) return;
  const IndexedFileState& state = file_state();
  uint32_t largest = vxkf::largest_data_entry(state.duplicate_keys, state.header.max_record);
  prefetch_range(data + offset, std::min<uint32_t>(largest, state.header.block_length - offset));
}

// Finds a record's entry in its data block and hands its stored bytes to
// `use` while the block is in use; the entry's serials go to `serials`.
// `data` is the address's block in use; it is given back.
template <bool kLearnForm = false, typename Use>
FmResultCode use_stored_entry(uint8_t* data, RecordAddress address, std::vector<uint32_t>& serials, const Use& use) {
  std::span<const uint8_t> bytes(data, file_state().header.block_length);
  uint16_t offset = vxkf::kSlotAbsent;
  FmResultCode code = slot_offset<kLearnForm>(data, bytes, address.slot, offset);
  if (code == kFmOk && offset == vxkf::kSlotAbsent) code = record_not_in_block();
  if (code == kFmOk) {
    std::span<const uint8_t> stored;
    vxkf::data_entry_at(bytes, file_state().duplicate_keys, offset, serials, stored);
    code = use(stored);
  }
  give_back(data);
  return code;
}

template <typename Use>
FmResultCode with_stored_entry(RecordAddress address, std::vector<uint32_t>& serials, const Use& use) {
  uint8_t* data = nullptr;
  if (FmResultCode code = read_block(address.block, data); code != kFmOk) return code;
  return use_stored_entry(data, address, serials, use);
}

}  // namespace

uint16_t entry_in_known_form(const uint8_t* data, uint8_t slot) {
  const SlotView* view = slot_view(block_attachment(data));
  return view != nullptr && view->in_form() ? view->offset(slot) : vxkf::kSlotAbsent;
}

BlockAttachment* slots_after_removal(const uint8_t* data, uint8_t slot, uint32_t start, uint32_t size) {
  if (slot_view(block_attachment(data)) == nullptr) return nullptr;
  SlotView* view = slot_view(take_attachment(data));
  view->remove(slot, start, size);
  return view;
}

BlockAttachment* slots_after_replacement(const uint8_t* data) {
  if (slot_view(block_attachment(data)) == nullptr) return nullptr;
  SlotView* view = slot_view(take_attachment(data));
  view->replaced();
  return view;
}

FmResultCode record_not_in_block() { return file_state().lock_free_read ? kRecordMoved : kRecordNotInBlock; }

FmResultCode deliver_stored(std::span<const uint8_t> stored, std::span<uint8_t> area, uint32_t& length) {
  const vxkf::IndexedFileHeader& header = file_state().header;
  if (header.record_compression == 2) return vxkf::expand_record(stored, header.space_char, header.zero_digit, area, length);
  length = static_cast<uint32_t>(std::min(stored.size(), area.size()));
  std::copy_n(stored.begin(), length, area.begin());
  return stored.size() > area.size() ? vxkf::kRecordCut : kFmOk;
}

void prefetch_records(const IndexBlock& leaf, uint32_t position, bool backwards) {
  // How far ahead of the record being read each stage works: a stage's
  // lines have arrived by the time the next stage reads them, and what is
  // fetched for the next records still fits the processor's first level
  // cache and address translation buffer (longer distances measured
  // slower). The hints go out for four records at once, every fourth
  // record: a hint that meets a page missing from the translation buffer
  // holds the processor until the page walk ends, and the walks of hints
  // given close together overlap, where one record's hints per READ wait
  // for their walks one READ after the other.
  static constexpr uint32_t kAhead[] = {16, 12, 8, 4};
  static constexpr uint32_t kBatch = 4;
  static_assert(kAhead[3] >= kBatch, "the hints of a batch stay ahead of the records it reads");
  if (position % kBatch != 0) return;
  const ViewRecordHints in_view;
  const vxkf::IndexView* next_leaf = nullptr;
  bool next_looked = false;
  uint32_t count = static_cast<uint32_t>(leaf.entries.size());
  for (int stage = 0; stage < 4; ++stage) {
    for (uint32_t ahead = kAhead[stage]; ahead < kAhead[stage] + kBatch; ++ahead) {
      uint32_t block = 0;
      uint8_t slot = 0;
      if (backwards) {
        if (position < ahead || position - ahead >= count) continue;
        const IndexEntry& entry = leaf.entries[position - ahead];
        block = entry.block;
        slot = entry.slot;
      } else if (uint32_t at = position + ahead; at < count) {
        block = leaf.entries[at].block;
        slot = leaf.entries[at].slot;
      } else {
        // Near the end of the leaf the hints go on into the next one, when
        // its view is at hand.
        if (!next_looked) {
          next_looked = true;
          if (leaf.next != 0) next_leaf = peek_index_view(leaf.next);
        }
        if (next_leaf == nullptr || at - count >= next_leaf->count) continue;
        block = next_leaf->blocks[at - count];
        slot = next_leaf->slots[at - count];
      }
      if (in_view.give(block, slot, stage)) continue;
      if (stage < 3) prefetch_block(block, stage);
      else prefetch_record(block, slot);
    }
  }
}

FmResultCode locate_record(RecordAddress address, vxkf::DataEntry& entry) {
  return with_stored_entry(address, entry.serials, [&](std::span<const uint8_t> stored) {
    entry.slot = address.slot;
    entry.stored.assign(stored.begin(), stored.end());
    return kFmOk;
  });
}

FmResultCode read_record_bytes(const vxkf::DataEntry& entry, std::span<uint8_t> area, uint32_t& length) {
  return deliver_stored(entry.stored, area, length);
}

FmResultCode read_stored_entry(uint8_t* data, RecordAddress address, std::span<uint8_t> area, uint32_t& length,
                               std::vector<uint32_t>& serials) {
  return use_stored_entry(data, address, serials, [&](std::span<const uint8_t> stored) {
    return deliver_stored(stored, area, length);
  });
}

FmResultCode read_entry_to_change(uint8_t* data, RecordAddress address, std::span<uint8_t> area, uint32_t& length,
                                  std::vector<uint32_t>& serials) {
  return use_stored_entry<true>(data, address, serials, [&](std::span<const uint8_t> stored) {
    return deliver_stored(stored, area, length);
  });
}

FmResultCode read_record_at(RecordAddress address, std::span<uint8_t> area, uint32_t& length,
                            std::vector<uint32_t>& serials) {
  FmResultCode code = kFmOk;
  if (read_record_in_view(address, area, length, serials, code)) return code;
  uint8_t* data = nullptr;
  if (code = read_block(address.block, data); code != kFmOk) return code;
  return read_stored_entry(data, address, area, length, serials);
}

}  // namespace filekeeper::indexed
