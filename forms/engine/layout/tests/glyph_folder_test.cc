// The session's glyph folder: made once under the work folder with mode
// 0700 and a name of its own, never a folder that is there already, its
// failure by the file error class, and its removal with the session; the
// environment's choice that undefined user-defined characters are no
// error.
#include <sys/stat.h>

#include "forms/engine/layout/glyph_folder.h"
#include "forms/engine/layout/tests/layout_fixture.h"
#include "testing/scoped_env.h"

namespace {

using namespace engine_testing;

using GlyphFolder = LayoutSession;

TEST_F(GlyphFolder, MadeOnceWithItsOwnNameAndRemovedAtClose) {
  ZqErrCtx* ctx = &block(handle_)->own_context;
  // Folders of the names a prefix might give are there already.
  for (const char* taken : {"ZQW000000", "ZQWAAAAAA", "ZQWzzzzzz"})
    std::filesystem::create_directory(dir_.file(taken));
  const char* folder = formengine::zqfchr520_GetGlyphDir(ctx, ditbl());
  ASSERT_NE(folder, nullptr);
  const std::string made = folder;
  EXPECT_EQ(std::filesystem::path(made).parent_path(), dir_.path());
  EXPECT_EQ(std::filesystem::path(made).filename().string().rfind("ZQW", 0), 0u);
  EXPECT_EQ(std::filesystem::path(made).filename().string().size(), 9u);
  for (const char* taken : {"ZQW000000", "ZQWAAAAAA", "ZQWzzzzzz"}) EXPECT_NE(made, dir_.file(taken));
  struct stat info {};
  ASSERT_EQ(stat(made.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(std::string(formengine::zqfchr520_GetGlyphDir(ctx, ditbl())), made) << "made once";
  std::ofstream(made + "/00E0.PNG") << "glyph";
  ASSERT_EQ(close(handle_), 0) << status();
  handle_ = -1;
  EXPECT_FALSE(std::filesystem::exists(made));
}

TEST_F(GlyphFolder, AWorkFolderThatIsNotThere) {
  testing_support::ScopedEnv work("ZELDTMP", dir_.file("gone").c_str());
  ZqErrCtx* ctx = &block(handle_)->own_context;
  EXPECT_EQ(formengine::zqfchr520_GetGlyphDir(ctx, ditbl()), nullptr);
  EXPECT_EQ(formengine::status_of(ctx->primary.code), 0x3138) << "18";
  EXPECT_EQ(ctx->primary.code >> 16, 0x40B2u);
  EXPECT_EQ(ditbl()->layout.glyph_dir[0], '\0');
}

// ZELDGAIJIERROR=N of the session's environment: a user-defined
// character without a glyph in a Unicode field is no error.
TEST_F(GlyphFolder, UndefinedCharactersAreNoErrorWithZeldgaijierrorN) {
  const std::string text("\x6F\x22\xE0\x00\x5B\x57", 6);   // "漢", U+E000, "字"
  for (const char* value : {"N", "Y"}) {
    SCOPED_TRACE(value);
    ASSERT_EQ(close(handle_), 0);
    testing_support::ScopedEnv setting("ZELDGAIJIERROR", value);
    ASSERT_NE(open_pdf(), -1) << status();
    a4_portrait();
    ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
    formengine::CharField f = field(7200, 7200, 0);
    f.code_set = 6;
    const bool off = std::string(value) == "N";
    EXPECT_EQ(lay_out(f, text), off ? 0 : -1);
    if (!off) {
      EXPECT_EQ(formengine::status_of(block(handle_)->own_context.primary.code), 0x3954) << "9T";
    }
  }
}

}  // namespace

// A stream device cannot print web external characters: the field fails
// with "9P" 0x0BB1 before a glyph is asked for or a character written.
TEST_F(GlyphFolder, WebExternalCharactersAreRefusedOnAStreamDevice) {
  const std::string text("\x4E\x9C\x5B\x57", 4);   // "亜字" in UCS-2
  formengine::CharField f = field(7200, 7200, 21000);
  f.code_set = 6;
  f.web_gaiji = 1;
  EXPECT_EQ(lay_out(f, text), -1);
  ZqErrCtx* ctx = &block(handle_)->own_context;
  EXPECT_EQ(formengine::status_of(ctx->primary.code), 0x3950) << "9P";
  EXPECT_EQ(ctx->primary.code >> 16, 0x0BB1u);
  EXPECT_EQ(ditbl()->layout.glyph_dir[0], '\0') << "no glyph folder";
  EXPECT_TRUE(calls().empty());
}
