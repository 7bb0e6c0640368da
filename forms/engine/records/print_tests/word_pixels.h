// The words of a PDF's first page as poppler reads and draws them: their
// colours, weight and the lines under them, for the print job tests.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "testing/local_processes.h"
#include "testing/temp_dir.h"

namespace print_testing {

// The words of a page as poppler draws them at 144 pixels an inch: for
// each word asked for, the pixels of its box that are mainly red, mainly
// blue and dark, the dark pixels per point of its width, and the longest
// run of dark pixels in one row of its box and the 3 points below it, as
// a share of its width. A line per word: the word and the five values.
// Last, the number of text matrices (Tm) of the page's content that slant
// the text (a nonzero third value).
inline constexpr const char* kWordPixels = R"py(import sys, subprocess, re, zlib
pdf, words = sys.argv[1], sys.argv[2:]
boxes = {}
for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
                     subprocess.run(['pdftotext', '-f', '1', '-l', '1', '-bbox', pdf, '-'], capture_output=True, text=True).stdout):
    boxes.setdefault(m.group(5), [2 * float(v) for v in m.groups()[:4]])
ppm = subprocess.run(['pdftoppm', '-f', '1', '-l', '1', '-r', '144', pdf], capture_output=True).stdout
fields, at = [], 0
while len(fields) < 4:
    while ppm[at:at + 1].isspace(): at += 1
    end = at
    while not ppm[end:end + 1].isspace(): end += 1
    fields.append(ppm[at:end]); at = end
width, height, pixels = int(fields[1]), int(fields[2]), ppm[at + 1:]
def pixel(x, y): return pixels[3 * (y * width + x):3 * (y * width + x) + 3]
def rows(y0, y1): return range(max(int(y0), 0), min(int(y1) + 1, height))
def columns(x0, x1): return range(max(int(x0), 0), min(int(x1) + 1, width))
def count(x0, y0, x1, y1, kind): return sum(kind(*pixel(x, y)) for y in rows(y0, y1) for x in columns(x0, x1))
red = lambda r, g, b: r > 128 and g < 100 and b < 100
blue = lambda r, g, b: b > 128 and r < 100 and g < 100
dark = lambda r, g, b: r < 100 and g < 100 and b < 100
def longest(x0, y0, x1, y1):
    best = 0
    for y in rows(y0, y1):
        run = 0
        for x in columns(x0, x1):
            run = run + 1 if dark(*pixel(x, y)) else 0
            best = max(best, run)
    return best
for w in words:
    if w not in boxes: print(w, 'missing'); continue
    x0, y0, x1, y1 = boxes[w]
    print(w, count(x0, y0, x1, y1, red), count(x0, y0, x1, y1, blue), count(x0, y0, x1, y1, dark),
          '%.2f' % (count(x0, y0, x1, y1, dark) / ((x1 - x0) / 2)), '%.2f' % (longest(x0, y0, x1, y1 + 6) / (x1 - x0)))
data = open(pdf, 'rb').read()
content = b''
for m in re.finditer(rb'stream\r?\n', data):
    try: content += zlib.decompressobj().decompress(data[m.end():])
    except zlib.error: pass
number = rb'(-?[\d.]+)\s+'
print('slanted', sum(float(m.group(3)) != 0 for m in re.finditer(number * 6 + rb'Tm', content)))
)py";

// A word's values as kWordPixels gives them.
struct WordPixels {
  int red = -1, blue = -1, dark = -1;
  double density = 0, longest_row = 0;
};
// The values of `word` in kWordPixels' output lines; -1s when it is not there.
inline WordPixels word_pixels(const std::string& lines, const std::string& word) {
  WordPixels p;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string name;
    if (fields >> name && name == word) fields >> p.red >> p.blue >> p.dark >> p.density >> p.longest_row;
  }
  return p;
}

// kWordPixels run on the first page of `pdf` for the words (separated by
// blanks), its script written into `dir`.
inline std::string page_pixels(const testing_support::TempDir& dir, const std::string& pdf, const std::string& words) {
  std::ofstream(dir.file("word_pixels.py")) << kWordPixels;
  return testing_support::command_output("/usr/bin/python3 -S '" + dir.file("word_pixels.py") + "' '" + pdf + "' " +
                                         words + " 2>&1");
}

}  // namespace print_testing
