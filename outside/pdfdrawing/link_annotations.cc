// The incremental update of link annotations: each page with links is
// written again with its /Annots array, the annotations as new objects,
// and a cross-reference section that points back at cairo's.
#include "outside/pdfdrawing/link_annotations.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "outside/pdfdrawing/recording.h"

namespace meta2pdf {
namespace {

// The number after `key` at or after `from` (-1 when there is none).
long number_after(const std::string& pdf, const std::string& key, size_t from = 0) {
  // The search runs to the end of the file, so a key absent from the trailer may still be met in
  // text behind it.
  const size_t at = pdf.find(key, from);
  if (at == std::string::npos) return -1;
  // strtol skips blanks and stops at the first character that is no digit: "/Root 12 0 R" gives
  // 12, the object number without its generation.
  return std::strtol(pdf.c_str() + at + key.size(), nullptr, 10);
}

// The object numbers of the page tree's kids, in page order.
std::vector<long> page_objects(const std::string& pdf) {
  std::vector<long> pages;
  const size_t tree = pdf.find("/Type /Pages");
  if (tree == std::string::npos) return pages;
  // Kids are taken as the pages themselves; a kid that is itself a tree node is not followed.
  const size_t kids = pdf.find("/Kids [", tree);
  const size_t end = kids == std::string::npos ? kids : pdf.find(']', kids);
  if (end == std::string::npos) return pages;
  // 7 is the length of "/Kids [". From "5 0 R 9 0 R" the loop takes 5, moves past its R, then
  // takes 9.
  const char* p = pdf.c_str() + kids + 7;
  while (p < pdf.c_str() + end) {
    char* next = nullptr;
    const long object = std::strtol(p, &next, 10);
    if (next == p) break;
    pages.push_back(object);
    const char* ref = std::strchr(next, 'R');
    if (ref == nullptr) break;
    p = ref + 1;
  }
  return pages;
}

// A PDF string in parentheses: a(b) becomes (a\(b\)), so a parenthesis in a URI cannot end the
// string early.
std::string literal(const std::string& text) {
  std::string out = "(";
  for (char c : text) {
    if (c == '\\' || c == '(' || c == ')') out += '\\';
    out += c;
  }
  return out + ")";
}

}  // namespace

bool add_link_annotations(std::string* pdf, const std::vector<PageLink>& links) {
  if (links.empty()) return true;
  // The last trailer is the one in force, hence the search from the end.
  const size_t trailer = pdf->rfind("trailer");
  const size_t startxref = pdf->rfind("startxref");
  if (trailer == std::string::npos || startxref == std::string::npos) return false;
  // /Size is one more than the highest object number, so new objects are numbered from it: with
  // /Size 12, two links become 12 and 13 and the new trailer says 14.
  long size = number_after(*pdf, "/Size ", trailer);
  const long root = number_after(*pdf, "/Root ", trailer);
  const long info = number_after(*pdf, "/Info ", trailer);
  const long previous = std::strtol(pdf->c_str() + startxref + 9, nullptr, 10);
  const std::vector<long> pages = page_objects(*pdf);
  if (size <= 0 || root <= 0) return false;
  std::map<long, std::string> annots;   // page object: its annotation references
  std::map<long, size_t> offsets;       // every object written here
  std::string update = "\n";
  for (const PageLink& link : links) {
    // A page out of range gives up with *pdf untouched, since everything is gathered in `update`
    // until the end.
    if (link.page < 0 || static_cast<size_t>(link.page) >= pages.size()) return false;
    const long object = size++;
    // Offsets count from the start of the whole file, so the old length is added.
    offsets[object] = pdf->size() + update.size();
    update += std::to_string(object) + " 0 obj\n<< /Type /Annot /Subtype /Link /Rect [" + number(link.rect[0]) + " " +
              number(link.rect[1]) + " " + number(link.rect[2]) + " " + number(link.rect[3]) +
              "] /Border [0 0 0] /A << /Type /Action /S /URI /URI " + literal(link.uri) + " >> >>\nendobj\n";
    annots[pages[link.page]] += std::to_string(object) + " 0 R ";
  }
  for (const auto& [page, references] : annots) {
    // The leading newline keeps page 5 from matching inside "15 0 obj".
    const std::string head = "\n" + std::to_string(page) + " 0 obj";
    const size_t at = pdf->find(head);
    const size_t end = at == std::string::npos ? at : pdf->find("endobj", at);
    // The last >> before endobj closes the page's dictionary; /Annots goes in just ahead of it.
    const size_t close = end == std::string::npos ? end : pdf->rfind(">>", end);
    if (close == std::string::npos || close < at) return false;
    offsets[page] = pdf->size() + update.size();
    update += pdf->substr(at + 1, close - at - 1) + "/Annots [ " + references + "]\n>>\nendobj\n";
  }
  const size_t xref = pdf->size() + update.size();
  update += "xref\n";
  for (const auto& [object, offset] : offsets) {
    char entry[32];
    // A cross-reference entry must be exactly 20 bytes, the blank before the newline included.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    update += std::to_string(object) + " 1\n" + entry;
  }
  update += "trailer\n<< /Size " + std::to_string(size) + " /Root " + std::to_string(root) + " 0 R" +
            (info > 0 ? " /Info " + std::to_string(info) + " 0 R" : std::string()) + " /Prev " +
            std::to_string(previous) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  *pdf += update;
  return true;
}

}  // namespace meta2pdf
