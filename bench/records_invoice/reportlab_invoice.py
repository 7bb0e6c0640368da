# The invoice of records_invoice_bench drawn with ReportLab: the same
# strings at the same places (points from the page's top left) with IPA
# Gothic at 10.5 points. Prints the seconds the drawing and the save took;
# the strings are made before (as the engine's records are).
#   reportlab_invoice.py <pages> <output.pdf>
import sys
import time

from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

import invoice_text

pages, out = int(sys.argv[1]), sys.argv[2]
pdfmetrics.registerFont(TTFont("IPAGothic", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"))
page_strings = [invoice_text.page_strings(page) for page in range(pages)]
start = time.perf_counter()
c = canvas.Canvas(out, pagesize=(595.27, 841.88))
height = 841.88
for strings in page_strings:
    c.setFont("IPAGothic", 10.5)
    for x, top, text in strings:
        c.drawString(x, height - top - 9.0, text)
    c.showPage()
c.save()
print(f"{time.perf_counter() - start:.3f}")
