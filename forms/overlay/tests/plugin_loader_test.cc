// The loader against the plug-in stand-ins: names and mode letters, every
// entry forwarded, and the answers for entries a plug-in lacks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/overlay/loader/backdroploader.h"
#include "forms/overlay/tests/overlay_fixture.h"
#include "platform/gdi/device_context.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/errors/windows_error.h"
#include "testing/temp_dir.h"

namespace {

using namespace overlay_fixture;

constexpr const char* kPluginName = "backdroG.dll";

class PluginLoaderTest : public ::testing::Test {
 protected:
  void TearDown() override { foprintdelete(&handle_); }
  void load(char letter) {
    int32_t error = 0;
    ASSERT_EQ(foprintload(kPluginName, letter, &error, &handle_), 0) << letter;
    reset();
  }
  std::string record() {
    auto call = platform::os::find_entry<const char* (*)()>(handle_.module, "BackdropPluginRecord");
    return call();
  }
  void reset() {
    platform::os::find_entry<void (*)()>(handle_.module, "BackdropPluginReset")();
  }
  OverlayPluginHandle handle_{};
};

// Which stand-in a handle holds: only the GDI one answers 1 for kind-1 areas.
int32_t work1(OverlayPluginHandle& handle) { return foprint_getwork1(1, &handle); }

TEST_F(PluginLoaderTest, ModeLetterNamesThePlugin) {
  struct Case {
    int32_t letter;
    bool gdi;          // the GDI stand-in answers
    bool lacks_gdi;    // the printer-resident stand-in (no p_foprintgdi)
  };
  Case cases[] = {
      {' ', true, false}, {'G', true, false}, {'F', false, false}, {'L', false, true},
  };
  for (const Case& c : cases) {
    OverlayPluginHandle handle{};
    int32_t error = 0;
    ASSERT_EQ(foprintload(kPluginName, c.letter, &error, &handle), 0) << c.letter;
    EXPECT_EQ(work1(handle) == 1, c.gdi) << c.letter;
    EXPECT_EQ(platform::os::find_symbol(handle.module, "p_foprintgdi") == nullptr, c.lacks_gdi) << c.letter;
    EXPECT_EQ(foprintdelete(&handle), 0);
    EXPECT_EQ(handle.module, nullptr);
  }
}

TEST_F(PluginLoaderTest, BadArgumentsAndMissingLibraries) {
  int32_t error = 0;
  OverlayPluginHandle handle{};
  handle.module = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(foprintload("", 'G', &error, &handle), kOverlayBadArgument);
  EXPECT_EQ(foprintload(nullptr, 'G', &error, &handle), kOverlayBadArgument);
  EXPECT_EQ(foprintload(kPluginName, 'G', nullptr, &handle), kOverlayBadArgument);
  EXPECT_EQ(foprintload(kPluginName, 'G', &error, nullptr), kOverlayBadArgument);
  // A name that reaches outside the installation, a stem too short for the
  // letter, a letter that is neither a capital nor a blank: nothing loaded.
  struct Refused {
    const char* name;
    int32_t letter;
  };
  for (const Refused& r : {Refused{"../backdG.dll", ' '}, Refused{"backdro/.dll", 'G'}, Refused{"back\\roG.dll", ' '},
                           Refused{"bdroG", ' '}, Refused{"backdro", 'G'}, Refused{kPluginName, 'f'},
                           Refused{kPluginName, '.'}, Refused{kPluginName, '/'}, Refused{kPluginName, 0},
                           Refused{kPluginName, 'G' + 0x100}}) {
    error = 5;
    EXPECT_EQ(foprintload(r.name, r.letter, &error, &handle), kOverlayBadArgument) << r.name << " " << r.letter;
    EXPECT_EQ(error, 5);
  }
  EXPECT_EQ(handle.module, reinterpret_cast<void*>(0x1)) << "the handle is left untouched";
  handle.module = nullptr;
  EXPECT_EQ(foprintload(kPluginName, 'Q', &error, &handle), -1);
  EXPECT_EQ(error, 126) << "the module was not found";
  EXPECT_EQ(handle.module, nullptr);
  // Only the first 12 characters count: the rest of a longer name is ignored.
  EXPECT_EQ(foprintload("backdroG.dllXYZ", ' ', &error, &handle), 0);
  foprintdelete(&handle);
}

TEST_F(PluginLoaderTest, EveryEntryIsForwardedToTheCommandPlugin) {
  load('F');
  testing_support::TempDir dir;
  std::string path = dir.file("FORM0001.OVL");
  write_file(path, picture_file());
  std::vector<uint8_t> buffer(200000);
  OverlayReadRequest request{path.c_str(), buffer.data(), 0, 0, 0, 0, 0, nullptr};
  ASSERT_EQ(fogetreadsize(path.c_str(), &request.bufferSize, &handle_), 0);
  EXPECT_EQ(request.bufferSize, 131072);
  ASSERT_EQ(foreadd33(0x103, &handle_, &request), 0) << "the kind's low byte is passed";
  EXPECT_EQ(request.overlayKind, 1);
  int32_t file_handle = -1;
  EXPECT_EQ(foreaddatal(32, 1, &file_handle, &handle_, &request), 0);
  EXPECT_EQ(foprint_getdpi(&handle_, &request), 240u);
  uint8_t group_type = 0;
  EXPECT_EQ(fogetgrptype(&group_type, &handle_, &request), 0);
  char name[8];
  EXPECT_EQ(fogetid(1, name, &handle_, &request), kOverlayPastData);
  EXPECT_EQ(foprint_getwork1(1, &handle_), 2);
  EXPECT_EQ(foprint_getwork1(3, &handle_), kOverlayBadArgument);
  EXPECT_EQ(foprint_getwork2(&handle_), 1);
  EXPECT_EQ(foprintgdi(&handle_, &request), 0) << "the command plug-in draws nothing";

  uint8_t out[256] = {};
  auto text = [&](uint32_t length) { return std::string(reinterpret_cast<char*>(out), length & 0xFFFF); };
  handle_.overlayNumber = 7;
  EXPECT_EQ(text(foprintove1(out, &handle_)), "\x1bOVE1,7\n");
  EXPECT_EQ(text(foprintove0(out, &handle_)), "\x1bOVE0\n");
  EXPECT_EQ(text(foprintovcm1(out, &handle_)), "\x1bOVCM1,7\n");
  EXPECT_EQ(text(foprintcovcm1(out, 0x10041, &handle_)), "\x1b" "COVCM1,7,65\n") << "the code's low 16 bits";
  EXPECT_EQ(text(foprintovcm0(out, &handle_)), "\x1bOVCM0,7\n");
  EXPECT_EQ(text(foprintovcl(out, &handle_)), "\x1bOVCL,7\n");
  EXPECT_EQ(text(foprintpaper(out, 0x101, 2, 3, 4, &handle_)), "\x1bPAPER,1,2,3,4\n");
  EXPECT_EQ(text(foprintdch(out, 400, &handle_)), "\x1b" "DCH,400\n");
  handle_.flags = 1;
  EXPECT_EQ(foprintdch(out, 400, &handle_), 0u) << "no resolution command with the printer context at hand";
  uint16_t hatch_length = 0;
  EXPECT_EQ(fosethatch(out, 0x10000 + 65504, reinterpret_cast<uint8_t*>(&hatch_length), &handle_), 0);
  EXPECT_EQ(hatch_length, 7);

  std::vector<uint8_t> area1(kWorkAreaSize + 2), area2(kWorkAreaSize + 2);
  OverlayWorkArea second{area2.data() + 2, nullptr, 0}, first{area1.data() + 2, &second, 0};
  EXPECT_EQ(fovditofm(&first, &handle_, &request), 0);
  EXPECT_EQ(first.usedLength, 40000);
  EXPECT_EQ(second.usedLength, 5);
  int32_t meta_error = 9;
  EXPECT_EQ(focreateenhmeta("x.emf", &meta_error, &handle_, &request), nullptr);
  EXPECT_EQ(meta_error, 0);
  EXPECT_EQ(foovdentry(1, &handle_, 2), 0);

  const uint8_t* stream = buffer.data() + 384 + 512 + 264 + 16 + 36 + 4 + 14;
  EXPECT_EQ(foreadkindgetl(stream, 12, &handle_), kKindRectangle);
  uint16_t class_id = 0;
  int32_t length = 0;
  EXPECT_EQ(foreadclassidl(stream, 12, &class_id, &length, &handle_), 0);
  EXPECT_EQ(class_id, 0x4160);
  auto state = std::make_unique<OverlayDrawState>();
  fosetlinedef(state.get());
  OverlayPrimitiveAttributes attributes{};
  Bytes line_type = words({0x5042, 3});
  EXPECT_EQ(foreadlinekindl(line_type.data(), &attributes, state.get(), &handle_), 0);
  EXPECT_EQ(attributes.lineKind, 2);
  Bytes definition = words({0x6038, 63, 0, static_cast<uint16_t>(-16400), 0, 0, 2, 60, 60});
  EXPECT_EQ(foreadlinedefl(definition.data(), &attributes, state.get(), &handle_), 0);
  EXPECT_EQ(state->lineDefinitions[0].dash1, 10);

  std::string calls = record();
  for (const char* entry :
       {"p_fogetreadsize(", "p_foreadd33(3,", "p_foreaddata(32,1,", "p_foprint_getdpi(", "p_fogetgrptype(",
        "p_fogetid(1)", "p_foprint_getwork1(1)", "p_foprint_getwork1(3)", "p_foprint_getwork2(", "p_foprintgdi(",
        "p_foprintove1(7)", "p_foprintove0(", "p_foprintovcm1(7)", "p_foprintcovcm1(65,7)", "p_foprintovcm0(7)",
        "p_foprintovcl(7)", "p_foprintpaper(1,2,3,4)", "p_foprintdch(400)", "p_fosethatch(65504)", "p_fovditofm(",
        "p_focreateenhmeta(x.emf)", "p_foovdentry(1,2)", "p_foreadkindget(12)", "p_foreadclassid(12)",
        "p_foreadlinekind(", "p_foreadlinedef("}) {
    EXPECT_NE(calls.find(entry), std::string::npos) << entry;
  }
}

TEST_F(PluginLoaderTest, MissingEntriesAnswerWithoutACall) {
  load('L');
  OverlayReadRequest request{};
  uint8_t out[64];
  EXPECT_EQ(foprintdch(out, 400, &handle_), kMissing16);
  EXPECT_TRUE(foprintdch(out, 400, &handle_) & 0x8000);
  EXPECT_EQ(foprintgdi(&handle_, &request), kOverlayEntryMissing);
  EXPECT_EQ(fovditofm(nullptr, &handle_, &request), kOverlayEntryMissing);
  int32_t meta_error = 0;
  EXPECT_EQ(focreateenhmeta("x.emf", &meta_error, &handle_, &request), nullptr);
  EXPECT_EQ(meta_error, kOverlayEntryMissing);
  EXPECT_EQ(focreateenhmeta("x.emf", nullptr, &handle_, &request), nullptr);
  EXPECT_EQ(foprint_getwork1(3, &handle_), kOverlayBadArgument);
  EXPECT_EQ(record().find("p_foprintdch"), std::string::npos);

  // Without a loaded plug-in every entry is missing.
  OverlayPluginHandle empty{};
  EXPECT_EQ(foreadd33(3, &empty, &request), kOverlayEntryMissing);
  EXPECT_EQ(foprintove1(out, &empty), kMissing16);
  EXPECT_EQ(foreadkindgetl(out, 0, &empty), kOverlayEntryMissing);
  EXPECT_EQ(foreaddatal(32, 3, nullptr, nullptr, &request), kOverlayEntryMissing);
  EXPECT_EQ(foreadlinekindl(out, nullptr, nullptr, &empty), kOverlayEntryMissing);
}

TEST_F(PluginLoaderTest, GdiPluginDrawsTheOverlayAndAnswersNullRequests) {
  load('G');
  using platform::gdi::DeviceContext;
  std::unique_ptr<DeviceContext, void (*)(DeviceContext*)> dc(DeviceContext::create_image(200, 300, 100, 100),
                                                                 &DeviceContext::destroy);
  testing_support::TempDir dir;
  std::string path = dir.file("FORM0001.OVL");
  // A rectangle from (144, 144) to (1008, 1152): at 100 dpi its left side is column 10.
  Picture frame;
  frame.picture = concat({words({0x4168, 144, static_cast<uint16_t>(-144), 1008, static_cast<uint16_t>(-1152)}),
                          end_picture()});
  write_file(path, picture_file(frame));
  std::vector<uint8_t> buffer(131072);
  OverlayReadRequest request{path.c_str(), buffer.data(), 131072, 0, 0, 0, 0, nullptr};
  ASSERT_EQ(foreadd33(3, &handle_, &request), 0);
  std::vector<uint8_t> scratch(kWorkAreaSize), state(kStateAreaSize);
  OverlayWorkArea scratch_area{scratch.data(), nullptr, 0}, state_area{state.data(), nullptr, 0};
  handle_.areaList2 = &scratch_area;
  handle_.stateAreaList = &state_area;
  handle_.dc = dc.get();
  EXPECT_EQ(foprintgdi(&handle_, &request), 0);
  // Drawn by the GDI plug-in's pass: the rectangle's left side, not the space beside it.
  EXPECT_NE(dc->pixel({10, 60}), platform::gdi::kWhite);
  EXPECT_EQ(dc->pixel({15, 60}), platform::gdi::kWhite);
  EXPECT_NE(record().find("p_foprintgdi(" + path), std::string::npos);
  EXPECT_EQ(foreadd33(3, &handle_, nullptr), -1);
  EXPECT_EQ(foprint_getdpi(&handle_, nullptr), 0xFFFFu);
  EXPECT_EQ(fogetid(1, nullptr, &handle_, nullptr), kOverlayBadArgument);
  EXPECT_EQ(foprint_getwork1(2, &handle_), 2);
  EXPECT_EQ(foprint_getwork1(3, &handle_), kOverlayBadArgument);
}

}  // namespace
