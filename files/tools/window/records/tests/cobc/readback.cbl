       IDENTIFICATION DIVISION.
       PROGRAM-ID. READBACK.
      * Reads the files the record window edited (window-fixed.dat,
      * record sequential with 10-byte records, and window-lines.txt,
      * line sequential) and prints each record between brackets.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT WINDOW-FIXED ASSIGN TO "window-fixed.dat"
               ORGANIZATION SEQUENTIAL FILE STATUS FS.
           SELECT WINDOW-LINES ASSIGN TO "window-lines.txt"
               ORGANIZATION LINE SEQUENTIAL FILE STATUS FS.
       DATA DIVISION.
       FILE SECTION.
       FD WINDOW-FIXED.
       01 FIXED-REC PIC X(10).
       FD WINDOW-LINES.
       01 LINE-REC PIC X(10).
       WORKING-STORAGE SECTION.
       01 FS PIC XX.
       PROCEDURE DIVISION.
           OPEN INPUT WINDOW-FIXED
           PERFORM UNTIL FS NOT = "00"
               READ WINDOW-FIXED
               IF FS = "00" DISPLAY "[" FIXED-REC "]" END-IF
           END-PERFORM
           DISPLAY "END " FS
           CLOSE WINDOW-FIXED
           OPEN INPUT WINDOW-LINES
           PERFORM UNTIL FS NOT = "00"
               READ WINDOW-LINES
               IF FS = "00" DISPLAY "[" LINE-REC "]" END-IF
           END-PERFORM
           DISPLAY "END " FS
           CLOSE WINDOW-LINES
           STOP RUN.
