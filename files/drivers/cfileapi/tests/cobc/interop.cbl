       IDENTIFICATION DIVISION.
       PROGRAM-ID. INTEROP.
      * Writes the line sequential and fixed record sequential files
      * that the C file API's tests read and compare with their own,
      * then prints the FILE STATUS of common failures, one a line.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT LINES-FILE ASSIGN TO "gc-lines.txt"
               ORGANIZATION LINE SEQUENTIAL FILE STATUS FS.
           SELECT FIXED-FILE ASSIGN TO "gc-fixed.dat"
               ORGANIZATION SEQUENTIAL FILE STATUS FS.
           SELECT MISSING-FILE ASSIGN TO "missing.dat"
               ORGANIZATION SEQUENTIAL FILE STATUS FS.
           SELECT REL-FILE ASSIGN TO "status.rel"
               ORGANIZATION RELATIVE ACCESS DYNAMIC
               RELATIVE KEY REL-KEY FILE STATUS FS.
       DATA DIVISION.
       FILE SECTION.
       FD LINES-FILE.
       01 LINE-REC PIC X(20).
       FD FIXED-FILE.
       01 FIXED-REC PIC X(10).
       FD MISSING-FILE.
       01 MISSING-REC PIC X(10).
       FD REL-FILE.
       01 REL-REC PIC X(6).
       WORKING-STORAGE SECTION.
       01 FS PIC XX.
       01 REL-KEY PIC 9(4).
       PROCEDURE DIVISION.
           OPEN OUTPUT LINES-FILE
           MOVE "alpha" TO LINE-REC WRITE LINE-REC
           MOVE "  two words  " TO LINE-REC WRITE LINE-REC
           MOVE SPACES TO LINE-REC WRITE LINE-REC
           MOVE "twenty characters!!!" TO LINE-REC WRITE LINE-REC
           CLOSE LINES-FILE
           OPEN OUTPUT FIXED-FILE
           MOVE "first" TO FIXED-REC WRITE FIXED-REC
           MOVE "0123456789" TO FIXED-REC WRITE FIXED-REC
           MOVE SPACES TO FIXED-REC WRITE FIXED-REC
           CLOSE FIXED-FILE
      *    35: a missing file opened INPUT.
           OPEN INPUT MISSING-FILE DISPLAY "OPEN-MISSING " FS
      *    41: opened twice; 42: closed when not open.
           OPEN INPUT FIXED-FILE
           OPEN INPUT FIXED-FILE DISPLAY "OPEN-TWICE " FS
           CLOSE FIXED-FILE
           CLOSE FIXED-FILE DISPLAY "CLOSE-CLOSED " FS
      *    43: REWRITE before a READ; 10 and 46 at the end.
           OPEN I-O FIXED-FILE
           REWRITE FIXED-REC DISPLAY "REWRITE-NO-READ " FS
           READ FIXED-FILE READ FIXED-FILE READ FIXED-FILE
           READ FIXED-FILE DISPLAY "READ-END " FS
           READ FIXED-FILE DISPLAY "READ-AFTER-END " FS
           CLOSE FIXED-FILE
      *    47, 48, 49: operations the open mode does not allow.
           OPEN OUTPUT MISSING-FILE
           READ MISSING-FILE DISPLAY "READ-OUTPUT " FS
           CLOSE MISSING-FILE
           OPEN INPUT FIXED-FILE
           WRITE FIXED-REC DISPLAY "WRITE-INPUT " FS
           REWRITE FIXED-REC DISPLAY "REWRITE-INPUT " FS
           CLOSE FIXED-FILE
      *    22 and 23 by relative record number.
           OPEN OUTPUT REL-FILE
           MOVE 3 TO REL-KEY MOVE "rec-03" TO REL-REC
           WRITE REL-REC
           WRITE REL-REC DISPLAY "WRITE-DUPLICATE " FS
           CLOSE REL-FILE
           OPEN INPUT REL-FILE
           MOVE 4 TO REL-KEY
           READ REL-FILE DISPLAY "READ-MISSING " FS
           CLOSE REL-FILE
           STOP RUN.
