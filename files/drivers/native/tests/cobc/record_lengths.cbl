      * WRITE and REWRITE of records shorter than a variable-length
      * file allows (10 to 80 bytes) and of its shortest and longest,
      * in each organization: the FILE STATUS of each statement, and
      * the lengths read back.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. RECLENS.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT SEQ-FILE ASSIGN TO "lengths.seq"
               ORGANIZATION SEQUENTIAL FILE STATUS ST.
           SELECT REL-FILE ASSIGN TO "lengths.rel"
               ORGANIZATION RELATIVE ACCESS DYNAMIC
               RELATIVE KEY RK FILE STATUS ST.
           SELECT IDX-FILE ASSIGN TO "lengths.idx"
               ORGANIZATION INDEXED ACCESS DYNAMIC
               RECORD KEY IDX-KEY FILE STATUS ST.
       DATA DIVISION.
       FILE SECTION.
       FD SEQ-FILE RECORD VARYING 10 TO 80 DEPENDING ON LEN.
       01 SEQ-REC PIC X(80).
       FD REL-FILE RECORD VARYING 10 TO 80 DEPENDING ON LEN.
       01 REL-REC PIC X(80).
       FD IDX-FILE RECORD VARYING 10 TO 80 DEPENDING ON LEN.
       01 IDX-REC.
          05 IDX-KEY PIC X(4).
          05 FILLER PIC X(76).
       WORKING-STORAGE SECTION.
       01 ST PIC XX.
       01 LEN PIC 9(4) COMP.
       01 RK PIC 9(4).
       01 LENGTHS.
          05 FILLER PIC 9(4) VALUE 4.
          05 FILLER PIC 9(4) VALUE 1.
          05 FILLER PIC 9(4) VALUE 9.
          05 FILLER PIC 9(4) VALUE 10.
          05 FILLER PIC 9(4) VALUE 80.
       01 LENGTH-TABLE REDEFINES LENGTHS.
          05 TRIED PIC 9(4) OCCURS 5.
       01 I PIC 9.
       PROCEDURE DIVISION.
           OPEN OUTPUT SEQ-FILE REL-FILE IDX-FILE.
           PERFORM VARYING I FROM 1 BY 1 UNTIL I > 5
               MOVE TRIED(I) TO LEN
               MOVE ALL "S" TO SEQ-REC
               WRITE SEQ-REC
               DISPLAY "seq write " TRIED(I) "=" ST
               MOVE I TO RK
               MOVE TRIED(I) TO LEN
               MOVE ALL "R" TO REL-REC
               WRITE REL-REC
               DISPLAY "rel write " TRIED(I) "=" ST
               MOVE TRIED(I) TO LEN
               MOVE ALL "X" TO IDX-REC
               MOVE I TO IDX-KEY
               WRITE IDX-REC
               DISPLAY "idx write " TRIED(I) "=" ST
           END-PERFORM.
           CLOSE SEQ-FILE REL-FILE IDX-FILE.
           OPEN I-O SEQ-FILE REL-FILE IDX-FILE.
           READ SEQ-FILE.
           DISPLAY "seq read=" ST " " LEN.
           MOVE 9 TO LEN.
           REWRITE SEQ-REC.
           DISPLAY "seq rewrite 9=" ST.
           MOVE 4 TO RK.
           READ REL-FILE.
           DISPLAY "rel read=" ST " " LEN.
           MOVE 9 TO LEN.
           REWRITE REL-REC.
           DISPLAY "rel rewrite 9=" ST.
           MOVE "4" TO IDX-KEY.
           READ IDX-FILE.
           DISPLAY "idx read=" ST " " LEN.
           MOVE 9 TO LEN.
           REWRITE IDX-REC.
           DISPLAY "idx rewrite 9=" ST.
           CLOSE SEQ-FILE REL-FILE IDX-FILE.
           OPEN INPUT SEQ-FILE REL-FILE IDX-FILE.
           PERFORM 3 TIMES
               READ SEQ-FILE
               DISPLAY "seq next=" ST " " LEN
           END-PERFORM.
           PERFORM 3 TIMES
               READ REL-FILE NEXT
               DISPLAY "rel next=" ST " " LEN
           END-PERFORM.
           PERFORM 3 TIMES
               READ IDX-FILE NEXT
               DISPLAY "idx next=" ST " " LEN
           END-PERFORM.
           CLOSE SEQ-FILE REL-FILE IDX-FILE.
           STOP RUN.
