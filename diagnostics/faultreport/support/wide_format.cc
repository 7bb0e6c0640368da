/*
 * Walks a UTF-16 format once, copying plain units and parsing what follows a percent sign into a
 * Conversion, whose text is appended to one growing string. Texts and single units are padded
 * here, counted in UTF-16 units, while numbers go to snprintf with a byte format rebuilt from the
 * parsed fields. The parser and number_text read the same argument list from left to right, so the
 * arguments must match the format in order and type. The variadic functions wrap the list form,
 * and format_bounded then copies the result into the caller's buffer.
 */
#include "diagnostics/faultreport/support/wide_format.h"

#include <cstdio>
#include <string_view>

#include "diagnostics/faultreport/support/text_conversion.h"

namespace faultreport {
namespace {

struct Conversion {
  std::string flags;
  int width = -1;
  // -1 means not given, which differs from 0: "%.0s" cuts a text to nothing, "%s" leaves it whole.
  int precision = -1;
  std::string length;  // "", "h", "l", "ll", "z"
  char form = 0;
};

void pad(std::u16string& out, std::u16string_view text, const Conversion& c) {
  size_t width = c.width > 0 ? static_cast<size_t>(c.width) : 0;
  bool left = c.flags.find('-') != std::string::npos;
  if (!left && text.size() < width) out.append(width - text.size(), u' ');
  out += text;
  if (left && text.size() < width) out.append(width - text.size(), u' ');
}

// Takes the list by reference, so that the argument read here is also used up for the caller's
// next conversion.
std::u16string number_text(const Conversion& c, va_list& arguments) {
  std::string spec = "%" + c.flags;
  if (c.width >= 0) spec += std::to_string(c.width);
  if (c.precision >= 0) spec += "." + std::to_string(c.precision);
  char buffer[64];
  bool is_signed = c.form == 'd' || c.form == 'i';
  if (c.form == 'p') {
    std::snprintf(buffer, sizeof buffer, (spec + "p").c_str(), va_arg(arguments, void*));
  } else if (c.length == "ll" || c.length == "z" || c.length == "l") {
    // Arguments of l, ll and z are read at their own width and then widened to long long, so one
    // ll spec serves all three.
    spec += "ll";
    spec += c.form;
    if (is_signed) {
      long long value = c.length == "ll" ? va_arg(arguments, long long)
                        : c.length == "z" ? static_cast<long long>(va_arg(arguments, ptrdiff_t))
                                          : va_arg(arguments, long);
      std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
    } else {
      unsigned long long value = c.length == "ll" ? va_arg(arguments, unsigned long long)
                                 : c.length == "z" ? va_arg(arguments, size_t)
                                                   : va_arg(arguments, unsigned long);
      std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
    }
  } else {
    // A short argument arrives promoted to int, so int is read; the h kept in the spec narrows it
    // again: %hx of 0x12345 gives 2345.
    spec += c.length;
    spec += c.form;
    if (is_signed) std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(arguments, int));
    else std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(arguments, unsigned));
  }
  return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
}

}  // namespace

std::u16string format_wide_list(const char16_t* format, va_list list) {
  // Reads from a copy, so the caller's list is not advanced and still needs the caller's own
  // va_end.
  va_list arguments;
  va_copy(arguments, list);
  std::u16string out;
  for (const char16_t* p = format; *p != u'\0'; ++p) {
    if (*p != u'%') {
      out += *p;
      continue;
    }
    ++p;
    if (*p == u'%') {
      out += u'%';
      continue;
    }
    Conversion c;
    while (*p == u'-' || *p == u'0' || *p == u'+' || *p == u' ' || *p == u'#') c.flags += static_cast<char>(*p++);
    if (*p == u'*') {
      c.width = va_arg(arguments, int);
      ++p;
    } else if (*p >= u'0' && *p <= u'9') {
      c.width = 0;
      while (*p >= u'0' && *p <= u'9') c.width = c.width * 10 + (*p++ - u'0');
    }
    if (*p == u'.') {
      ++p;
      c.precision = 0;
      if (*p == u'*') {
        c.precision = va_arg(arguments, int);
        ++p;
      } else {
        while (*p >= u'0' && *p <= u'9') c.precision = c.precision * 10 + (*p++ - u'0');
      }
    }
    while (*p == u'h' || *p == u'l' || *p == u'z') c.length += static_cast<char>(*p++);
    // The format ended inside a conversion: leaving here keeps the loop's ++p from stepping past
    // the NUL. The text so far is returned without the unfinished conversion.
    if (*p == u'\0') break;
    c.form = static_cast<char>(*p);
    switch (*p) {
      case u's': {
        std::u16string text;
        if (c.length == "h") {
          const char* narrow = va_arg(arguments, const char*);
          text = utf16_of(narrow != nullptr ? narrow : "(null)");
        } else {
          const char16_t* wide = va_arg(arguments, const char16_t*);
          text = wide != nullptr ? std::u16string(wide) : u"(null)";
        }
        // Cuts before padding, so "%5.3s" of "ABCDEF" gives two blanks and "ABC". The argument has
        // been read up to its NUL by now, so it needs one even with a precision.
        if (c.precision >= 0 && text.size() > static_cast<size_t>(c.precision)) text.resize(c.precision);
        pad(out, text, c);
        break;
      }
      case u'c':
        pad(out, std::u16string(1, static_cast<char16_t>(va_arg(arguments, int))), c);
        break;
      case u'd': case u'i': case u'u': case u'x': case u'X': case u'o': case u'p':
        out += number_text(c, arguments);
        break;
      default:  // not a conversion: shown as written
        out += u'%';
        out += *p;
    }
  }
  va_end(arguments);
  return out;
}

std::u16string format_wide(const char16_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::u16string text = format_wide_list(format, arguments);
  va_end(arguments);
  return text;
}

int format_bounded(char16_t* target, size_t capacity, const char16_t* format, ...) {
  if (capacity == 0) return -1;
  va_list arguments;
  va_start(arguments, format);
  std::u16string text = format_wide_list(format, arguments);
  va_end(arguments);
  // One unit is kept back for the NUL: with capacity 4, "ABC" is stored whole and gives 3, while
  // "ABCDE" is stored as "ABC" and gives -1.
  size_t kept = std::min(text.size(), capacity - 1);
  copy_wide(target, text.data(), kept);
  target[kept] = u'\0';
  return kept == text.size() ? static_cast<int>(kept) : -1;
}

}  // namespace faultreport
