// Record compression against a plain byte-by-byte encoder and decoder kept
// here as the reference: the same stored bytes for every record, and the
// same result, length and area for every stored form, damaged ones included.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "files/manager/indexed/format/indexed_format.h"

namespace filekeeper::vxkf {
namespace {

using Bytes = std::vector<uint8_t>;

namespace reference {

// One kind of run and how its control byte is made: base + length - minimum. The four ranges are
// adjacent and fill 0x80 to 0xFF, which leaves 0x01 to 0x7F for literal lengths and 0x00 for no
// form at all. Changing a minimum, maximum or base here also means changing the limits and offsets
// written out in expand.
struct RunKind {
  uint8_t base;
  uint32_t minimum;
  uint32_t maximum;
  bool carries_byte;
};

constexpr RunKind kSpaces = {0x80, 2, 65, false};
constexpr RunKind kZeros = {0xC0, 2, 21, false};
constexpr RunKind kNuls = {0xD4, 2, 21, false};
// The only kind that stores its byte after the control byte, so a pair would take two bytes either
// way and the minimum is 3.
constexpr RunKind kRepeat = {0xE8, 3, 26, true};

uint32_t equal_run(const Bytes& record, size_t at) {
  uint32_t n = 1;
  while (at + n < record.size() && record[at + n] == record[at]) ++n;
  return n;
}

// The order of the tests decides when the file's characters coincide: with space and zero both 0,
// a run of NULs is coded as spaces. A byte that matches one kind but falls short of its minimum
// gets nullptr and is not tried as a later kind.
const RunKind* run_at(const Bytes& record, size_t at, uint8_t space, uint8_t zero) {
  uint32_t run = equal_run(record, at);
  uint8_t byte = record[at];
  if (byte == space) return run >= kSpaces.minimum ? &kSpaces : nullptr;
  if (byte == zero) return run >= kZeros.minimum ? &kZeros : nullptr;
  if (byte == 0) return run >= kNuls.minimum ? &kNuls : nullptr;
  return run >= kRepeat.minimum ? &kRepeat : nullptr;
}

Bytes compress(const Bytes& record, uint8_t space, uint8_t zero) {
  Bytes out;
  size_t literal_start = 0, literal_length = 0;
  // Writes the pending literal as its length and then its bytes. It must run before a run's
  // control byte is written, or the stored order would differ from the record's.
  auto flush_literal = [&] {
    if (literal_length == 0) return;
    out.push_back(static_cast<uint8_t>(literal_length));
    out.insert(out.end(), record.begin() + literal_start, record.begin() + literal_start + literal_length);
    literal_length = 0;
  };
  for (size_t at = 0; at < record.size();) {
    if (const RunKind* kind = run_at(record, at, space, zero)) {
      flush_literal();
      // A longer run is split, and what is left is judged afresh on the next pass. 67 spaces give
      // 0xBF (65) and 0x80 (2); with 66, the last space is too short for a run and joins a
      // literal.
      uint32_t run = std::min(equal_run(record, at), kind->maximum);
      out.push_back(static_cast<uint8_t>(kind->base + run - kind->minimum));
      if (kind->carries_byte) out.push_back(record[at]);
      at += run;
      continue;
    }
    if (literal_length == 0) literal_start = at;
    ++at;
    // 0x7F is the highest literal control, so 128 bytes without a run become 0x7F with 127 bytes,
    // then 0x01 with one.
    if (++literal_length == 127) flush_literal();
  }
  flush_literal();
  return out;
}

// Works through the controls in order and stops at the first failure, with length telling what was
// delivered up to then. Damage behind the point where the area fills up is therefore not reported:
// the answer is kRecordCut.
FmResultCode expand(const Bytes& stored, uint8_t space, uint8_t zero, Bytes& area, uint32_t& length) {
  length = 0;
  auto deliver = [&](uint8_t byte, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      // Full only when one more byte is needed, so a record that exactly fills the area still ends
      // in kFmOk.
      if (length == area.size()) return false;
      area[length++] = byte;
    }
    return true;
  };
  for (size_t at = 0; at < stored.size();) {
    uint8_t control = stored[at++];
    bool fits;
    if (control == 0) {
      return kBadStoredRecord;
    } else if (control <= 0x7F) {
      // Tested before anything is delivered: a literal cut short adds nothing to the area and is a
      // bad record even when the area is already full.
      if (at + control > stored.size()) return kBadStoredRecord;
      fits = true;
      for (uint32_t i = 0; i < control && fits; ++i) fits = deliver(stored[at + i], 1);
      at += control;
    } else if (control <= 0xBF) {
      // The offset is the base less the minimum: 0x80 - 0x7E gives 2 and 0xBF - 0x7E gives 65. The
      // other kinds follow the same rule.
      fits = deliver(space, control - 0x7Eu);
    } else if (control <= 0xD3) {
      fits = deliver(zero, control - 0xBEu);
    } else if (control <= 0xE7) {
      fits = deliver(0, control - 0xD2u);
    } else {
      if (at >= stored.size()) return kBadStoredRecord;
      fits = deliver(stored[at++], control - 0xE5u);
    }
    if (!fits) return kRecordCut;
  }
  return kFmOk;
}

}  // namespace reference

// Lengths around every kind's minimum and maximum, their multiples, and the
// literal limit.
constexpr uint32_t kEdgeLengths[] = {1,  2,  3,  4,  19, 20, 21, 22, 23, 25,  26,  27,  28,  29,  42,
                                     43, 52, 53, 54, 64, 65, 66, 67, 130, 131, 126, 127, 128, 129, 254};

// The later sets let space, zero and NUL coincide, where the order of the tests in run_at decides
// the control byte.
struct CharacterSet {
  uint8_t space, zero;
} const kCharacterSets[] = {
    {' ', '0'}, {0x40, 0xF0}, {' ', ' '}, {0, '0'}, {' ', 0}, {0, 0},
};

class RecordMaker {
 public:
  explicit RecordMaker(uint32_t seed) : random_(seed) {}

  uint32_t length() {
    return random_() % 2 ? kEdgeLengths[random_() % std::size(kEdgeLengths)] : random_() % 300 + 1;
  }

  // Pieces of every kind one after another: runs of the file's space and
  // zero, of NULs, of other bytes, and literals with and without chance
  // pairs.
  Bytes record(const CharacterSet& set) {
    Bytes r;
    // May be 0, which gives an empty record.
    uint32_t pieces = random_() % 12;
    if (random_() % 16 == 0) pieces = 60;
    for (uint32_t i = 0; i < pieces; ++i) {
      uint32_t n = length();
      switch (random_() % 6) {
        case 0: r.insert(r.end(), n, set.space); break;
        case 1: r.insert(r.end(), n, set.zero); break;
        case 2: r.insert(r.end(), n, 0); break;
        case 3: r.insert(r.end(), n, static_cast<uint8_t>(random_())); break;
        case 4:
          for (uint32_t k = 0; k < n; ++k) r.push_back(static_cast<uint8_t>(random_()));
          break;
        default: {
          // A small alphabet that includes the space, zero and NUL: pairs,
          // triples and single bytes of each mixed.
          const uint8_t alphabet[] = {set.space, set.zero, 0, 'A', 'B'};
          for (uint32_t k = 0; k < n; ++k) r.push_back(alphabet[random_() % std::size(alphabet)]);
        }
      }
    }
    return r;
  }

  // A stored form damaged at random: cut short, a byte changed, bytes put
  // in, or noise.
  Bytes damage(Bytes stored) {
    // The result can still be a valid form, for instance when the changed byte gets its old value,
    // so callers compare with the reference instead of expecting an error.
    switch (random_() % 4) {
      case 0:
        if (!stored.empty()) stored.resize(random_() % stored.size());
        break;
      case 1:
        if (!stored.empty()) stored[random_() % stored.size()] = static_cast<uint8_t>(random_());
        break;
      case 2:
        stored.insert(stored.begin() + random_() % (stored.size() + 1), static_cast<uint8_t>(random_()));
        break;
      default:
        stored.resize(random_() % 40);
        for (uint8_t& b : stored) b = static_cast<uint8_t>(random_());
    }
    return stored;
  }

  // Exactly the record's length, shorter, nothing, or up to 199 bytes more.
  size_t area_size(size_t record_length) {
    switch (random_() % 4) {
      case 0: return record_length;
      case 1: return record_length == 0 ? 0 : random_() % record_length;
      case 2: return 0;
      default: return record_length + random_() % 200;
    }
  }

 private:
  std::mt19937 random_;
};

void expect_same_expansion(const Bytes& stored, const CharacterSet& set, size_t area_size, const char* what) {
  Bytes expected(area_size, 0xA5), got(area_size, 0xA5);
  // Two different starting values, so a length that is never set shows up as a mismatch.
  uint32_t expected_length = 7, got_length = 9;
  FmResultCode expected_result = reference::expand(stored, set.space, set.zero, expected, expected_length);
  FmResultCode result = expand_record(stored, set.space, set.zero, got, got_length);
  // A failed ASSERT leaves only this helper; the caller's loop goes on to its next case.
  ASSERT_EQ(result, expected_result) << what;
  ASSERT_EQ(got_length, expected_length) << what;
  ASSERT_EQ(got, expected) << what << ": bytes past the delivered length stay untouched too";
}

TEST(RecordCompressionDifferentialTest, SameStoredBytesAsTheReference) {
  // The fixed seed makes each run draw the same records, so a reported round can be repeated.
  RecordMaker maker(20261219);
  Bytes reused;  // the caller's buffer, kept from record to record
  for (int round = 0; round < 5000; ++round) {
    const CharacterSet& set = kCharacterSets[round % std::size(kCharacterSets)];
    Bytes record = maker.record(set);
    Bytes expected = reference::compress(record, set.space, set.zero);
    ASSERT_EQ(compress_record(record, set.space, set.zero), expected) << "round " << round;
    compress_record(record, set.space, set.zero, reused);
    ASSERT_EQ(reused, expected) << "round " << round << " into a used buffer";
    ASSERT_LE(expected.size(), compressed_bound(static_cast<uint32_t>(record.size())));
    expect_same_expansion(expected, set, maker.area_size(record.size()), "intact");
  }
}

TEST(RecordCompressionDifferentialTest, DamagedAndCutStoredFormsAnswerAsTheReference) {
  RecordMaker maker(4127);
  for (int round = 0; round < 5000; ++round) {
    const CharacterSet& set = kCharacterSets[round % std::size(kCharacterSets)];
    Bytes record = maker.record(set);
    Bytes stored = maker.damage(reference::compress(record, set.space, set.zero));
    expect_same_expansion(stored, set, maker.area_size(record.size()), "damaged");
  }
  // Every control byte alone, with one byte after it and with too few
  // literal bytes, into areas of 0, 1, 64 and 300 bytes.
  for (int control = 0; control < 256; ++control) {
    // The third form repeats the control byte as its own data: control 5 is followed by four
    // bytes, one too few. max keeps control 0 from giving an empty form.
    for (const Bytes& stored : {Bytes{uint8_t(control)}, Bytes{uint8_t(control), 'x'},
                                Bytes(std::max(control, 1), uint8_t(control))}) {
      // 64 lies on a boundary: 0xBE delivers exactly 64 spaces and fits, 0xBF delivers 65 and is
      // cut.
      for (size_t area : {0, 1, 64, 300}) expect_same_expansion(stored, kCharacterSets[0], area, "control");
    }
  }
}

}  // namespace
}  // namespace filekeeper::vxkf
