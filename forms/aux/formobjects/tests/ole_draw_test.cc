// OLE fields drawn into a page image: linked files, items of container
// documents, and the statuses of every entry.
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "forms/aux/formobjects/formobjects.h"
#include "platform/gdi/device_context.h"
#include "platform/os/libraries/dynamic_library.h"

namespace formobjects {
namespace {

namespace fs = std::filesystem;
using platform::gdi::Color;
using platform::gdi::DeviceContext;

// The entries are looked up by name at run time, as a host program would do it. If the library
// cannot be loaded, the pointers stay null and SetUp stops the test.
struct Entries {
  decltype(&POleInit) init = nullptr;
  decltype(&POleDraw) draw = nullptr;
  decltype(&POleGetLinkFile) link_file = nullptr;
  decltype(&POleExit) exit = nullptr;
  Entries() {
    void* library = platform::os::load_library("formobjects");
    if (library == nullptr) return;
    // The slot's own type gives the function type to look up, so one lambda serves all four
    // entries.
    auto bind = [library](auto& slot, const char* name) {
      slot = platform::os::find_entry<std::remove_reference_t<decltype(slot)>>(library, name);
    };
    bind(init, "POleInit");
    bind(draw, "POleDraw");
    bind(link_file, "POleGetLinkFile");
    bind(exit, "POleExit");
  }
};

const Entries& entries() {
  // The library is loaded on first use and shared by the tests, which therefore also share its
  // application state.
  static const Entries instance;
  return instance;
}

class OleDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(entries().draw, nullptr);
    // The process number in the name keeps test processes running side by side out of each other's
    // files.
    folder_ = fs::temp_directory_path() / ("formobjects_" + std::to_string(getpid()));
    fs::create_directories(folder_);
    // A 20 x 10 picture: red left half, blue right half.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 10);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, 10, 10);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 10, 0, 10, 10);
    cairo_fill(cr);
    cairo_destroy(cr);
    picture_ = (folder_ / "picture.png").string();
    cairo_surface_write_to_png(s, picture_.c_str());
    cairo_surface_destroy(s);
    text_ = (folder_ / "notes.txt").string();
    std::ofstream(text_) << "not a picture\n";
    container_ = (folder_ / "form.olc").string();
    // Fields are separated by tabs and start with the item number. Items 5 and 6 bracket the name
    // limit: a slash and 1,039 letters make 1,040 characters, one too many with the terminator,
    // while a slash and 1,038 letters fill the 1,040 bytes exactly.
    std::ofstream(container_) << "COBOL-OLE-CONTAINER 1\n# linked and embedded objects\n"
                              << "3\tlink\tpicture.png\n"
                              << "4\tembedded\tPaint.Picture\tpicture.png\n"
                              << "5\tlink\t/" << std::string(1039, 'n') << "\n"
                              << "6\tlink\t/" << std::string(1038, 'n') << "\n";
    page_ = DeviceContext::create_image(100, 60);
  }
  void TearDown() override {
    DeviceContext::destroy(page_);
    fs::remove_all(folder_);
  }

  // The request points into the string passed as file, so that string must outlive it; the tests
  // pass fixture members for this reason.
  POleRequest request(uint16_t kind, const std::string& file, int32_t item = 0) {
    POleRequest r;
    std::memset(&r, 0, sizeof r);
    r.dc = page_;
    // The rectangle is 40 by 20, twice the picture's size in both directions.
    r.left = 10, r.top = 10, r.right = 50, r.bottom = 30;
    r.kind = kind;
    r.itemNumber = item;
    r.fileName = file.c_str();
    // This is none of the Status values, so a test can tell a written status from an untouched
    // one.
    r.status = 0xEEEE;
    return r;
  }
  Color at(int x, int y) const { return page_->pixel({x, y}); }

  fs::path folder_;
  std::string picture_, text_, container_;
  DeviceContext* page_ = nullptr;
};

constexpr Color kRed = platform::gdi::rgb(255, 0, 0), kBlue = platform::gdi::rgb(0, 0, 255),
                kWhite = platform::gdi::kWhite;

// Each source column covers two page columns: red fills 10 to 29 and blue 30 to 49. Right and
// bottom edges are exclusive, so column 50 and row 30 stay white.
TEST_F(OleDrawTest, LinkedPictureIsDrawnIntoTheRectangle) {
  POleRequest r = request(0, picture_);
  EXPECT_EQ(entries().draw(&r), 0);
  EXPECT_EQ(r.status, 0);
  // The 20 x 10 picture stretched over 40 x 20 pixels at (10, 10).
  EXPECT_EQ(at(10, 10), kRed);
  EXPECT_EQ(at(29, 29), kRed);
  EXPECT_EQ(at(30, 10), kBlue);
  EXPECT_EQ(at(49, 29), kBlue);
  EXPECT_EQ(at(9, 10), kWhite);
  EXPECT_EQ(at(50, 20), kWhite);
  EXPECT_EQ(at(20, 30), kWhite);
  // The page is saved into the folder that TearDown removes.
  page_->save_png((folder_ / "page.png").string());
}

TEST_F(OleDrawTest, ContainerItemsByNumber) {
  POleRequest linked = request(kKindContainerItem, container_, 3);
  EXPECT_EQ(entries().draw(&linked), 0);
  EXPECT_EQ(at(12, 12), kRed);
  POleRequest embedded = request(kKindContainerItem, container_, 4);
  // The second rectangle is 20 wide and lies clear of the first, so its pixels can only come from
  // the embedded item: red from 60, blue from 70.
  embedded.left = 60, embedded.right = 80;
  EXPECT_EQ(entries().draw(&embedded), 0);
  EXPECT_EQ(at(61, 12), kRed);
  EXPECT_EQ(at(79, 12), kBlue);
  // An item number the document does not hold.
  POleRequest missing = request(kKindContainerItem, container_, 9);
  EXPECT_EQ(entries().draw(&missing), -1);
  // The failure shows in the result alone, because the closing exit has overwritten the status.
  EXPECT_EQ(missing.status, 0);
  // Not a container document.
  POleRequest not_container = request(kKindContainerItem, picture_, 3);
  EXPECT_EQ(entries().draw(&not_container), -1);
  // init succeeds with the same file because it only creates an empty document; the named file is
  // first opened by link_file, whose status then stays visible.
  EXPECT_EQ(entries().init(&not_container), 0);
  EXPECT_EQ(entries().link_file(&not_container), -1);
  EXPECT_EQ(not_container.status, kStatusNoDocument);
}

TEST_F(OleDrawTest, StatusesOfTheEntries) {
  // A file that cannot be linked as a picture.
  POleRequest text = request(0, text_);
  EXPECT_EQ(entries().draw(&text), -1);
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(at(12, 12), kWhite);
  // No device context: POleInit reports 5 and opens nothing; POleDraw
  // reports through POleExit, so its status is 0.
  POleRequest no_dc = request(0, picture_);
  no_dc.dc = nullptr;
  EXPECT_EQ(entries().init(&no_dc), -1);
  EXPECT_EQ(no_dc.status, kStatusMissing);
  // init has already reported and cleared its failure, so exit finds nothing pending.
  EXPECT_EQ(entries().exit(&no_dc), 0);
  // The marker is put back so that the 0 below must have been written by draw.
  no_dc.status = 0xEEEE;
  EXPECT_EQ(entries().draw(&no_dc), -1);
  EXPECT_EQ(no_dc.status, 0);
  POleRequest no_file = request(0, picture_);
  no_file.fileName = nullptr;
  EXPECT_EQ(entries().init(&no_file), -1);
  EXPECT_EQ(no_file.status, kStatusMissing);
}

TEST_F(OleDrawTest, LinkSourceNames) {
  struct Case {
    int32_t item;
    int32_t result;
    uint16_t status;
    std::string name;  // empty: the buffer stays untouched
  };
  const Case cases[] = {
      {3, 0, kStatusOk, (folder_ / "picture.png").string()},
      {4, -1, kStatusNotDrawn, ""},  // embedded, not linked
      {9, -1, kStatusNotDrawn, ""},
      // With its terminator the name must fit the forms engine's 1,040 bytes.
      {5, -1, kStatusNotDrawn, ""},
      {6, 0, kStatusOk, "/" + std::string(1038, 'n')},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.item);
    // The 16 bytes beyond the stated size would reveal a write past the end.
    std::string buffer(kLinkNameBuffer + 16, '#');
    POleRequest r = request(kKindContainerItem, container_, k.item);
    r.linkBuffer = buffer.data();
    // link_file works from the fields stored by init, so init must come first for each case.
    ASSERT_EQ(entries().init(&r), 0);
    EXPECT_EQ(entries().link_file(&r), k.result);
    EXPECT_EQ(r.status, k.status);
    if (k.name.empty()) {
      // Comparing the whole buffer also catches a partial copy.
      EXPECT_EQ(buffer, std::string(kLinkNameBuffer + 16, '#'));
    } else if (k.name.size() < kLinkNameBuffer) {
      // Reading up to the terminator proves that it was copied too; otherwise the filler
      // characters would follow the name.
      EXPECT_EQ(std::string(buffer.c_str()), k.name);
    }
    entries().exit(&r);
  }
}

}  // namespace
}  // namespace formobjects
