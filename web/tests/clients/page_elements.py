"""The elements and texts Python's html.parser finds in an HTML file, one
line each: "start TAG NAME=VALUE ...", "end TAG", "data TEXT" (texts of
blanks left out), with character references resolved.

Usage: page_elements.py FILE
"""
import html.parser
import sys


class Lines(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.lines = []

    def handle_starttag(self, tag, attrs):
        self.lines.append(" ".join(["start", tag] + ["%s=%s" % (k, v) for k, v in attrs]))

    def handle_endtag(self, tag):
        self.lines.append("end " + tag)

    def handle_data(self, data):
        if data.strip():
            self.lines.append("data " + data.strip())


parser = Lines()
with open(sys.argv[1], encoding="utf-8") as f:
    parser.feed(f.read())
parser.close()
sys.stdout.write("\n".join(parser.lines) + "\n")
