// The texts of the adapter base class's reports: per error code a message
// text and an advice number, the advice texts, and the fixed texts of a
// Java exception's report; each in English and in Japanese (Shift-JIS).
#pragma once

#include <cstdint>
#include <string_view>

namespace javabridge_classes {

struct ReportText {
  std::string_view english;
  std::string_view japanese;
  int32_t advice;                       // 1 to 10
};
struct AdviceText {
  std::string_view english;
  std::string_view japanese;
};

// The codes the tables name: -2 to -17, by the code without its sign.
inline constexpr int32_t kFirstTableCode = -2;
inline constexpr int32_t kLastTableCode = -17;
inline constexpr int32_t kReportTextCount = 16;
inline constexpr int32_t kAdviceTextCount = 10;

extern const ReportText kReportTexts[kReportTextCount];
extern const AdviceText kAdviceTexts[kAdviceTextCount];
// A Java exception's report: the fixed message behind the class name, and
// the detail when the exception's own text cannot be had.
extern const AdviceText kJavaErrorFixedText;
extern const AdviceText kJavaErrorNoDetailText;

inline const ReportText& report_text(int32_t code) { return kReportTexts[-code - 2]; }
inline const AdviceText& advice_text(int32_t advice) { return kAdviceTexts[advice - 1]; }

template <typename Text>
std::string_view in_language(const Text& text, bool japanese) {
  return japanese ? text.japanese : text.english;
}

}  // namespace javabridge_classes
