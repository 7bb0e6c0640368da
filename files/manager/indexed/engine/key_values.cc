// Key values: the current key, keys built from records and compared with
// the pad and collating rules, and the key descriptions of START and READ.
#include <algorithm>
#include <cstring>

#include "files/manager/byte_order.h"
#include "files/manager/indexed/engine/indexed_engine.h"

namespace filekeeper::indexed {
namespace {

CurrentKey the_current_key;

// A key's bytes through the file's collating weights, if it has any.
inline void weigh(std::vector<uint8_t>& key, const uint8_t* weights) {
  if (weights == nullptr) return;
  for (uint8_t& byte : key) byte = weights[byte];
}

// The current key's bytes in `record` when the key is one unswapped field
// inside the record (the common case), before any collating weights; empty
// otherwise.
std::span<const uint8_t> one_field_key(std::span<const uint8_t> record) {
  const KeyDefinition& definition = *the_current_key.key;
  if (definition.segments.size() != 1) return {};
  const KeySegment& segment = definition.segments.front();
  if (segment.swap || segment.length < definition.length || segment.offset + definition.length > record.size()) {
    return {};
  }
  return record.subspan(segment.offset, definition.length);
}

// Copies the segments of the current key out of `record`, mapping each byte
// through `map` (bytes are copied as they are when `kCopy`); the swap
// follows the mapping. False when `map` refuses a byte.
template <bool kCopy = false, typename Map>
bool gather(std::span<const uint8_t> record, std::vector<uint8_t>& key, Map&& map) {
  const KeyDefinition& definition = *the_current_key.key;
  const uint8_t* weights = file_state().weights;
  if constexpr (kCopy) {
    // Every byte of a key of one field is copied, so it is not padded first.
    if (std::span<const uint8_t> field = one_field_key(record); !field.empty()) {
      copy_short(key, field);
      weigh(key, weights);
      return true;
    }
  }
  key.assign(definition.length, file_state().header.pad_char);
  uint32_t filled = 0;
  for (const KeySegment& segment : definition.segments) {
    uint32_t count = std::min<uint32_t>(segment.length, definition.length - filled);
    // A record too short for its key keeps pad bytes where it ends.
    uint32_t inside = segment.offset >= record.size()
                          ? 0
                          : std::min<uint32_t>(count, static_cast<uint32_t>(record.size()) - segment.offset);
    if constexpr (kCopy) {
      std::copy_n(record.data() + segment.offset, inside, key.data() + filled);
    } else {
      for (uint32_t i = 0; i < inside; ++i) {
        if (!map(record[segment.offset + i], key[filled + i])) return false;
      }
    }
    if (segment.swap) {
      for (uint32_t i = 0; i + 1 < count; i += 2) std::swap(key[filled + i], key[filled + i + 1]);
    }
    filled += count;
  }
  weigh(key, weights);
  return true;
}

}  // namespace

CurrentKey& current_key() { return the_current_key; }

vxkf::KeyDescriptorEntry& key_descriptor() {
  return file_state().descriptors[the_current_key.key->descriptor];
}

bool select_key(uint32_t k) {
  IndexedFileState& state = file_state();
  if (k >= state.keys.size()) return false;
  CurrentKey& current = the_current_key;
  current.number = k;
  current.key = &state.keys[k];
  current.layout.key_length = static_cast<uint8_t>(current.key->length);
  current.layout.duplicates = current.key->duplicates;
  current.layout.front_compressed = state.header.key_compression == 2;
  current.layout.pad_char = state.header.pad_char;
  current.path.clear();
  return true;
}

size_t put_search_value(std::span<const uint8_t> key, uint32_t serial, bool with_serial, uint8_t* out) {
  copy_short(out, key.data(), key.size());
  if (!with_serial || !the_current_key.key->duplicates) return key.size();
  put_be32(out + key.size(), serial);
  return key.size() + 4;
}

void extract_key(std::span<const uint8_t> record, std::vector<uint8_t>& key) {
  gather<true>(record, key, [](uint8_t in, uint8_t& out) {
    out = in;
    return true;
  });
}

bool same_key_value(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  // A key of one field without weights is compared where the records hold
  // it: the weights may give two bytes one weight.
  std::span<const uint8_t> in_a = one_field_key(a);
  std::span<const uint8_t> in_b = one_field_key(b);
  if (!in_a.empty() && !in_b.empty() && file_state().weights == nullptr) {
    return compare_bytes(in_a.data(), in_b.data(), static_cast<uint32_t>(in_a.size())) == 0;
  }
  static std::vector<uint8_t> key_a, key_b;
  extract_key(a, key_a);
  extract_key(b, key_b);
  return key_a == key_b;
}

FmResultCode extract_key_native(std::span<const uint8_t> record, std::vector<uint8_t>& key) {
  const IndexedOpenState& open = open_state();
  if (open.forward == nullptr && open.highest_code == 0xFF) {
    extract_key(record, key);  // every byte stands for itself and is allowed
    return kFmOk;
  }
  bool ok = gather(record, key, [&](uint8_t in, uint8_t& out) {
    out = open.forward != nullptr ? open.forward[in] : in;
    return out <= open.highest_code;
  });
  return ok ? kFmOk : kByteOutsideCodeSet;
}

uint8_t compare_record_key(std::span<const uint8_t> record, std::span<const uint8_t> value, bool translate) {
  const uint8_t* forward = translate ? open_state().forward : nullptr;
  // Storage kept from call to call: every READ of a shared file checks its
  // record against its entry.
  static std::vector<uint8_t> key;
  auto order_code = [](int order) {
    if (order == 0) return kValueEqual;
    return order < 0 ? kValueAbove : kValueBelow;
  };
  if (forward == nullptr) {
    // A key of one field is compared where the record holds it.
    std::span<const uint8_t> field = one_field_key(record);
    if (!field.empty() && file_state().weights == nullptr) {
      auto n = static_cast<uint32_t>(std::min(field.size(), value.size()));
      return order_code(compare_bytes(field.data(), value.data(), n));
    }
    extract_key(record, key);
  } else {
    gather(record, key, [forward](uint8_t in, uint8_t& out) {
      out = forward[in];
      return true;
    });
  }
  auto n = static_cast<uint32_t>(std::min(key.size(), value.size()));
  return order_code(compare_bytes(key.data(), value.data(), n));
}

std::optional<KeyDescription> parse_key_description(std::span<const uint8_t> parameter, uint32_t limit) {
  if (parameter.size() <= 3 || (parameter.size() - 1) % 3 != 0) return std::nullopt;
  uint32_t number = parameter[0];
  IndexedFileState& state = file_state();
  if (number >= state.keys.size()) return std::nullopt;
  const KeyDefinition& key = state.keys[number];
  uint32_t triples = static_cast<uint32_t>(parameter.size() - 1) / 3;
  if (triples > key.segments.size()) return std::nullopt;
  KeyDescription description{number, 0};
  for (uint32_t i = 0; i < triples; ++i) {
    const uint8_t* triple = parameter.data() + 1 + 3 * i;
    uint32_t offset = triple[0] | uint32_t{triple[1]} << 8;
    uint32_t length = triple[2];
    const KeySegment& segment = key.segments[i];
    if (offset != segment.offset) return std::nullopt;
    bool last = i + 1 == triples;
    if (last ? (length == 0 || length > segment.length) : length != segment.length) return std::nullopt;
    if (segment.offset + segment.length > limit) return std::nullopt;
    description.length += length;
  }
  return description;
}

uint8_t compare_key_bytes(std::span<const uint8_t> key, std::span<const uint8_t> value, bool& serial_decides) {
  const vxkf::IndexLayout& layout = the_current_key.layout;
  uint32_t key_length = layout.key_length;
  serial_decides = false;
  uint32_t compared = std::min<uint32_t>(key_length, static_cast<uint32_t>(value.size()));
  uint32_t direct = std::min<uint32_t>(compared, static_cast<uint32_t>(key.size()));
  // Bytes past a short key compare as pad bytes.
  if (int order = compare_bytes(value.data(), key.data(), direct); order != 0) {
    return order < 0 ? kValueBelow : kValueAbove;
  }
  for (uint32_t i = direct; i < compared; ++i) {
    if (value[i] != layout.pad_char) return value[i] < layout.pad_char ? kValueBelow : kValueAbove;
  }
  serial_decides = value.size() >= key_length + 4 && layout.duplicates;
  return kValueEqual;
}

uint8_t compare_serial(uint32_t serial, std::span<const uint8_t> value) {
  uint32_t key_length = the_current_key.layout.key_length;
  uint32_t searched = get_be32(value.data() + key_length);
  if (searched == serial) return kValueEqual;
  return searched < serial ? kValueBelow : kValueAbove;
}

uint8_t compare_key(std::span<const uint8_t> key, uint32_t serial, std::span<const uint8_t> value) {
  bool serial_decides = false;
  uint8_t result = compare_key_bytes(key, value, serial_decides);
  return serial_decides ? compare_serial(serial, value) : result;
}

uint8_t compare_entry(const IndexEntry& entry, std::span<const uint8_t> value) {
  return compare_key(entry.key, entry.serial, value);
}

}  // namespace filekeeper::indexed
