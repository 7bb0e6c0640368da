// The fonts of a GDI print file's runs, on a printer context made directly
// (no print system needed): request sizes, the font sets, the size lists,
// the font table, the shared cache of scalable fonts and the advance widths.
#include "print/files/gdi/fonts/print_fonts.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <thread>

#include "platform/gdi/device_context.h"
#include "platform/gdi/objects.h"
#include "platform/os/codepages/code_page.h"
#include "print/files/gdi/fonts/font_faces.h"
#include "print/files/gdi/gdi_driver.h"
#include "print/files/gdi/status/gdi_status.h"
#include "print/files/tests/print_test_fixture.h"
#include "testing/scoped_env.h"

namespace {

using namespace printfiles;
using testing_support::ScopedEnv;

// A file's state with a printer context of 600 dots per inch whose raster
// face is "ﾌﾟﾘﾝﾀ明朝" in 40 and 100 pixels.
struct FontState {
  GdiFileState state{};
  GdiPageState page{};
  uint32_t widths[64] = {};
  PrintFontRecord sizes[12] = {};
  // The fonts this state has to delete at its end. A font of the shared cache must not be put
  // here, or the cache would keep a dead handle.
  std::vector<FontHandle> made;
  explicit FontState(int32_t dpi = 600) {
    platform::gdi::PrinterPage p;
    // The whole sheet of 8 by 10 inches is printable.
    p.sheet_width = p.printable_width = 8 * dpi;
    p.sheet_height = p.printable_height = 10 * dpi;
    p.dpi_x = p.dpi_y = dpi;
    p.device_fonts = {{"ﾌﾟﾘﾝﾀ明朝", {40, 100}}};
    state.printer_dc = platform::gdi::DeviceContext::create_printer(p);
    state.dpi_x = state.dpi_y = dpi;
    // The state points into this same object, so a FontState must stay where it was made and not
    // be copied.
    state.page_state = &page;
    state.advance_widths = widths;
  }
  ~FontState() {
    for (FontHandle f : made) platform::gdi::delete_object(f);
    platform::gdi::DeviceContext::destroy(state.printer_dc);
  }
  // Takes over the font and hands it back, so that a call can be wrapped around its creation. Give
  // each handle once, as each is deleted once.
  FontHandle keep(FontHandle f) {
    made.push_back(f);
    return f;
  }
};

// Everything not named stays 0: upright, full width, not magnified and with the font table flag
// off. Font number 1 leads to typeface 1.
CHARACTER_ATTRIBUTE_ENTRY attributes(uint8_t kind, int16_t size, uint16_t pitch = 0) {
  CHARACTER_ATTRIBUTE_ENTRY e{};
  e.kind = kind;
  e.size = size;
  e.pitch = pitch;
  e.font_number = 1;
  return e;
}

TEST(PrintFontSizes, ARunAsksForItsSizeOrTheDefaultOrOneFromItsPitch) {
  struct Case {
    uint8_t national;
    uint8_t ank;
    CHARACTER_ATTRIBUTE_ENTRY entry;
    int32_t size;
  };
  // Pitch 1000 gives 72000 / 1000 = 72, and pitch 20 gives 3600, which is held at 3000. Size 0
  // without a pitch depends on the kind, size -1 on the shared settings: 0xA0 in the national mode
  // gives 90, and with 0x80 off the ANK size decides. An explicit 145 passes through.
  for (const Case& c : {Case{0, 0x80, attributes(1, 0, 1000), 72}, Case{0, 0x80, attributes(1, 0, 20), 3000},
                        Case{0, 0x80, attributes(1, 0), 120}, Case{0, 0x40, attributes(2, 0), 96},
                        Case{0, 0x20, attributes(2, -1), 105}, Case{0, 0x10, attributes(2, -1), 108},
                        Case{0, 0x00, attributes(2, -1), 70}, Case{0x80, 0x80, attributes(1, -1), 120},
                        Case{0xA0, 0x80, attributes(1, -1), 90}, Case{0x90, 0x80, attributes(1, -1), 105},
                        Case{0, 0x80, attributes(1, 145), 145}}) {
    GdiSharedState shared{};
    shared.head.settings[SHARED_NATIONAL_MODE] = c.national;
    shared.head.settings[SHARED_ANK_SIZE] = c.ank;
    EXPECT_EQ(request_size(&shared, c.entry), c.size);
  }
}

TEST(PrintFontSets, ASizeFindsTheFontOfItsClass) {
  FontState f;
  // The null handle pointer is harmless here, as the call returns before it would write.
  EXPECT_EQ(font_from_set(1, 120, nullptr, 1, &f.state), kNoUsableFont);  // the set is not built
  f.state.font_sets |= font_set_bit(1);
  FontHandle* set = f.state.font_sets_by_class[0];
  // Each slot gets a font of its own, so the handle that comes back tells which slot was used.
  for (int c = 0; c < kSizeClasses; ++c) set[c] = f.keep(platform::gdi::create_font({}));
  struct Case {
    int32_t size;
    uint8_t kind;
    int slot;                           // -1: the handle stays
  };
  // Pairs such as 44 and 45, 69 and 70, or 239 and 240 stand on the two sides of a class boundary.
  // A negative size goes to the last class, and 25 belongs to none and leaves the handle null.
  for (Case c : {Case{30, 1, 0}, Case{44, 1, 0}, Case{45, 1, 1}, Case{69, 2, 3}, Case{70, 2, 4}, Case{239, 1, 10},
                 Case{240, 1, 11}, Case{-7, 1, 11}, Case{0, 1, 7}, Case{0, 2, 4}, Case{25, 1, -1}}) {
    SCOPED_TRACE(c.size);
    FontHandle font = nullptr;
    EXPECT_EQ(font_from_set(1, c.size, &font, c.kind, &f.state), kFontDone);
    EXPECT_EQ(font, c.slot < 0 ? nullptr : set[c.slot]);
  }
}

TEST(PrintFontSizeLists, TheLastSizeNotAboveTheWantedOneServes) {
  struct Case {
    int32_t dpi;                        // 720: the wanted height is the nominal size
    int32_t size;
    uint8_t half_width;
    uint8_t magnification;
    int32_t height;
    int32_t width;
  };
  // Size 35 wants 35 pixels at 720 dots per inch and gets 30. At 206 it wants 7210 / 720, rounded
  // to 10, which is below every entry, so the first, 20, serves. Half width cuts 15 to 7, and
  // together with magnification 1 it leaves the height at 30.
  for (Case c : {Case{720, 35, 0, 0, 30, 15}, Case{206, 35, 0, 0, 20, 10}, Case{720, 240, 0, 0, 40, 20},
                 Case{720, 35, 1, 0, 30, 7}, Case{720, 35, 0, 1, 60, 15}, Case{720, 35, 1, 1, 30, 7},
                 Case{720, 35, 0, 3, 60, 30}}) {
    FontState f(c.dpi);
    int heights[] = {20, 30, 40};
    for (int i = 0; i < 3; ++i) {
      f.sizes[i].height = heights[i];
      f.sizes[i].width = heights[i] / 2;
      std::strcpy(f.sizes[i].face_name, "X");
    }
    f.state.face_sizes[0] = f.sizes;
    FontHandle font = nullptr;
    ASSERT_EQ(font_from_size_list(&f.state, 1, 1, c.size, c.half_width, c.magnification, &font), kFontDone);
    // A font from the size list belongs to the caller even though the record it came from does not
    // change.
    f.keep(font);
    EXPECT_EQ(font->description.height, c.height);
    EXPECT_EQ(font->description.width, c.width);
    // Without a list the answer is kNoUsableFont, and the handle already kept is not written
    // again.
    f.state.face_sizes[0] = nullptr;
    EXPECT_EQ(font_from_size_list(&f.state, 1, 1, c.size, 0, 0, &font), kNoUsableFont);
  }
}

TEST(PrintFontAdvances, PositionsFollowThePitchGridWithoutDrift) {
  struct Case {
    uint32_t pitch;
    int32_t dpi;
    uint32_t bytes;
    int unit_form;
    std::vector<uint32_t> widths;
  };
  // At pitch 1000 and 300 dots per inch a character is 720 / 7200 of an inch, 30 pixels. Pitch
  // 1700 does not divide evenly, and its widths alternate to stay on the grid. In unit form 1 the
  // four bytes are two characters, each followed by a 0.
  for (const Case& c : {Case{1000, 300, 4, 2, {30, 30, 30, 30}}, Case{1700, 300, 4, 2, {17, 18, 17, 18}},
                        Case{1000, 300, 4, 1, {30, 0, 30, 0}}}) {
    FontState f(c.dpi);
    char_advance_widths(&f.state, c.bytes, c.pitch, c.unit_form);
    EXPECT_EQ(std::vector<uint32_t>(f.widths, f.widths + c.widths.size()), c.widths);
  }
  // A second run of another pitch in the line starts again from column 1.
  FontState f(300);
  // Two characters from column 1 leave the next column at 3, which makes the change of pitch below
  // one in the middle of a line.
  char_advance_widths(&f.state, 2, 1000, 2);
  EXPECT_EQ(f.page.next_column, 3u);
  char_advance_widths(&f.state, 2, 1700, 2);
  EXPECT_TRUE(f.page.text_flags & 0x80);
  EXPECT_EQ(f.widths[0], 17u);
  EXPECT_EQ(f.widths[1], 18u);
}

// The font table, the shared cache and their locks need the run unit.
struct LockFault {
  // The routine that was replaced, and the result to return in its place; 0 lets calls through.
  ProcessLockRoutine original = nullptr;
  int32_t result = 0;
};
// The lock routine is a plain function pointer and carries no data of the test, so the fault lives
// in a static that both can reach.
LockFault& print_lock_fault() {
  static LockFault fault;
  return fault;
}
int32_t failing_print_lock(PCB* pcb, int32_t code, int32_t number, uint32_t* error) {
  LockFault& f = print_lock_fault();
  // Only the attempt to take the print files' lock fails. Unlocking and other locks still reach
  // the real routine.
  if (number == LOCK_PRINT_FILES && code == SSYC_TRY_LOCK && f.result != 0) {
    // An abandoned lock is reported as a failure but is held by the caller, so the real lock is
    // taken here; the test then sees whether it was let go.
    if (f.result == -1) f.original(pcb, code, number, error);  // taken all the same
    *error = 0x1F;
    return f.result;
  }
  return f.original(pcb, code, number, error);
}

class PrintFontTest : public printfiles_testing::PrintFileTest {
 protected:
  void SetUp() override {
    PrintFileTest::SetUp();
    pcb_->single_thread = 0;
  }
  void TearDown() override {
    // Comes before the base TearDown, while the pcb is still usable. Tests that never made a
    // shared state have nothing to end.
    if (pcb_->gdi_shared_state != nullptr) pcb_->gdi_shared_state->run_unit_end(pcb_);
    PrintFileTest::TearDown();
  }
  void make_cache() {
    // The setting is needed just while the shared state is made, and it goes back when this method
    // returns.
    ScopedEnv fast("@PrinterOutLineFont_MakeType", "FAST");
    uint32_t error = 0;
    ASSERT_EQ(make_shared_state(&area_, &error), 0);
  }
  FileControlBlock font_block_{};
  SharedFontCache* cache() { return static_cast<SharedFontCache*>(pcb_->gdi_shared_state->font_cache); }
  // A scalable first typeface, as the font sets leave it.
  void scalable(FontState& f) {
    f.sizes[0].height = 100;
    f.sizes[0].weight = 400;
    std::strcpy(f.sizes[0].face_name, "IPAMincho");
    f.state.face_sizes[0] = f.sizes;
    // This bit sends select_print_font to the scalable fonts instead of the class sets.
    f.state.face_flags |= typeface_bit(1);
  }
};

TEST_F(PrintFontTest, TheFontTableNamesTheFaceAndStyleOfARun) {
  // The table is read as ANSI text while this source is UTF-8, so the half-width name has to be
  // converted before it is written.
  std::string raster = platform::os::utf8_to_ansi("ﾌﾟﾘﾝﾀ明朝").value();
  // 33 characters, one more than a face name may have.
  std::string table = information_file("fonts.ini", "[FONT-001]\nFontName=" + std::string(33, 'A') +
                                                        "\n[FONT-002]\nFontName=IPAMincho\nStyle=BB\n"
                                                        "[FONT-003]\nFontName=IPAMincho\nStyle=IB\n"
                                                        "[FONT-004]\nFontName=IPAMincho\n"
                                                        "[FONT-005]\nFontName=" + raster + "\n"
                                                        "[FONT-006]\nFontName=No Such Face\n");
  make_cache();
  FontState f;
  // Copied without a closing zero; the length set below marks the end.
  std::memcpy(f.state.font_table_file, table.data(), table.size());
  f.state.font_table_file_length = static_cast<int32_t>(table.size());
  struct Case {
    int16_t number;
    int16_t rotation;
    int32_t result;
    const char* face;
    int32_t height;
    int32_t weight;
    bool italic;
  };
  // Size 120 at 600 dots per inch: a cell of 100 pixels.
  for (Case c : {Case{1, 0, kNoUsableFont, nullptr, 0, 0, false}, Case{2, 0, kNoUsableFont, nullptr, 0, 0, false}, Case{3, 0, kFontDone, "IPAMincho", -100, 700, true},
                 Case{4, 90, kFontDone, "@IPAMincho", -100, 400, false},
                 Case{5, 0, kFontDone, "ﾌﾟﾘﾝﾀ明朝", 40, 400, false}, Case{6, 0, kNoUsableFont, nullptr, 0, 0, false},
                 Case{9, 0, kNoUsableFont, nullptr, 0, 0, false}}) {
    SCOPED_TRACE(c.number);
    CHARACTER_ATTRIBUTE_ENTRY e = attributes(1, 120);
    // Without this flag the run would not look into the font table.
    e.flags = 0x80;
    e.font_number = c.number;
    e.rotation = c.rotation;
    FontHandle font = nullptr;
    bool owned = false;
    ASSERT_EQ(select_print_font(&font_block_, &font, &area_, &f.state, e, &owned), c.result);
    if (c.result != kFontDone) continue;
    // Table fonts are made for the run and not shared, so the test has to delete them.
    EXPECT_TRUE(owned);
    f.keep(font);
    EXPECT_EQ(font->description.face, c.face);
    EXPECT_EQ(font->description.height, c.height);
    EXPECT_EQ(font->description.weight, c.weight);
    EXPECT_EQ(font->description.italic, c.italic);
  }
}

TEST_F(PrintFontTest, OneCachedFontServesTwoFilesOnTwoThreads) {
  make_cache();
  FontState first, second;
  scalable(first);
  scalable(second);
  FontHandle fonts[2] = {};
  bool owned[2] = {true, true};
  FileControlBlock blocks[2] = {};
  // Each thread has its own state and file block, and the two meet only in the run unit's cache.
  // Whichever gets the lock first makes the font and the other finds it, so the order does not
  // matter.
  std::thread a([&] {
    font_scalable_cached(1, rcb_, first.state.face_sizes[0], 120, 0, 0, &first.state, 0, &blocks[0], &fonts[0],
                         &owned[0]);
  });
  std::thread b([&] {
    font_scalable_cached(1, rcb_, second.state.face_sizes[0], 120, 0, 0, &second.state, 0, &blocks[1], &fonts[1],
                         &owned[1]);
  });
  // Both threads must be done before the handles and the cache are read without the lock.
  a.join();
  b.join();
  ASSERT_NE(fonts[0], nullptr);
  EXPECT_EQ(fonts[0], fonts[1]);
  EXPECT_FALSE(owned[0] || owned[1]);
  EXPECT_EQ(cache()->count, 1u);
  EXPECT_EQ(cache()->entries[0].size, 120);
  EXPECT_EQ(cache()->entries[0].style, 4);  // typeface 1, full width, no magnification
  // 120 * 600 / 720 = 100 pixels, negative for a scalable face, and half of that as the width.
  EXPECT_EQ(fonts[0]->description.height, -100);
  EXPECT_EQ(fonts[0]->description.width, -50);
  // Another style is another font.
  FontHandle half = nullptr;
  bool half_owned = true;
  // Orientation class 1, half width and magnification 3: each differs from the first call and
  // shows in the style below. The size is the same, so the style alone keeps the two fonts apart.
  font_scalable_cached(1, rcb_, first.state.face_sizes[0], 120, 1, 3, &first.state, 1, &blocks[0], &half, &half_owned);
  EXPECT_NE(half, fonts[0]);
  EXPECT_EQ(cache()->entries[1].style, 8 + 0 + 3);
}

TEST_F(PrintFontTest, AFullCacheTakesNoMoreFontsAndTheRunKeepsItsOwn) {
  make_cache();
  FontState f;
  scalable(f);
  cache()->count = kFontCacheEntries;  // as full as it gets, with no fonts to delete
  FontHandle font = nullptr;
  bool owned = false;
  FileControlBlock block{};
  ASSERT_EQ(font_scalable_cached(1, rcb_, f.state.face_sizes[0], 90, 0, 0, &f.state, 0, &block, &font, &owned),
            kFontDone);
  // The font was made but not entered, so deleting it falls to this test.
  EXPECT_TRUE(owned);
  EXPECT_EQ(cache()->count, kFontCacheEntries);
  f.keep(font);
  // Back to 0 before the TearDown, which must not take the unused entries for fonts.
  cache()->count = 0;
}

TEST_F(PrintFontTest, AFailedCacheLockIsReportedOnTheFile) {
  make_cache();
  print_lock_fault() = LockFault{pcb_->vector.QTR1SSYC, 0};
  pcb_->vector.QTR1SSYC = failing_print_lock;
  FontState f;
  scalable(f);
  struct Case {
    int32_t lock;
    int16_t result;
    const char* detail;
    const char* extra;
  };
  for (Case c : {Case{-1, 137, "ABANDONED ", ""}, Case{-2, 138, "          ", "THREAD-TIMEOUT"},
                 Case{-3, 139, "          ", "THREAD=0x1F"}}) {
    print_lock_fault().result = c.lock;
    FileControlBlock block{};
    FontHandle font = nullptr;
    bool owned = false;
    EXPECT_EQ(font_scalable_cached(1, rcb_, f.state.face_sizes[0], 120, 0, 0, &f.state, 0, &block, &font, &owned),
              kFontLockFailed);
    EXPECT_EQ(block.result_code, c.result);
    EXPECT_EQ(std::string(block.detail_text, 10), c.detail);
    // The failure is recorded on the file as a pending result and not merely returned.
    EXPECT_TRUE(block.error_byte & FCB_RESULT_PENDING);
    EXPECT_EQ(std::string(block.extra_text != nullptr ? block.extra_text : "", block.extra_text_length), c.extra);
    // The extra text hangs on the block, so it is released before the block goes out of scope at
    // the end of this round.
    release_extended_detail(&area_, &block);
    // The lock is free again, also after "abandoned".
    uint32_t error = 0;
    // With the fault off, the attempt below asks the real lock.
    print_lock_fault().result = 0;
    ASSERT_EQ(pcb_->vector.QTR1SSYC(pcb_, SSYC_TRY_LOCK, LOCK_PRINT_FILES, &error), 0);
    // Given back at once, so that the next round starts with a free lock.
    pcb_->vector.QTR1SSYC(pcb_, SSYC_TRY_UNLOCK, LOCK_PRINT_FILES, &error);
  }
  // The TearDown also works with this pcb and must find the real routine in place.
  pcb_->vector.QTR1SSYC = print_lock_fault().original;
}

}  // namespace
