       IDENTIFICATION DIVISION.
       PROGRAM-ID. IXSCRIPT.
      * Plays one script on indexed files and prints the FILE STATUS
      * after every statement, one "step=status" line each, with the
      * record where a READ delivered one. The driver test plays the
      * same script and compares its lines with these.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT IDX ASSIGN TO "ix-dynamic.dat"
               ORGANIZATION IS INDEXED ACCESS MODE IS DYNAMIC
               RECORD KEY IS IDX-KEY FILE STATUS IS FS.
           SELECT SEQIDX ASSIGN TO "ix-sequential.dat"
               ORGANIZATION IS INDEXED ACCESS MODE IS SEQUENTIAL
               RECORD KEY IS SEQ-KEY FILE STATUS IS FS.
       DATA DIVISION.
       FILE SECTION.
       FD IDX.
       01 IDX-REC.
          05 IDX-KEY PIC X(4).
          05 IDX-DATA PIC X(6).
       FD SEQIDX.
       01 SEQ-REC.
          05 SEQ-KEY PIC X(4).
          05 SEQ-DATA PIC X(6).
       WORKING-STORAGE SECTION.
       01 FS PIC XX.
       01 N PIC 9.
       PROCEDURE DIVISION.
           OPEN INPUT IDX
           DISPLAY "open_missing=" FS
           OPEN OUTPUT IDX
           DISPLAY "open_output=" FS
           PERFORM VARYING N FROM 1 BY 1 UNTIL N > 5
               MOVE "000" TO IDX-KEY
               MOVE N TO IDX-KEY(4:1)
               MOVE "DATA-" TO IDX-DATA
               MOVE N TO IDX-DATA(6:1)
               WRITE IDX-REC
               DISPLAY "write=" FS
           END-PERFORM
           MOVE "0003" TO IDX-KEY
           WRITE IDX-REC
           DISPLAY "write_duplicate=" FS
           OPEN OUTPUT IDX
           DISPLAY "open_twice=" FS
           READ IDX NEXT
           DISPLAY "read_when_output=" FS
           CLOSE IDX
           DISPLAY "close=" FS
           CLOSE IDX
           DISPLAY "close_not_open=" FS
           OPEN INPUT IDX
           DISPLAY "open_input=" FS
           WRITE IDX-REC
           DISPLAY "write_when_input=" FS
           DELETE IDX
           DISPLAY "delete_when_input=" FS
           MOVE "0003" TO IDX-KEY
           READ IDX KEY IS IDX-KEY
           DISPLAY "read_key=" FS " " IDX-REC
           MOVE "0009" TO IDX-KEY
           READ IDX KEY IS IDX-KEY
           DISPLAY "read_missing_key=" FS
           MOVE "0002" TO IDX-KEY
           START IDX KEY IS NOT LESS THAN IDX-KEY
           DISPLAY "start_not_less=" FS
           PERFORM 4 TIMES
               READ IDX NEXT
               DISPLAY "read_next=" FS " " IDX-REC
           END-PERFORM
           READ IDX NEXT
           DISPLAY "read_at_end=" FS
           READ IDX NEXT
           DISPLAY "read_after_end=" FS
           CLOSE IDX
           DISPLAY "close=" FS
           OPEN I-O IDX
           DISPLAY "open_i_o=" FS
           MOVE "0002" TO IDX-KEY
           READ IDX KEY IS IDX-KEY
           DISPLAY "read_key=" FS " " IDX-REC
           MOVE "CHANGE" TO IDX-DATA
           REWRITE IDX-REC
           DISPLAY "rewrite=" FS
           MOVE "0004" TO IDX-KEY
           DELETE IDX
           DISPLAY "delete=" FS
           MOVE "0004" TO IDX-KEY
           READ IDX KEY IS IDX-KEY
           DISPLAY "read_deleted=" FS
           MOVE "0008" TO IDX-KEY
           REWRITE IDX-REC
           DISPLAY "rewrite_missing=" FS
           MOVE "0008" TO IDX-KEY
           DELETE IDX
           DISPLAY "delete_missing=" FS
           MOVE "0003" TO IDX-KEY
           START IDX KEY IS GREATER THAN IDX-KEY
           DISPLAY "start_greater=" FS
           READ IDX NEXT
           DISPLAY "read_next=" FS " " IDX-REC
           MOVE "0000" TO IDX-KEY
           START IDX KEY IS EQUAL TO IDX-KEY
           DISPLAY "start_missing=" FS
           MOVE "0001" TO IDX-KEY
           START IDX KEY IS EQUAL TO IDX-KEY
           DISPLAY "start_equal=" FS
           PERFORM 4 TIMES
               READ IDX NEXT
               DISPLAY "read_next=" FS " " IDX-REC
           END-PERFORM
           CLOSE IDX
           DISPLAY "close=" FS
           OPEN OUTPUT SEQIDX
           MOVE "0005AAAAAA" TO SEQ-REC
           WRITE SEQ-REC
           DISPLAY "write_in_order=" FS
           MOVE "0002BBBBBB" TO SEQ-REC
           WRITE SEQ-REC
           DISPLAY "write_out_of_order=" FS
           CLOSE SEQIDX
           OPEN I-O SEQIDX
           DISPLAY "open_i_o=" FS
           REWRITE SEQ-REC
           DISPLAY "rewrite_without_read=" FS
           READ SEQIDX
           DISPLAY "read_next=" FS " " SEQ-REC
           CLOSE SEQIDX
           STOP RUN.
