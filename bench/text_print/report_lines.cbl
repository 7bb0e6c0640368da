       IDENTIFICATION DIVISION.
       PROGRAM-ID. TXTLINES.
      * The benchmark's report compiled by GnuCOBOL: LINES lines of 132
      * columns, AFTER ADVANCING 1 LINE, and AFTER ADVANCING PAGE every
      * 60 lines. Prints "gnucobol report_lines N/s".
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT RPT ASSIGN TO "report.prn"
               ORGANIZATION IS LINE SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD RPT.
       01 RPT-LINE.
          05 RPT-NO PIC Z(19)9.
          05 RPT-TEXT PIC X(112).
       WORKING-STORAGE SECTION.
       01 LINES-WANTED PIC 9(9).
       01 N PIC 9(9) VALUE 0.
       01 ARG PIC X(20).
       01 T0 PIC 9(8).
       01 T1 PIC 9(8).
       01 SECS PIC 9(7)V99.
       01 RATE PIC Z(9)9.
       PROCEDURE DIVISION.
           ACCEPT ARG FROM COMMAND-LINE
           MOVE FUNCTION NUMVAL(ARG) TO LINES-WANTED
           ACCEPT T0 FROM TIME
           OPEN OUTPUT RPT
           MOVE "REPORT LINE WITH SOME TEXT IN ITS COLUMNS" TO RPT-TEXT
           PERFORM VARYING N FROM 0 BY 1 UNTIL N >= LINES-WANTED
              MOVE N TO RPT-NO
              IF FUNCTION MOD(N, 60) = 0
                 WRITE RPT-LINE AFTER ADVANCING PAGE
              ELSE
                 WRITE RPT-LINE AFTER ADVANCING 1 LINE
              END-IF
           END-PERFORM
           CLOSE RPT
           ACCEPT T1 FROM TIME
           COMPUTE SECS = (FUNCTION INTEGER(T1 / 1000000) * 3600
               + FUNCTION MOD(FUNCTION INTEGER(T1 / 10000), 100) * 60
               + FUNCTION MOD(T1, 10000) / 100)
               - (FUNCTION INTEGER(T0 / 1000000) * 3600
               + FUNCTION MOD(FUNCTION INTEGER(T0 / 10000), 100) * 60
               + FUNCTION MOD(T0, 10000) / 100)
           IF SECS = 0 MOVE 0.01 TO SECS END-IF
           COMPUTE RATE = LINES-WANTED / SECS
           DISPLAY "gnucobol report_lines " FUNCTION TRIM(RATE) "/s"
           STOP RUN.
