       IDENTIFICATION DIVISION.
       PROGRAM-ID. FSTATUS.
      * Prints the FILE STATUS GnuCOBOL gives for common file errors,
      * one "scenario=status" line each.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT MISSING ASSIGN TO "no-such-file.dat"
               ORGANIZATION IS SEQUENTIAL FILE STATUS IS FS.
           SELECT SEQFILE ASSIGN TO "seq.dat"
               ORGANIZATION IS SEQUENTIAL FILE STATUS IS FS.
           SELECT IDXFILE ASSIGN TO "idx.dat"
               ORGANIZATION IS INDEXED ACCESS MODE IS DYNAMIC
               RECORD KEY IS IDX-KEY FILE STATUS IS FS.
           SELECT SEQIDX ASSIGN TO "seqidx.dat"
               ORGANIZATION IS INDEXED ACCESS MODE IS SEQUENTIAL
               RECORD KEY IS SEQIDX-KEY FILE STATUS IS FS.
       DATA DIVISION.
       FILE SECTION.
       FD MISSING.
       01 MISSING-REC PIC X(10).
       FD SEQFILE.
       01 SEQ-REC PIC X(10).
       FD IDXFILE.
       01 IDX-REC.
          05 IDX-KEY PIC X(4).
          05 IDX-DATA PIC X(6).
       FD SEQIDX.
       01 SEQIDX-REC.
          05 SEQIDX-KEY PIC X(4).
          05 SEQIDX-DATA PIC X(6).
       WORKING-STORAGE SECTION.
       01 FS PIC XX.
       PROCEDURE DIVISION.
           OPEN INPUT MISSING
           DISPLAY "missing_file=" FS
           OPEN OUTPUT SEQFILE
           OPEN OUTPUT SEQFILE
           DISPLAY "open_twice=" FS
           READ SEQFILE
           DISPLAY "read_when_output=" FS
           CLOSE SEQFILE
           CLOSE SEQFILE
           DISPLAY "close_not_open=" FS
           OPEN INPUT SEQFILE
           WRITE SEQ-REC
           DISPLAY "write_when_input=" FS
           REWRITE SEQ-REC
           DISPLAY "rewrite_when_input=" FS
           READ SEQFILE
           DISPLAY "at_end=" FS
           CLOSE SEQFILE
           OPEN OUTPUT IDXFILE
           MOVE "0001" TO IDX-KEY
           WRITE IDX-REC
           WRITE IDX-REC
           DISPLAY "duplicate_key=" FS
           CLOSE IDXFILE
           OPEN I-O IDXFILE
           MOVE "0009" TO IDX-KEY
           READ IDXFILE
           DISPLAY "missing_key=" FS
           CLOSE IDXFILE
           OPEN I-O SEQFILE
           REWRITE SEQ-REC
           DISPLAY "rewrite_without_read=" FS
           CLOSE SEQFILE
           OPEN OUTPUT SEQIDX
           MOVE "0005" TO SEQIDX-KEY
           WRITE SEQIDX-REC
           MOVE "0002" TO SEQIDX-KEY
           WRITE SEQIDX-REC
           DISPLAY "sequence_error=" FS
           CLOSE SEQIDX
           STOP RUN.
