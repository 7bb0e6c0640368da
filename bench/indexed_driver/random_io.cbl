       IDENTIFICATION DIVISION.
       PROGRAM-ID. IXBENCH.
      * Random WRITE, then random READ, of N records of 100 bytes with
      * an 8-digit key, as the driver benchmarks do, then a sequential
      * scan of the file; prints the rate of each phase. Keys are a
      * permutation: k * 7919 mod N.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT IDX ASSIGN TO "gnucobol-bench.dat"
               ORGANIZATION IS INDEXED ACCESS MODE IS RANDOM
               RECORD KEY IS IDX-KEY FILE STATUS IS FS.
           SELECT SEQ ASSIGN TO "gnucobol-bench.dat"
               ORGANIZATION IS INDEXED ACCESS MODE IS SEQUENTIAL
               RECORD KEY IS SEQ-KEY FILE STATUS IS FS.
       DATA DIVISION.
       FILE SECTION.
       FD IDX.
       01 IDX-REC.
          05 IDX-KEY PIC 9(8).
          05 IDX-DATA PIC X(92).
       FD SEQ.
       01 SEQ-REC.
          05 SEQ-KEY PIC 9(8).
          05 SEQ-DATA PIC X(92).
       WORKING-STORAGE SECTION.
       01 FS PIC XX.
       01 N PIC 9(8).
       01 I PIC 9(8).
       01 K PIC 9(12).
       01 ARG PIC X(20).
       01 T0 PIC 9(8).
       01 T1 PIC 9(8).
       01 NOW PIC X(21).
       01 CS PIC 9(12).
       01 RATE PIC Z(9)9.
       PROCEDURE DIVISION.
           ACCEPT ARG FROM COMMAND-LINE
           MOVE FUNCTION NUMVAL(ARG) TO N
           MOVE ALL "x" TO IDX-DATA
           OPEN OUTPUT IDX
           PERFORM TICK
           MOVE CS TO T0
           PERFORM VARYING I FROM 0 BY 1 UNTIL I >= N
               COMPUTE K = FUNCTION MOD(I * 7919, N)
               MOVE K TO IDX-KEY
               WRITE IDX-REC
           END-PERFORM
           PERFORM TICK
           MOVE CS TO T1
           CLOSE IDX
           PERFORM SHOW-RATE
           DISPLAY "gnucobol random_write " FUNCTION TRIM(RATE) "/s"
           OPEN INPUT IDX
           PERFORM TICK
           MOVE CS TO T0
           PERFORM VARYING I FROM 0 BY 1 UNTIL I >= N
               COMPUTE K = FUNCTION MOD(I * 104729, N)
               MOVE K TO IDX-KEY
               READ IDX
           END-PERFORM
           PERFORM TICK
           MOVE CS TO T1
           CLOSE IDX
           PERFORM SHOW-RATE
           DISPLAY "gnucobol random_read " FUNCTION TRIM(RATE) "/s"
           OPEN INPUT SEQ
           PERFORM TICK
           MOVE CS TO T0
           PERFORM UNTIL FS NOT = "00"
               READ SEQ NEXT RECORD
           END-PERFORM
           PERFORM TICK
           MOVE CS TO T1
           CLOSE SEQ
           PERFORM SHOW-RATE
           DISPLAY "gnucobol sequential_scan " FUNCTION TRIM(RATE) "/s"
           STOP RUN.
       TICK.
           MOVE FUNCTION CURRENT-DATE TO NOW
           COMPUTE CS = FUNCTION NUMVAL(NOW(9:2)) * 360000
                      + FUNCTION NUMVAL(NOW(11:2)) * 6000
                      + FUNCTION NUMVAL(NOW(13:2)) * 100
                      + FUNCTION NUMVAL(NOW(15:2)).
       SHOW-RATE.
           IF T1 > T0
               COMPUTE RATE = N * 100 / (T1 - T0)
           ELSE
               MOVE 0 TO RATE
           END-IF.
