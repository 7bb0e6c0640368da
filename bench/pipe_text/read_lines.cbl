       IDENTIFICATION DIVISION.
       PROGRAM-ID. PIPELINES.
      * The benchmark's reader compiled by GnuCOBOL: every line of the
      * FIFO named by the environment variable PIPEPATH, 80 columns, read
      * until the end. Prints the lines read.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT LINES-IN ASSIGN TO PIPE-PATH
               ORGANIZATION IS LINE SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD LINES-IN.
       01 LINE-IN PIC X(80).
       WORKING-STORAGE SECTION.
       01 PIPE-PATH PIC X(256).
       01 N PIC 9(9) VALUE 0.
       01 DONE PIC 9 VALUE 0.
       PROCEDURE DIVISION.
           ACCEPT PIPE-PATH FROM ENVIRONMENT "PIPEPATH"
           OPEN INPUT LINES-IN
           PERFORM UNTIL DONE = 1
               READ LINES-IN
                   AT END MOVE 1 TO DONE
                   NOT AT END ADD 1 TO N
               END-READ
           END-PERFORM
           CLOSE LINES-IN
           DISPLAY "gnucobol lines " N
           STOP RUN.
