       IDENTIFICATION DIVISION.
       PROGRAM-ID. RELSCRIPT.
      * Plays one script on relative files and prints the FILE STATUS
      * after every statement, one "step=status" line each, with the
      * RELATIVE KEY and the record where a READ delivered one. The
      * driver test plays the same script and compares its lines with
      * these.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT REL ASSIGN TO "rel-dynamic.dat"
               ORGANIZATION IS RELATIVE ACCESS MODE IS DYNAMIC
               RELATIVE KEY IS RK FILE STATUS IS FS.
           SELECT SEQREL ASSIGN TO "rel-sequential.dat"
               ORGANIZATION IS RELATIVE ACCESS MODE IS SEQUENTIAL
               RELATIVE KEY IS SK FILE STATUS IS FS.
           SELECT OVW ASSIGN TO "rel-overflow.dat"
               ORGANIZATION IS RELATIVE ACCESS MODE IS RANDOM
               RELATIVE KEY IS WK FILE STATUS IS FS.
           SELECT OVF ASSIGN TO "rel-overflow.dat"
               ORGANIZATION IS RELATIVE ACCESS MODE IS SEQUENTIAL
               RELATIVE KEY IS OK FILE STATUS IS FS.
       DATA DIVISION.
       FILE SECTION.
       FD REL.
       01 REL-REC PIC X(10).
       FD SEQREL.
       01 SEQ-REC PIC X(10).
       FD OVW.
       01 OVW-REC PIC X(10).
       FD OVF.
       01 OVF-REC PIC X(10).
       WORKING-STORAGE SECTION.
       01 FS PIC XX.
       01 RK PIC 9(4).
       01 SK PIC 9(2).
       01 WK PIC 9(2).
       01 OK PIC 9.
       01 N PIC 99.
       PROCEDURE DIVISION.
           OPEN INPUT REL
           DISPLAY "open_missing=" FS
           OPEN OUTPUT REL
           DISPLAY "open_output=" FS
           PERFORM VARYING N FROM 1 BY 1 UNTIL N > 5
               MOVE N TO RK
               MOVE "DATA-" TO REL-REC
               MOVE N TO REL-REC(6:2)
               WRITE REL-REC
               DISPLAY "write=" FS
           END-PERFORM
           MOVE 8 TO RK
           MOVE "DATA-08" TO REL-REC
           WRITE REL-REC
           DISPLAY "write_gap=" FS
           MOVE 3 TO RK
           WRITE REL-REC
           DISPLAY "write_duplicate=" FS
           MOVE 0 TO RK
           WRITE REL-REC
           DISPLAY "write_zero=" FS
           OPEN OUTPUT REL
           DISPLAY "open_twice=" FS
           READ REL NEXT
           DISPLAY "read_when_output=" FS
           CLOSE REL
           DISPLAY "close=" FS
           CLOSE REL
           DISPLAY "close_not_open=" FS
           OPEN INPUT REL
           DISPLAY "open_input=" FS
           WRITE REL-REC
           DISPLAY "write_when_input=" FS
           DELETE REL
           DISPLAY "delete_when_input=" FS
           MOVE 3 TO RK
           READ REL
           DISPLAY "read_key=" FS " " RK " " REL-REC
           MOVE 6 TO RK
           READ REL
           DISPLAY "read_missing=" FS
           MOVE 0 TO RK
           READ REL
           DISPLAY "read_zero=" FS
           MOVE 4 TO RK
           START REL KEY IS NOT LESS THAN RK
           DISPLAY "start_not_less=" FS
           PERFORM 3 TIMES
               READ REL NEXT
               DISPLAY "read_next=" FS " " RK " " REL-REC
           END-PERFORM
           READ REL NEXT
           DISPLAY "read_at_end=" FS
           READ REL NEXT
           DISPLAY "read_after_end=" FS
           MOVE 9 TO RK
           START REL KEY IS LESS THAN RK
           DISPLAY "start_less=" FS
           READ REL PREVIOUS
           DISPLAY "read_previous=" FS " " RK " " REL-REC
           READ REL PREVIOUS
           DISPLAY "read_previous=" FS " " RK " " REL-REC
           CLOSE REL
           DISPLAY "close=" FS
           OPEN I-O REL
           DISPLAY "open_i_o=" FS
           MOVE 2 TO RK
           READ REL
           DISPLAY "read_key=" FS " " RK " " REL-REC
           MOVE "CHANGED-2" TO REL-REC
           REWRITE REL-REC
           DISPLAY "rewrite=" FS
           MOVE 4 TO RK
           DELETE REL
           DISPLAY "delete=" FS
           READ REL
           DISPLAY "read_deleted=" FS
           MOVE 7 TO RK
           REWRITE REL-REC
           DISPLAY "rewrite_missing=" FS
           DELETE REL
           DISPLAY "delete_missing=" FS
           MOVE 3 TO RK
           START REL KEY IS GREATER THAN RK
           DISPLAY "start_greater=" FS
           READ REL NEXT
           DISPLAY "read_next=" FS " " RK " " REL-REC
           MOVE 6 TO RK
           START REL KEY IS EQUAL TO RK
           DISPLAY "start_missing=" FS
           MOVE 1 TO RK
           START REL KEY IS EQUAL TO RK
           DISPLAY "start_equal=" FS
           PERFORM 4 TIMES
               READ REL NEXT
               DISPLAY "read_next=" FS " " RK " " REL-REC
           END-PERFORM
           MOVE 4 TO RK
           MOVE "NEW-4" TO REL-REC
           WRITE REL-REC
           DISPLAY "write_again=" FS
           CLOSE REL
           DISPLAY "close=" FS

           OPEN OUTPUT SEQREL
           PERFORM 3 TIMES
               MOVE "SEQ" TO SEQ-REC
               WRITE SEQ-REC
               DISPLAY "write_seq=" FS " " SK
           END-PERFORM
           CLOSE SEQREL
           OPEN EXTEND SEQREL
           DISPLAY "open_extend=" FS
           MOVE "EXTENDED" TO SEQ-REC
           WRITE SEQ-REC
           DISPLAY "write_extend=" FS " " SK
           CLOSE SEQREL
           OPEN I-O SEQREL
           MOVE "NO-READ" TO SEQ-REC
           REWRITE SEQ-REC
           DISPLAY "rewrite_without_read=" FS
           READ SEQREL
           DISPLAY "read_seq=" FS " " SK " " SEQ-REC
           DELETE SEQREL
           DISPLAY "delete_seq=" FS
           READ SEQREL
           DISPLAY "read_seq=" FS " " SK " " SEQ-REC
           MOVE "REWRITTEN" TO SEQ-REC
           REWRITE SEQ-REC
           DISPLAY "rewrite_seq=" FS
           PERFORM 3 TIMES
               READ SEQREL
               DISPLAY "read_seq=" FS " " SK " " SEQ-REC
           END-PERFORM
           READ SEQREL
           DISPLAY "read_seq_after_end=" FS
           CLOSE SEQREL
           OPEN INPUT SEQREL
           READ SEQREL
           DISPLAY "read_seq=" FS " " SK " " SEQ-REC
           CLOSE SEQREL

           OPEN OUTPUT OVW
           PERFORM VARYING N FROM 1 BY 1 UNTIL N > 10
               MOVE N TO WK
               MOVE "OVERFLOW" TO OVW-REC
               WRITE OVW-REC
           END-PERFORM
           CLOSE OVW
           OPEN INPUT OVF
           PERFORM 9 TIMES
               READ OVF
           END-PERFORM
           DISPLAY "read_ninth=" FS " " OK
           READ OVF
           DISPLAY "read_tenth=" FS " " OK
           CLOSE OVF
           OPEN OUTPUT OVF
           PERFORM 9 TIMES
               WRITE OVF-REC
           END-PERFORM
           DISPLAY "write_ninth=" FS " " OK
           WRITE OVF-REC
           DISPLAY "write_tenth=" FS " " OK
           CLOSE OVF
           STOP RUN.
