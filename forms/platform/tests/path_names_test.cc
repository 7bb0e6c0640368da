// Names through the exported entries: URL lengths, joining and splitting,
// folder lists, the full-path test, error classes; double-byte names in
// Shift-JIS and names at the 1,040-byte limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/platform/files/file_services.h"
#include "forms/platform/tests/text_test_support.h"

namespace {

TEST(PathNames, UrlLengths) {
  struct Case {
    const char* name;
    int32_t length;
  };
  for (const Case& c : std::vector<Case>{{"http://Server", 13},
                                         {"HTTP://server/a;b", 13},
                                         {"HTTP://server;x/a", 13},
                                         {"FILE://C:/dir/x", 9},
                                         {"HTTPS://x", 9},
                                         {"hTtPs://x/y", 9},
                                         {"ftp://h/f", 7},
                                         {"GOPHER://g", 10},
                                         {"GOPHER:/", 0},
                                         {"C:\\dir\\file", 0},
                                         {"/usr/x", 0},
                                         {"", 0},
                                         {"HTTP:/x", 0}}) {
    EXPECT_EQ(ExZqFilUrlCheck(c.name), c.length) << c.name;
  }
  // A null name counts as no URL.
  EXPECT_EQ(ExZqFilUrlCheck(nullptr), 0);
}

TEST(PathNames, JoinAndSplit) {
  // A slash is added only if the folder does not already end in a separator, and a dot only if the
  // extension lacks one. With an empty name the extension is dropped, so "/d" and "txt" give
  // "/d/". In a URL the backslash is an ordinary character, and a folder ending in one still gets
  // its slash.
  struct Join {
    const char *folder, *name, *extension, *path;
  };
  for (const Join& c : std::vector<Join>{{"C:\\dir\\", "a", "txt", "C:\\dir\\a.txt"},
                                         {"C:\\dir\\", "a", ".txt", "C:\\dir\\a.txt"},
                                         {"/dir/", "a", "txt", "/dir/a.txt"},
                                         {"/dir", "a", "txt", "/dir/a.txt"},
                                         {"/d", "", "txt", "/d/"},
                                         {"", "a", "b", "a.b"},
                                         {nullptr, "a", nullptr, "a"},
                                         {"HTTP://h/d", "f", "", "HTTP://h/d/f"},
                                         {"HTTP://h/d\\", "f", "", "HTTP://h/d\\/f"}}) {
    // The old text makes an output that was never written show up in the comparison.
    char path[kZqPathBuffer] = "junk";
    ExZqFilCreatePath(c.folder, c.name, c.extension, path);
    EXPECT_STREQ(path, c.path) << c.name;
  }

  // Mode 1 cuts the extension at the last dot; mode 0 leaves it in the name and empties the
  // extension. The folder loses its closing separator unless the path ends there: "/dir/" comes
  // back whole, with an empty name. In a URL only the slash divides, so "d\\f" stays one name.
  struct Split {
    const char* path;
    int32_t mode;
    const char *folder, *name, *extension;
  };
  for (const Split& c : std::vector<Split>{{"C:\\dir\\file.tar.gz", 1, "C:\\dir", "file.tar", "gz"},
                                           {"C:\\dir\\file.tar.gz", 0, "C:\\dir", "file.tar.gz", ""},
                                           {"/dir/sub\\file.x", 1, "/dir/sub", "file", "x"},
                                           {"C:\\dir\\", 1, "C:\\dir\\", "", ""},
                                           {"/dir/", 1, "/dir/", "", ""},
                                           {"file.txt", 1, "", "file", "txt"},
                                           {"HTTP://h/d/f.x", 1, "HTTP://h/d", "f", "x"},
                                           {"HTTP://h/d\\f.x", 1, "HTTP://h", "d\\f", "x"},
                                           {"noext", 1, "", "noext", ""}}) {
    char folder[kZqPathBuffer] = "junk", name[kZqPathBuffer] = "junk", extension[kZqPathBuffer] = "junk";
    ExZqFilSplitPath(c.path, folder, name, extension, c.mode);
    EXPECT_STREQ(folder, c.folder) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
    EXPECT_STREQ(extension, c.extension) << c.path;
  }
  char kept[8] = "kept";
  ExZqFilSplitPath("", kept, nullptr, nullptr, 1);  // an empty path changes nothing
  EXPECT_STREQ(kept, "kept");
  // Any output may be null; the call only has to return.
  ExZqFilSplitPath("a/b.c", nullptr, nullptr, nullptr, 1);
}

// 1,039 bytes is the longest path the split takes; a longer one empties
// every output rather than overrunning the work copy.
TEST(PathNames, SplitAtTheLengthLimit) {
  for (size_t length : {1039, 1040, 5000}) {
    // "/d/" and ".ext" take seven characters, so a name of length - 7 makes the path exactly as
    // long as wanted.
    const std::string path = "/d/" + std::string(length - 7, 'n') + ".ext";
    ASSERT_EQ(path.size(), length);
    char folder[kZqPathBuffer] = "junk", name[kZqPathBuffer] = "junk", extension[kZqPathBuffer] = "junk";
    ExZqFilSplitPath(path.c_str(), folder, name, extension, 1);
    // The buffer size includes the terminator, so 1,039 characters fit and 1,040 do not.
    const bool taken = length < kZqPathBuffer;
    EXPECT_STREQ(folder, taken ? "/d" : "") << length;
    EXPECT_EQ(std::string(name).size(), taken ? length - 7 : 0) << length;
    EXPECT_STREQ(extension, taken ? "ext" : "") << length;
  }
  // A join that would not fit a 1,040-byte buffer gives the empty text.
  const std::string long_name(1036, 'n');
  char path[kZqPathBuffer] = "junk";
  // Folder, added slash and name come to 2 + 1 + 1036 = 1039, which just fits. The one letter more
  // in "/dd" leaves no room for the terminator.
  ExZqFilCreatePath("/d", long_name.c_str(), "", path);
  EXPECT_EQ(std::string(path).size(), 1039u);
  ExZqFilCreatePath("/dd", long_name.c_str(), "", path);
  EXPECT_STREQ(path, "");
}

TEST(PathNames, FolderListsSeparatorsAndFullPaths) {
  char entry[kZqPathBuffer] = "junk";
  const char* list = "A;B;X";
  // The first entry is copied out and the result points into the caller's own list, just past the
  // separator. Passing it back in gives the next entry; null says that the entry just copied was
  // the last, so that entry must be used before stopping.
  EXPECT_EQ(ExZqFilGetDirName(list, entry), list + 2);
  EXPECT_STREQ(entry, "A");
  EXPECT_EQ(ExZqFilGetDirName("X", entry), nullptr);
  EXPECT_STREQ(entry, "X");
  EXPECT_EQ(ExZqFilGetDirName("", entry), nullptr);
  EXPECT_STREQ(entry, "");
  const char* urls = "HTTP://h;p/d;B";  // the search starts after the URL's host
  EXPECT_STREQ(ExZqFilGetDirName(urls, entry), "p/d;B");
  EXPECT_STREQ(entry, "HTTP://h");

  EXPECT_STREQ(ExZqFilGetPathCode(), ";");
  int32_t url_length = 9;
  EXPECT_STREQ(ExZqFilGetDirCode("HTTP://h/d", &url_length), "/");
  EXPECT_EQ(url_length, 8);
  EXPECT_STREQ(ExZqFilGetDirCode(nullptr, &url_length), "/");
  EXPECT_EQ(url_length, 0);

  // The answer is 0 for a full path and -1 for any other, so it must not be read as a truth value.
  // A drive letter is enough without a separator, as in "C:file", and so is a leading separator
  // without a drive.
  for (const char* relative : {"dir\\file", "dir/file", "file", ""}) EXPECT_EQ(ExZqFilFullpathCheck(relative), -1) << relative;
  for (const char* full : {"\\dir", "/usr/x", "C:file", "HTTP://h/x", "ftp://h"})
    EXPECT_EQ(ExZqFilFullpathCheck(full), 0) << full;
}

TEST(PathNames, ErrorClasses) {
  // Class 4 takes what the other classes do not claim, 0 and 0xFFFFFFFF among them. The numbers
  // 1809 and 1810 are neighbours in different classes, so the match has to be exact.
  struct Case {
    uint32_t error;
    int32_t kind;
  };
  for (const Case& c : std::vector<Case>{{112, 1}, {39, 1}, {8, 2}, {1130, 2}, {5, 3}, {267, 3}, {1809, 3},
                                         {2, 3},   {18, 4}, {0, 4}, {0xFFFFFFFF, 4}, {1810, 4}}) {
    EXPECT_EQ(ExZqFilErrorChk(c.error), c.kind) << c.error;
  }
}

// These tests need the Japanese code page. Read one byte at a time, the 0x5C inside the character
// would be a backslash and the paths would split in the middle of it.
class ShiftJisPathNames : public text_testing::JapaneseContext {};

// "ソ" (0x83 0x5C) ends in the backslash's code: only real separators split.
TEST_F(ShiftJisPathNames, SecondBytesAreNoSeparators) {
  const std::string so = "\x83\x5C";
  // The byte 0x5C occurs four times in this path, but only two of them are separators: the one
  // after "C:" and the one after "dir".
  const std::string path = "C:\\" + so + "dir\\" + so + ".txt";
  char folder[kZqPathBuffer], name[kZqPathBuffer], extension[kZqPathBuffer];
  ExZqFilSplitPath(path.c_str(), folder, name, extension, 1);
  EXPECT_EQ(std::string(folder), "C:\\" + so + "dir");
  EXPECT_EQ(std::string(name), so);
  EXPECT_STREQ(extension, "txt");
  // Here the path's very last byte is 0x5C. Taken for a separator, it would make the whole path a
  // folder with an empty name, as "/dir/" is above.
  ExZqFilSplitPath(("d\\" + so).c_str(), folder, name, extension, 1);
  EXPECT_STREQ(folder, "d");
  EXPECT_EQ(std::string(name), so);
  char joined[kZqPathBuffer];
  ExZqFilCreatePath(("C:\\" + so).c_str(), "a", "b", joined);
  EXPECT_EQ(std::string(joined), "C:\\" + so + "/a.b");  // the folder's last character is no separator
}

}  // namespace
