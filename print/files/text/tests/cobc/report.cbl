       IDENTIFICATION DIVISION.
       PROGRAM-ID. TXTREPORT.
      * Writes a short report with WRITE ... ADVANCING lines and PAGE to
      * a LINE SEQUENTIAL file. The text print driver's test writes the
      * same report through its WRITE slot and compares the two files.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT RPT ASSIGN TO "report.txt"
               ORGANIZATION IS LINE SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD RPT.
       01 RPT-LINE PIC X(12).
       PROCEDURE DIVISION.
           OPEN OUTPUT RPT
           MOVE "TITLE" TO RPT-LINE
           WRITE RPT-LINE AFTER ADVANCING PAGE
           MOVE "LINE 1" TO RPT-LINE
           WRITE RPT-LINE AFTER ADVANCING 2 LINES
           MOVE "LINE 2" TO RPT-LINE
           WRITE RPT-LINE AFTER ADVANCING 1 LINE
           MOVE "LINE 3" TO RPT-LINE
           WRITE RPT-LINE BEFORE ADVANCING 1 LINE
           MOVE "PAGE 2" TO RPT-LINE
           WRITE RPT-LINE AFTER ADVANCING PAGE
           MOVE "LAST" TO RPT-LINE
           WRITE RPT-LINE AFTER ADVANCING 3 LINES
           CLOSE RPT
           STOP RUN.
