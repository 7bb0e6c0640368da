// Container documents as files: what is read, what is refused.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/ole/container.h"

namespace platform::ole {
namespace {

// Renders by name alone: a path containing "ok" gives one opaque green pixel and other paths give
// nothing, so the link test needs no image files.
class NoRenderer final : public Renderer {
 public:
  std::optional<Picture> render(const std::string& path) override {
    if (path.find("ok") == std::string::npos) return std::nullopt;
    return Picture{1, 1, {0xFF00FF00u}};
  }
};

std::unique_ptr<Document> open_text(const std::string& text) {
  // The process number keeps test processes running side by side apart, and /tmp becomes the
  // folder that relative names in the text are taken from.
  const std::string path = "/tmp/ole_container_" + std::to_string(getpid()) + ".olc";
  // The stream is a temporary that ends with this statement, so the text is flushed and closed
  // before open reads it.
  std::ofstream(path) << text;
  auto document = Document::open(path);
  std::remove(path.c_str());
  return document;
}

TEST(ContainerTest, DocumentsAreReadOrRefusedWhole) {
  auto document = open_text("COBOL-OLE-CONTAINER 1\n\n# comment\n7\tlink\tsub/a.png\n8\tembedded\tX\t/p.png\n");
  ASSERT_NE(document, nullptr);
  ASSERT_EQ(document->items().size(), 2u);
  EXPECT_EQ(document->items()[0]->number(), 7);
  EXPECT_EQ(document->items()[0]->type(), ItemType::kLink);
  EXPECT_EQ(document->items()[0]->source_display_name(), "/tmp/sub/a.png");
  EXPECT_EQ(document->items()[1]->type(), ItemType::kEmbedded);
  // In turn: no header, another format number, item numbers that are not numeric, negative or
  // beyond int32_t, an unknown type word, and missing fields.
  const char* refused[] = {
      "",
      "COBOL-OLE-CONTAINER 2\n",
      "COBOL-OLE-CONTAINER 1\nx\tlink\ta\n",
      "COBOL-OLE-CONTAINER 1\n-1\tlink\ta\n",
      "COBOL-OLE-CONTAINER 1\n99999999999\tlink\ta\n",
      "COBOL-OLE-CONTAINER 1\n1\tstatic\ta\n",
      "COBOL-OLE-CONTAINER 1\n1\tembedded\tX\n",
      "COBOL-OLE-CONTAINER 1\n1\tlink\n",
  };
  for (const char* text : refused) EXPECT_EQ(open_text(text), nullptr) << text;
  EXPECT_EQ(Document::open("/nonexistent/form.olc"), nullptr);
}

TEST(ContainerTest, LinksAreMadeOnlyToWhatRenders) {
  NoRenderer renderer;
  auto document = Document::create_empty();
  EXPECT_EQ(document->create_link_from_file("/x/bad.txt", renderer), nullptr);
  // This pointer stays usable after the second link is added, because growth of the vector moves
  // the unique_ptr owners and not the items.
  ClientItem* first = document->create_link_from_file("/x/ok.png", renderer);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->number(), 1);
  EXPECT_EQ(document->create_link_from_file("/x/ok2.png", renderer)->number(), 2);
  EXPECT_TRUE(first->update_link(renderer));
  EXPECT_TRUE(initialize());
  uninitialize();
}

}  // namespace
}  // namespace platform::ole
