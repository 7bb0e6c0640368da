       IDENTIFICATION DIVISION.
       PROGRAM-ID. READBACK.
      * Reads the line sequential file the C file API wrote
      * (api-lines.txt) and prints each record between brackets.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT LINES-FILE ASSIGN TO "api-lines.txt"
               ORGANIZATION LINE SEQUENTIAL FILE STATUS FS.
       DATA DIVISION.
       FILE SECTION.
       FD LINES-FILE.
       01 LINE-REC PIC X(20).
       WORKING-STORAGE SECTION.
       01 FS PIC XX.
       PROCEDURE DIVISION.
           OPEN INPUT LINES-FILE
           PERFORM UNTIL FS NOT = "00"
               READ LINES-FILE
               IF FS = "00" DISPLAY "[" LINE-REC "]" END-IF
           END-PERFORM
           DISPLAY "END " FS
           CLOSE LINES-FILE
           STOP RUN.
