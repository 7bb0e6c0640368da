// Library conversions to UCS-2 through slots registered with handles of
// the iconv stand-in, opened as the forms print engine opens them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include "forms/platform/tests/text_test_support.h"
#include "testing/tree_paths.h"

namespace {

using text_testing::Bytes;

using IconvOpen = void* (*)(const char*, const char*);
using IconvExt = int (*)(void*, const void*);
using IconvClose = int (*)(void*);

// Loads the library at run time and keeps its entry points for the tests. The fixture owns the
// handles it opens, while registration only hands them to the context together with the conversion
// entry.
class LibraryConversion : public text_testing::JapaneseContext {
 protected:
  void SetUp() override {
    JapaneseContext::SetUp();
    // The C library has functions of the same names, so the symbols stay local and are looked up
    // through this library handle.
    library_ = dlopen(testing_support::built("bin/libvantoriconv.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    open_ = reinterpret_cast<IconvOpen>(dlsym(library_, "iconv_open"));
    ext_ = reinterpret_cast<IconvExt>(dlsym(library_, "iconv_ext"));
    close_ = reinterpret_cast<IconvClose>(dlsym(library_, "iconv_close"));
    entry_ = dlsym(library_, "iconv");
  }
  void TearDown() override {
    // The handles must be closed while the library is still loaded, because close_ points into it.
    // If loading failed in SetUp, TearDown still runs, but then the list is empty and library_ is
    // null.
    for (void* handle : handles_) close_(handle);
    if (library_ != nullptr) dlclose(library_);
  }
  // The target comes first, as in iconv_open, which reports failure as -1 and not as null.
  void* opened(const char* to, const char* from) {
    void* handle = open_(to, from);
    EXPECT_NE(handle, reinterpret_cast<void*>(-1)) << from << " -> " << to;
    handles_.push_back(handle);
    return handle;
  }
  // Runs one conversion and cuts the target to the produced length, so comparing the target also
  // checks the byte count. A substitute of 0 leaves substitution switched off.
  int32_t convert(uint8_t from, uint8_t to, const Bytes& source, Bytes& target, uint32_t* produced = nullptr,
                  uint8_t substitute = 0) {
    // The request is given no target length, so the buffer is far larger than these short sources
    // need.
    target.assign(70000, 0xEE);
    ZqCodConvRequest request{};
    request.source_code = from;
    request.target_code = to;
    request.source = source.data();
    request.source_length = static_cast<uint32_t>(source.size());
    request.target = target.data();
    request.substitution_switch = substitute != 0 ? 1 : 0;
    request.single_substitute[0] = substitute;
    const int32_t result = ExZqCodStrConv(context(), &request);
    target.resize(request.produced);
    if (produced != nullptr) *produced = request.produced;
    return result;
  }

  void* library_ = nullptr;
  IconvOpen open_ = nullptr;
  IconvExt ext_ = nullptr;
  IconvClose close_ = nullptr;
  void* entry_ = nullptr;
  std::vector<void*> handles_;
};

TEST_F(LibraryConversion, Registration) {
  void* handle = opened("UCS2", "S90");
  // A null handle, a null entry and a key with 6 in its upper half are each refused, and none may
  // leave a valid slot behind.
  EXPECT_EQ(ExZqCodRegAdrIconv(context(), nullptr, 0x10005, entry_), 0);
  EXPECT_EQ(ExZqCodRegAdrIconv(context(), handle, 0x10005, nullptr), 0);
  EXPECT_EQ(ExZqCodRegAdrIconv(context(), handle, 0x60005, entry_), 0);
  for (const auto& slot : context()->iconv_slots) EXPECT_EQ(slot.valid, 0u);
  Bytes target;
  // With no slot registered, EUC and both YMK sources fail with -5.
  EXPECT_EQ(convert(1, 7, {0xA4, 0xA2}, target), -5);
  EXPECT_EQ(convert(2, 7, {0xC1}, target), -5);
  EXPECT_EQ(convert(4, 7, {0xC1}, target), -5);
  const uint32_t keys[] = {0x00005, 0x10005, 0xB0005, 0x20005, 0x30005, 0x40005, 0x50001, 0x50000};
  // The upper half of the key picks the slot: 1 and 0xB share slot 1, 3 and 4 share slot 3. For 5
  // the lower half decides, so 0x50001 goes to slot 4 and 0x50000 to slot 5. Each key is checked
  // right after its registration, before a later one can replace it.
  const int slots[] = {0, 1, 1, 2, 3, 3, 4, 5};
  for (size_t i = 0; i < std::size(keys); ++i) {
    EXPECT_EQ(ExZqCodRegAdrIconv(context(), handle, keys[i], entry_), 1);
    EXPECT_EQ(context()->iconv_slots[slots[i]].key, keys[i]);
    EXPECT_EQ(context()->iconv_slots[slots[i]].valid, 1u);
  }
}

TEST_F(LibraryConversion, EucThroughTheLastRegistration) {
  // Registering 0x10005 and then 0xB0005 leaves the second in slot 1.
  ASSERT_EQ(ExZqCodRegAdrIconv(context(), opened("UCS2", "U90"), 0x10005, entry_), 1);
  ASSERT_EQ(ExZqCodRegAdrIconv(context(), opened("UCS2", "S90"), 0xB0005, entry_), 1);
  EXPECT_EQ(context()->iconv_slots[1].key, 0xB0005u);
  Bytes target;
  // あ, and NEC's circled one (0xADA1 in EUC-JP-MS).
  ASSERT_EQ(convert(1, 7, {0xA4, 0xA2, 0x41, 0xAD, 0xA1}, target), 0);
  // Target 7 is little-endian UCS-2: U+3042 becomes 42 30, A becomes 41 00 and the circled one,
  // U+2460, becomes 60 24.
  EXPECT_EQ(target, (Bytes{0x42, 0x30, 0x41, 0x00, 0x60, 0x24}));
  // Source codes 1 and 11 both convert through slot 1, whichever of the two keys was registered
  // last. Target 6 swaps the bytes to big-endian.
  ASSERT_EQ(convert(11, 6, {0xA4, 0xA2}, target), 0);
  EXPECT_EQ(target, (Bytes{0x30, 0x42}));
  ASSERT_EQ(convert(1, 8, {0xA4, 0xA2}, target), 0);
  EXPECT_EQ(target, (Bytes{0xE3, 0x81, 0x82}));
  ASSERT_EQ(convert(11, 10, {0xA4, 0xA2, 0x41}, target), 0);
  // Target 10 writes あ as FF A1 followed by its little-endian unit, while A stays a single byte.
  EXPECT_EQ(target, (Bytes{0xFF, 0xA1, 0x42, 0x30, 0x41}));
  // A failing conversion: only the substitution character, or -2 without one.
  EXPECT_EQ(convert(1, 7, {0x41, 0xA4}, target), -2);
  // The A before the cut pair would convert by itself, yet nothing of it is returned.
  EXPECT_EQ(target.size(), 0u);
  ASSERT_EQ(convert(1, 7, {0x41, 0xA4}, target, nullptr, '?'), 0);
  EXPECT_EQ(target, (Bytes{0x3F, 0x00}));
}

TEST_F(LibraryConversion, YmkMixedText) {
  ASSERT_EQ(ExZqCodRegAdrIconv(context(), opened("UCS2", "ymkkana"), 0x20005, entry_), 1);
  ASSERT_EQ(ExZqCodRegAdrIconv(context(), opened("UCS2", "ymkascii"), 0x40005, entry_), 1);
  Bytes target;
  // Kana set: 0x81 is half-width katakana ｱ; the double-byte part holds
  // JIS 0x3021 (亜) and the ideographic space.
  ASSERT_EQ(convert(2, 7, {0xC1, 0x81, 0x28, 0xB0, 0xA1, 0x40, 0x40, 0x29, 0xF1}, target), 0);
  // 0x28 and 0x29 open and close the double-byte part. There each JIS byte has 0x80 added, so B0
  // A1 is 0x3021, giving U+4E9C, and 40 40 gives U+3000. Outside it C1 is A and F1 is the digit 1.
  EXPECT_EQ(target, (Bytes{0x41, 0x00, 0x71, 0xFF, 0x9C, 0x4E, 0x00, 0x30, 0x31, 0x00}));
  // ASCII set: 0x81 is a.
  ASSERT_EQ(convert(4, 6, {0xC1, 0x81}, target), 0);
  EXPECT_EQ(target, (Bytes{0x00, 0x41, 0x00, 0x61}));
  // Source 3 has no registration of its own here; it uses the one made with 0x40005, since both
  // share slot 3.
  ASSERT_EQ(convert(3, 7, {0x81}, target), 0);
  EXPECT_EQ(target, (Bytes{0x61, 0x00}));
  // An exchanged kanji: YMK 0xB3 0xC2 is JIS 0x695A (U+8823).
  ASSERT_EQ(convert(2, 6, {0x28, 0xB3, 0xC2, 0x29}, target), 0);
  // Taking 0x80 off each byte would give JIS 0x3342, so this result shows that the exchange was
  // applied.
  EXPECT_EQ(target, (Bytes{0x88, 0x23}));
  // The control sequence 0x30 0xC0 is refused (error 50): only the
  // substitution comes back.
  ASSERT_EQ(convert(2, 7, {0xC1, 0x30, 0xC0, 0xC2}, target, nullptr, '*'), 0);
  EXPECT_EQ(target, (Bytes{0x2A, 0x00}));
}

// Calls the library directly, without a context, to see where a conversion stops and how it goes
// on after a setting changes.
TEST(IconvStandIn, ControlModeTwoPassesTheControlSequence) {
  void* library = dlopen(testing_support::built("bin/libvantoriconv.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr);
  auto open = reinterpret_cast<IconvOpen>(dlsym(library, "iconv_open"));
  auto convert = reinterpret_cast<size_t (*)(void*, char**, size_t*, char**, size_t*)>(dlsym(library, "iconv"));
  auto error = reinterpret_cast<int (*)(void*)>(dlsym(library, "iconv_error"));
  auto ext = reinterpret_cast<IconvExt>(dlsym(library, "iconv_ext"));
  auto close = reinterpret_cast<IconvClose>(dlsym(library, "iconv_close"));
  void* handle = open("sjis", "ymkkana");
  ASSERT_NE(handle, reinterpret_cast<void*>(-1));
  uint8_t source[] = {0xC1, 0x30, 0xC0, 0xC2};
  char out[16];
  char* in = reinterpret_cast<char*>(source);
  char* put = out;
  size_t in_left = sizeof source, out_left = sizeof out;
  EXPECT_EQ(convert(handle, &in, &in_left, &put, &out_left), static_cast<size_t>(-1));
  EXPECT_EQ(error(handle), 50);
  // Only C1 was consumed, so the input pointer stands on the refused 0x30 and the A already
  // written is kept.
  EXPECT_EQ(in_left, 3u);
  EXPECT_EQ(std::string(out, put), "A");
  uint8_t settings[160] = {};
  // The byte at offset 56 of the settings holds the control mode.
  settings[56] = 2;
  ASSERT_EQ(ext(handle, settings), 0);
  // The pointers and counts carry over from the failed call. The control sequence is now consumed
  // without output, and C2 adds the B.
  EXPECT_EQ(convert(handle, &in, &in_left, &put, &out_left), 0u);
  EXPECT_EQ(std::string(out, put), "AB");
  // Output never exceeds the room given.
  uint8_t mixed[] = {0x28, 0xB0, 0xA1};
  in = reinterpret_cast<char*>(mixed);
  in_left = sizeof mixed;
  put = out;
  // The double-byte character needs two bytes of Shift JIS. With room for one the call fails with
  // 7, and no half character is written.
  out_left = 1;
  EXPECT_EQ(convert(handle, &in, &in_left, &put, &out_left), static_cast<size_t>(-1));
  EXPECT_EQ(error(handle), 7);
  EXPECT_EQ(put, out);
  close(handle);
  dlclose(library);
}

}  // namespace
