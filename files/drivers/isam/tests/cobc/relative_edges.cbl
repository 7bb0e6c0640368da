       IDENTIFICATION DIVISION.
       PROGRAM-ID. RELEDGES.
      * Relative files: START by every relation followed by READ NEXT
      * (and READ PREVIOUS), EXTEND after the last record and of an
      * empty OPTIONAL file, REWRITE and DELETE of the record just read
      * and of another. One "step=status" line per statement, with the
      * RELATIVE KEY and the record where a READ delivered one.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT REL ASSIGN TO "rel-edges.dat"
               ORGANIZATION IS RELATIVE ACCESS MODE IS DYNAMIC
               RELATIVE KEY IS RK FILE STATUS IS FS.
           SELECT EXT ASSIGN TO "rel-edges.dat"
               ORGANIZATION IS RELATIVE ACCESS MODE IS SEQUENTIAL
               RELATIVE KEY IS EK FILE STATUS IS FS.
           SELECT OPTIONAL EMP ASSIGN TO "rel-empty.dat"
               ORGANIZATION IS RELATIVE ACCESS MODE IS SEQUENTIAL
               RELATIVE KEY IS MK FILE STATUS IS FS.
       DATA DIVISION.
       FILE SECTION.
       FD REL.
       01 REL-REC PIC X(10).
       FD EXT.
       01 EXT-REC PIC X(10).
       FD EMP.
       01 EMP-REC PIC X(10).
       WORKING-STORAGE SECTION.
       01 FS PIC XX.
       01 RK PIC 9(4).
       01 EK PIC 9(4).
       01 MK PIC 9(4).
       01 STEP PIC X(24).
       PROCEDURE DIVISION.
           OPEN OUTPUT REL
           MOVE 2 TO RK MOVE "R2" TO REL-REC WRITE REL-REC
           MOVE 5 TO RK MOVE "R5" TO REL-REC WRITE REL-REC
           MOVE 7 TO RK MOVE "R7" TO REL-REC WRITE REL-REC
           CLOSE REL
           OPEN INPUT REL
           MOVE "start_equal" TO STEP MOVE 5 TO RK
           START REL KEY = RK PERFORM SHOW-START
           MOVE "start_equal_none" TO STEP MOVE 6 TO RK
           START REL KEY = RK PERFORM SHOW-START
           MOVE "start_not_less" TO STEP MOVE 3 TO RK
           START REL KEY NOT < RK PERFORM SHOW-START
           MOVE "start_greater" TO STEP MOVE 3 TO RK
           START REL KEY > RK PERFORM SHOW-START
           MOVE "start_greater_none" TO STEP MOVE 7 TO RK
           START REL KEY > RK PERFORM SHOW-START
           MOVE "start_less" TO STEP MOVE 6 TO RK
           START REL KEY < RK PERFORM SHOW-START
           MOVE "start_less_equal" TO STEP MOVE 5 TO RK
           START REL KEY < RK PERFORM SHOW-START
           MOVE "start_less_none" TO STEP MOVE 2 TO RK
           START REL KEY < RK PERFORM SHOW-START
           MOVE "start_less_last" TO STEP MOVE 9 TO RK
           START REL KEY < RK PERFORM SHOW-START
           MOVE "start_not_greater" TO STEP MOVE 5 TO RK
           START REL KEY NOT > RK PERFORM SHOW-START
           MOVE "start_not_greater_none" TO STEP MOVE 1 TO RK
           START REL KEY NOT > RK PERFORM SHOW-START
           MOVE 6 TO RK START REL KEY NOT > RK
           DISPLAY "start_not_greater=" FS
           READ REL PREVIOUS
           DISPLAY "read_previous=" FS " " RK " " REL-REC
           READ REL PREVIOUS
           DISPLAY "read_previous=" FS " " RK " " REL-REC
           CLOSE REL
           OPEN EXTEND EXT
           DISPLAY "open_extend=" FS
           MOVE "E8" TO EXT-REC WRITE EXT-REC
           DISPLAY "write_extend=" FS " " EK
           CLOSE EXT
           OPEN EXTEND EMP
           DISPLAY "open_extend_absent=" FS
           MOVE "M1" TO EMP-REC WRITE EMP-REC
           DISPLAY "write_extend_empty=" FS " " MK
           CLOSE EMP
           OPEN I-O REL
           MOVE 5 TO RK READ REL
           DISPLAY "read_key=" FS " " RK " " REL-REC
           MOVE "NEW5" TO REL-REC REWRITE REL-REC
           DISPLAY "rewrite_read=" FS
           MOVE 7 TO RK MOVE "NEW7" TO REL-REC REWRITE REL-REC
           DISPLAY "rewrite_other=" FS
           MOVE 2 TO RK READ REL
           DISPLAY "read_key=" FS " " RK " " REL-REC
           DELETE REL
           DISPLAY "delete_read=" FS
           MOVE 8 TO RK DELETE REL
           DISPLAY "delete_other=" FS
           MOVE 1 TO RK START REL KEY NOT < RK
           DISPLAY "start_not_less=" FS
           PERFORM 3 TIMES
               READ REL NEXT
               DISPLAY "read_next=" FS " " RK " " REL-REC
           END-PERFORM
           CLOSE REL
           STOP RUN.
       SHOW-START.
           DISPLAY FUNCTION TRIM(STEP) "=" FS
           IF FS = "00"
               READ REL NEXT
               DISPLAY "read_next=" FS " " RK " " REL-REC
               READ REL NEXT
               DISPLAY "read_next=" FS " " RK " " REL-REC
           END-IF.
