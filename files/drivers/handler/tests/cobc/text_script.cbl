      * Line-sequential statements whose FILE STATUS the text driver
      * over the handler must give as GnuCOBOL does: a missing file,
      * statements the open mode forbids, a second OPEN and CLOSE, EXTEND,
      * short lines read back filled with blanks, the end of the file.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. TEXTSCRIPT.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT TFILE ASSIGN TO "text-script.txt"
               ORGANIZATION IS LINE SEQUENTIAL
               FILE STATUS IS FS.
       DATA DIVISION.
       FILE SECTION.
       FD TFILE.
       01 TREC PIC X(10).
       WORKING-STORAGE SECTION.
       01 FS PIC XX.
       PROCEDURE DIVISION.
           OPEN INPUT TFILE
           DISPLAY "open_missing=" FS
           OPEN OUTPUT TFILE
           DISPLAY "open_output=" FS
           MOVE "FIRST" TO TREC
           WRITE TREC
           DISPLAY "write=" FS
           MOVE "SECOND REC" TO TREC
           WRITE TREC
           DISPLAY "write=" FS
           READ TFILE
           DISPLAY "read_when_output=" FS
           OPEN OUTPUT TFILE
           DISPLAY "open_twice=" FS
           CLOSE TFILE
           DISPLAY "close=" FS
           CLOSE TFILE
           DISPLAY "close_not_open=" FS
           OPEN EXTEND TFILE
           DISPLAY "open_extend=" FS
           MOVE "THIRD" TO TREC
           WRITE TREC
           DISPLAY "write_extend=" FS
           CLOSE TFILE
           DISPLAY "close=" FS
           OPEN INPUT TFILE
           DISPLAY "open_input=" FS
           WRITE TREC
           DISPLAY "write_when_input=" FS
           PERFORM 4 TIMES
               MOVE ALL "~" TO TREC
               READ TFILE
               DISPLAY "read=" FS " " TREC
           END-PERFORM
           READ TFILE
           DISPLAY "read_after_end=" FS
           CLOSE TFILE
           DISPLAY "close=" FS
           STOP RUN.
