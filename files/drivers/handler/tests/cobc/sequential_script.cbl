       IDENTIFICATION DIVISION.
       PROGRAM-ID. SQSCRIPT.
      * Plays one script on sequential files and prints the FILE STATUS
      * after every statement, one "step=status" line each, with the
      * record where a READ delivered one. The test of the sequential
      * driver at the user's handler plays the same script and compares
      * its lines with these.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT SEQ ASSIGN TO "sq-fixed.dat"
               ORGANIZATION IS SEQUENTIAL ACCESS MODE IS SEQUENTIAL
               FILE STATUS IS FS.
           SELECT VAR ASSIGN TO "sq-varying.dat"
               ORGANIZATION IS SEQUENTIAL ACCESS MODE IS SEQUENTIAL
               FILE STATUS IS FS.
       DATA DIVISION.
       FILE SECTION.
       FD SEQ.
       01 SEQ-REC PIC X(6).
       FD VAR RECORD VARYING 1 TO 10 DEPENDING ON LEN.
       01 VAR-REC PIC X(10).
       WORKING-STORAGE SECTION.
       01 FS PIC XX.
       01 LEN PIC 99.
       PROCEDURE DIVISION.
           OPEN OUTPUT SEQ
           DISPLAY "open_output=" FS
           MOVE "AAAAAA" TO SEQ-REC
           WRITE SEQ-REC
           DISPLAY "write=" FS
           MOVE "BBBBBB" TO SEQ-REC
           WRITE SEQ-REC
           DISPLAY "write=" FS
           READ SEQ
           DISPLAY "read_when_output=" FS
           OPEN OUTPUT SEQ
           DISPLAY "open_twice=" FS
           CLOSE SEQ
           DISPLAY "close=" FS
           CLOSE SEQ
           DISPLAY "close_not_open=" FS
           READ SEQ
           DISPLAY "read_not_open=" FS
           OPEN I-O SEQ
           DISPLAY "open_i_o=" FS
           REWRITE SEQ-REC
           DISPLAY "rewrite_without_read=" FS
           READ SEQ
           DISPLAY "read=" FS " " SEQ-REC
           MOVE "aaaaaa" TO SEQ-REC
           REWRITE SEQ-REC
           DISPLAY "rewrite=" FS
           REWRITE SEQ-REC
           DISPLAY "rewrite_twice=" FS
           WRITE SEQ-REC
           DISPLAY "write_when_i_o=" FS
           READ SEQ
           DISPLAY "read=" FS " " SEQ-REC
           READ SEQ
           DISPLAY "read_at_end=" FS
           READ SEQ
           DISPLAY "read_after_end=" FS
           REWRITE SEQ-REC
           DISPLAY "rewrite_after_end=" FS
           CLOSE SEQ
           DISPLAY "close=" FS
           OPEN EXTEND SEQ
           DISPLAY "open_extend=" FS
           MOVE "CCCCCC" TO SEQ-REC
           WRITE SEQ-REC
           DISPLAY "write=" FS
           CLOSE SEQ
           DISPLAY "close=" FS
           OPEN INPUT SEQ
           DISPLAY "open_input=" FS
           WRITE SEQ-REC
           DISPLAY "write_when_input=" FS
           REWRITE SEQ-REC
           DISPLAY "rewrite_when_input=" FS
           PERFORM 3 TIMES
               READ SEQ
               DISPLAY "read=" FS " " SEQ-REC
           END-PERFORM
           READ SEQ
           DISPLAY "read_at_end=" FS
           READ SEQ
           DISPLAY "read_after_end=" FS
           CLOSE SEQ
           DISPLAY "close=" FS
           OPEN OUTPUT VAR
           DISPLAY "open_output=" FS
           MOVE "DDDD" TO VAR-REC
           MOVE 4 TO LEN
           WRITE VAR-REC
           DISPLAY "write=" FS
           MOVE 0 TO LEN
           WRITE VAR-REC
           DISPLAY "write_empty=" FS
           CLOSE VAR
           DISPLAY "close=" FS
           OPEN I-O VAR
           DISPLAY "open_i_o=" FS
           READ VAR
           DISPLAY "read=" FS " " VAR-REC(1:LEN)
           MOVE 11 TO LEN
           REWRITE VAR-REC
           DISPLAY "rewrite_too_long=" FS
           CLOSE VAR WITH LOCK
           DISPLAY "close_with_lock=" FS
           OPEN INPUT VAR
           DISPLAY "open_after_lock=" FS
           STOP RUN.
