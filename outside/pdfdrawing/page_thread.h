// A document's pages drawn on a thread of their own. The caller's page and
// text calls are checked and their texts converted as they come; what
// they draw waits as steps, handed over a page at a time (pages of few
// steps a few together), and the thread draws them in their order while
// the caller goes on with the next page.
// Every other call of the document first waits until all that was handed
// over is drawn (settle), so that only one thread at a time touches what
// the document draws with. The thread takes none of the process's signals.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "forms/engine/pdf/pdf_library.h"

namespace meta2pdf {

struct Face;

// One drawing call of a page, its arguments copied. A step's storage is
// kept from page to page, so that a page in steady use allocates nothing.
struct PageStep {
  enum class Kind { kBeginPage, kText, kEndPage };
  Kind kind = Kind::kText;
  // kBeginPage: the page's size and matrix as the call gave them.
  double width = 0, height = 0;
  double matrix[6] = {};
  // kText: the face, the attributes, the position, the places of a text
  // whose characters stand at places of their own (`placed`), its UTF-8
  // and the end of each character's UTF-8 in it.
  const Face* face = nullptr;
  formengine::Meta2PdfTextAttr attributes = {};
  formengine::Meta2PdfPosition position = {};
  bool placed = false;
  std::vector<formengine::Meta2PdfPosition> places;
  std::string utf8;
  std::vector<size_t> ends;
};

class PageThread {
 public:
  // `draw` draws one step and gives 0 or the failure the call would have
  // returned.
  explicit PageThread(std::function<int32_t(const PageStep&)> draw);
  // Draws all that is gathered and handed over, then stops the thread.
  ~PageThread();
  PageThread(const PageThread&) = delete;
  PageThread& operator=(const PageThread&) = delete;

  // The next step of the page being gathered, to be filled in.
  PageStep& add(PageStep::Kind kind);
  // Hands the steps gathered to the thread; waits while as many batches as
  // it may run ahead are still to be drawn.
  void hand_over();
  // The end of a page: its steps are handed over once enough are gathered
  // to be worth waking the thread for; pages of few steps go together.
  void page_ended();
  // Hands over and waits until everything is drawn.
  void settle();
  // The first failure of a step drawn since the last call, then 0: the
  // failure reaches the caller with the document's next call.
  int32_t take_failure();

 private:
  struct Batch {
    std::vector<PageStep> steps;
    size_t used = 0;
  };
  // Batches handed over and not yet drawn at most.
  static constexpr size_t kBatchesAhead = 2;
  // Steps that make a batch worth handing over at a page's end.
  static constexpr size_t kStepsToHandOver = 64;

  void work();
  std::unique_ptr<Batch> spare_batch();

  std::function<int32_t(const PageStep&)> draw_;
  std::unique_ptr<Batch> gathering_;
  std::mutex mutex_;
  std::condition_variable wake_;   // a batch handed over, or the stop
  std::condition_variable drawn_;  // a batch drawn
  std::deque<std::unique_ptr<Batch>> waiting_;
  std::vector<std::unique_ptr<Batch>> spare_;
  bool drawing_ = false;
  bool stop_ = false;
  std::atomic<int32_t> failure_{0};
  std::thread thread_;
};

}  // namespace meta2pdf
