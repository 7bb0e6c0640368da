// The session's glyph folder: made once under the work folder with mode
// 0700 and a name of its own, never a folder that is there already, its
// failure by the file error class, and its removal with the session.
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

}  // namespace
