// The two plug-ins of this system through the loader: the name pair, the
// reads both share, and the answers in which they differ.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "forms/overlay/loader/backdroploader.h"
#include "forms/overlay/tests/overlay_fixture.h"
#include "platform/os/libraries/dynamic_library.h"
#include "testing/temp_dir.h"

namespace {

using namespace overlay_fixture;

constexpr const char* kPairName = "backdrpG.dll";

struct Loaded {
  explicit Loaded(int32_t letter) {
    int32_t error = 0;
    result = foprintload(kPairName, letter, &error, &handle);
  }
  ~Loaded() { foprintdelete(&handle); }
  // Which library the handle holds: each plug-in's own file name.
  bool is(const char* library) {
    void* own = platform::os::loaded_library(library);
    bool same = own == handle.module;
    if (own != nullptr) platform::os::free_library(own);
    return same;
  }
  OverlayPluginHandle handle{};
  int32_t result = -99;
};

TEST(PluginPairTest, TheLetterChoosesThePlugin) {
  struct Case {
    int32_t letter;
    const char* library;
  };
  for (const Case& c : {Case{' ', "backdroppaint"}, Case{'G', "backdroppaint"}, Case{'F', "backdropcmds"}}) {
    Loaded plugin(c.letter);
    ASSERT_EQ(plugin.result, 0) << c.letter;
    EXPECT_TRUE(plugin.is(c.library)) << c.letter;
  }
  // A letter of the pair that names no plug-in of this system.
  Loaded missing('Q');
  EXPECT_EQ(missing.result, -1);
  EXPECT_EQ(missing.handle.module, nullptr);
}

// The GDI plug-in exports its font enumeration callback; it copies the
// first face reported and stops the enumeration.
TEST(PluginPairTest, PaintPluginExportsTheFontCallback) {
  Loaded plugin('G');
  ASSERT_EQ(plugin.result, 0);
  using Callback = int32_t (*)(const void*, const void*, uint32_t, intptr_t);
  auto callback = reinterpret_cast<Callback>(platform::os::find_symbol(plugin.handle.module, "FontFuncGDI"));
  ASSERT_NE(callback, nullptr);
  uint8_t reported[60], copy[60] = {};
  for (int i = 0; i < 60; ++i) reported[i] = uint8_t(i + 1);
  EXPECT_EQ(callback(reported, nullptr, 4, reinterpret_cast<intptr_t>(copy)), 0);
  EXPECT_EQ(std::memcmp(copy, reported, 60), 0);
}

// Both plug-ins read overlays alike: a group, its member by name, the
// member's picture, its elements and attributes.
TEST(PluginPairTest, BothPluginsReadThroughTheLoader) {
  testing_support::TempDir dir;
  write_file(dir.file("GROUP.OVL"), group_file({"FORM0001", "FORM0002"}, true, 0xF2));
  write_file(dir.file("FORM0001.OVL"), picture_file());
  for (int32_t letter : {'G', 'F'}) {
    Loaded plugin(letter);
    ASSERT_EQ(plugin.result, 0);
    OverlayPluginHandle* h = &plugin.handle;
    const std::string group = dir.file("GROUP.OVL");
    std::vector<uint8_t> buffer(200000);
    OverlayReadRequest request{group.c_str(), buffer.data(), 0, 0, 0, 0, 0, nullptr};
    ASSERT_EQ(fogetreadsize(group.c_str(), &request.bufferSize, h), 0);
    EXPECT_EQ(request.bufferSize, 131072);
    ASSERT_EQ(foreadd33(3, h, &request), 0) << letter;
    EXPECT_EQ(request.overlayKind, 2);
    uint8_t type = 0;
    EXPECT_EQ(fogetgrptype(&type, h, &request), 0);
    EXPECT_EQ(type, 2);
    char name[8] = {};
    ASSERT_EQ(fogetid(1, name, h, &request), 0);
    EXPECT_EQ(std::string(name, 8), "FORM0001");
    EXPECT_EQ(fogetid(3, name, h, &request), kOverlayPastData);

    const std::string member = dir.file(std::string(name, 8) + ".OVL");
    request.fileName = member.c_str();
    ASSERT_EQ(foreadd33(1, h, &request), 0);
    EXPECT_EQ(request.overlayKind, 1);
    EXPECT_EQ(foprint_getdpi(h, &request), 240u);
    int32_t file_handle = -1;
    EXPECT_EQ(foreaddatal(32, 1, &file_handle, h, &request), 0);
    EXPECT_EQ(foreaddatal(32, 2, &file_handle, h, &request), kOverlayBroken) << "a picture is no group";

    const uint8_t* stream = buffer.data() + 384 + 512 + 264 + 16 + 36 + 4 + 14;
    EXPECT_EQ(foreadkindgetl(stream, 12, h), kKindRectangle);
    uint16_t class_id = 0;
    int32_t length = 0;
    EXPECT_EQ(foreadclassidl(stream, 12, &class_id, &length, h), 0);
    EXPECT_EQ(class_id, 0x4160);
    EXPECT_EQ(length, 10);
    auto state = std::make_unique<OverlayDrawState>();
    fosetlinedef(state.get());
    OverlayPrimitiveAttributes attributes{};
    Bytes line_type = words({0x5042, 3});
    EXPECT_EQ(foreadlinekindl(line_type.data(), &attributes, state.get(), h), 0);
    EXPECT_EQ(attributes.lineKind, 2);
    Bytes definition = words({0x6038, 63, 0, static_cast<uint16_t>(-16400), 0, 0, 2, 60, 60});
    EXPECT_EQ(foreadlinedefl(definition.data(), &attributes, state.get(), h), 0);
    EXPECT_EQ(state->lineDefinitions[0].dash1, 10);
  }
}

// The answers of the entry set where the plug-ins differ, and the null
// requests. The GDI plug-in's command entries write nothing; the command
// plug-in's are tested on their own (cmds_*_test.cc).
TEST(PluginPairTest, AnswersOfEachPlugin) {
  struct Answers {
    int32_t letter;
    int32_t work1_kind1;
    uint32_t dpi_null_request;
    int32_t gdi;                 // with a request and a handle, neither holding what a pass needs
    int32_t meta_error;
    int32_t conversion;          // a handle without work areas
  };
  const Answers table[] = {
      {'G', 1, 0xFFFF, kOverlayBadArgument, kOverlayBadArgument, 0},
      {'F', 2, 0xFFFA, 0, 0, kOverlayBadArgument},
  };
  for (const Answers& a : table) {
    Loaded plugin(a.letter);
    ASSERT_EQ(plugin.result, 0);
    OverlayPluginHandle* h = &plugin.handle;
    OverlayReadRequest request{};
    EXPECT_EQ(foprint_getwork1(1, h), a.work1_kind1) << a.letter;
    EXPECT_EQ(foprint_getwork1(2, h), 2);
    EXPECT_EQ(foprint_getwork1(3, h), kOverlayBadArgument);
    EXPECT_EQ(foprint_getwork1(0, h), kOverlayBadArgument);
    EXPECT_EQ(foprint_getwork2(h), 1);
    EXPECT_EQ(foreadd33(3, h, nullptr), -1);
    EXPECT_EQ(fogetgrptype(nullptr, h, nullptr), kOverlayBadArgument);
    EXPECT_EQ(fogetid(1, nullptr, h, nullptr), kOverlayBadArgument);
    EXPECT_EQ(foprint_getdpi(h, nullptr), a.dpi_null_request) << a.letter;
    EXPECT_EQ(foreaddatal(32, 3, nullptr, h, nullptr), kOverlayBadArgument);
    EXPECT_EQ(foovdentry(1, h, 2), 0);
    EXPECT_EQ(foprintgdi(h, &request), a.gdi) << a.letter;
    int32_t meta_error = 9;
    EXPECT_EQ(focreateenhmeta("x.emf", &meta_error, h, &request), nullptr);
    EXPECT_EQ(meta_error, a.meta_error) << a.letter;
    EXPECT_EQ(focreateenhmeta("x.emf", nullptr, h, &request), nullptr);
    std::vector<uint8_t> area(kWorkAreaSize + 2, 0xEE);
    OverlayWorkArea first{area.data() + 2, nullptr, 0};
    EXPECT_EQ(fovditofm(&first, h, &request), a.conversion) << a.letter;
    EXPECT_EQ(first.usedLength, 0);

    if (a.letter != 'G') continue;
    uint8_t out[64];
    std::memset(out, 0xEE, sizeof out);
    const uint32_t results[] = {
        foprintove1(out, h),         foprintove0(out, h),       foprintovcm1(out, h),
        foprintcovcm1(out, 65, h),   foprintovcm0(out, h),      foprintovcl(out, h),
        foprintpaper(out, 1, 2, 3, 4, h), foprintdch(out, 400, h),
    };
    for (uint32_t result : results) EXPECT_EQ(result, 0u);
    EXPECT_EQ(fosethatch(out, 64, out, h), 0);
    EXPECT_EQ(out[0], 0xEE) << "nothing written";
  }
}

}  // namespace
