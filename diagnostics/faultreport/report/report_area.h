// The report area: one reserved range of address space that collects the
// report's text, committed step by step as the text grows. Its header
// stays at its start; the text follows directly behind it. An append that
// would run past the reservation is dropped whole (a later, shorter one
// that fits is stored), so the reservation bounds the report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace faultreport {

class ReportArea {
 public:
  struct Header {
    uint32_t reserved;   // bytes from the start of the header
    uint32_t committed;  // bytes from the start of the header
    uint32_t step;       // bytes committed at a time
    uint32_t unused;
    char* start;         // first byte of the text
    char* position;      // next free byte
  };
  static constexpr size_t kHeaderBytes = 20;  // the header as the text's offset counts it

  // Null on failure, with the failing call's name and the system error.
  // A size of 0 means 10 MiB; an initial amount below a page two pages; a
  // step of 0 one page; all raised to whole pages (the size at most the
  // whole pages below 4 GiB).
  static ReportArea* reserve(size_t size, size_t initial, size_t step, const char** failed_call, uint32_t* error);
  // False (with the error) when a commit failed; `stored` receives the
  // bytes stored (0 when dropped).
  bool append(std::string_view bytes, size_t* stored, uint32_t* error);
  std::string_view text() const;
  size_t reserved() const { return header_.reserved; }
  size_t capacity() const { return header_.reserved - kHeaderBytes; }
  // Gives the range back and deletes the area; false (with the error) when
  // the system refused, the area is gone either way.
  static bool release(ReportArea* area, uint32_t* error);

 private:
  ReportArea() = default;
  char* base_ = nullptr;
  Header header_{};
};

}  // namespace faultreport
