       IDENTIFICATION DIVISION.
       PROGRAM-ID. INTEROP.
      * Reads the files the file utility wrote (util-fixed.dat, record
      * sequential, and util-lines.txt, line sequential) and prints each
      * record between brackets; then writes gc-fixed.dat and
      * gc-lines.txt for the utility to read.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT UTIL-FIXED ASSIGN TO "util-fixed.dat"
               ORGANIZATION SEQUENTIAL FILE STATUS FS.
           SELECT UTIL-LINES ASSIGN TO "util-lines.txt"
               ORGANIZATION LINE SEQUENTIAL FILE STATUS FS.
           SELECT GC-FIXED ASSIGN TO "gc-fixed.dat"
               ORGANIZATION SEQUENTIAL FILE STATUS FS.
           SELECT GC-LINES ASSIGN TO "gc-lines.txt"
               ORGANIZATION LINE SEQUENTIAL FILE STATUS FS.
       DATA DIVISION.
       FILE SECTION.
       FD UTIL-FIXED.
       01 FIXED-REC PIC X(6).
       FD UTIL-LINES.
       01 LINE-REC PIC X(10).
       FD GC-FIXED.
       01 GC-FIXED-REC PIC X(6).
       FD GC-LINES.
       01 GC-LINE-REC PIC X(10).
       WORKING-STORAGE SECTION.
       01 FS PIC XX.
       PROCEDURE DIVISION.
           OPEN INPUT UTIL-FIXED
           PERFORM UNTIL FS NOT = "00"
               READ UTIL-FIXED
               IF FS = "00" DISPLAY "[" FIXED-REC "]" END-IF
           END-PERFORM
           DISPLAY "END " FS
           CLOSE UTIL-FIXED
           OPEN INPUT UTIL-LINES
           PERFORM UNTIL FS NOT = "00"
               READ UTIL-LINES
               IF FS = "00" DISPLAY "[" LINE-REC "]" END-IF
           END-PERFORM
           DISPLAY "END " FS
           CLOSE UTIL-LINES
           OPEN OUTPUT GC-FIXED
           WRITE GC-FIXED-REC FROM "GC0001"
           WRITE GC-FIXED-REC FROM "G C 2 "
           CLOSE GC-FIXED
           OPEN OUTPUT GC-LINES
           WRITE GC-LINE-REC FROM "first"
           WRITE GC-LINE-REC FROM "sec ond"
           WRITE GC-LINE-REC FROM "0123456789"
           CLOSE GC-LINES
           STOP RUN.
