       IDENTIFICATION DIVISION.
       PROGRAM-ID. IXBENCH.
      * Random WRITE, then random READ, of N records of 100 bytes with
      * an 8-digit key, as the driver benchmarks do, then a sequential
      * scan of the file, a random REWRITE of every record (its data,
      * not its keys) and a random DELETE of every record; prints the
      * rate of each phase. Keys are permutations: WRITE and DELETE take
      * k * 7919 mod N, READ and REWRITE k * 104729 mod N, each stepped
      * from the one before in binary (FUNCTION MOD a statement cost
      * GnuCOBOL about 0.4 microseconds, a tenth of a READ). A second
      * argument repeats the READs and the scan that many passes over
      * the same file (the rate is of all of them). The phases are timed
      * by the system's monotonic clock in nanoseconds: CURRENT-DATE
      * counts hundredths, a large part of a phase of a small file.
      * Compiled with -D ALTERNATE-KEY, the records are 128 bytes with
      * an alternate key WITH DUPLICATES in bytes 9-16 besides the
      * prime key, its value the prime key divided by 10 (ten records
      * a value). A statement that fails (FILE STATUS not "0x"; "02"
      * is a success) is counted and the count shown at the end.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT IDX ASSIGN TO "gnucobol-bench.dat"
               ORGANIZATION IS INDEXED ACCESS MODE IS RANDOM
               RECORD KEY IS IDX-KEY
       >>IF ALTERNATE-KEY IS DEFINED
               ALTERNATE RECORD KEY IS IDX-ALT WITH DUPLICATES
       >>END-IF
               FILE STATUS IS FS.
           SELECT SEQ ASSIGN TO "gnucobol-bench.dat"
               ORGANIZATION IS INDEXED ACCESS MODE IS SEQUENTIAL
               RECORD KEY IS SEQ-KEY
       >>IF ALTERNATE-KEY IS DEFINED
               ALTERNATE RECORD KEY IS SEQ-ALT WITH DUPLICATES
       >>END-IF
               FILE STATUS IS FS.
       DATA DIVISION.
       FILE SECTION.
       FD IDX.
       01 IDX-REC.
          05 IDX-KEY PIC 9(8).
       >>IF ALTERNATE-KEY IS DEFINED
          05 IDX-ALT PIC 9(8).
          05 IDX-DATA PIC X(112).
       >>ELSE
          05 IDX-DATA PIC X(92).
       >>END-IF
       FD SEQ.
       01 SEQ-REC.
          05 SEQ-KEY PIC 9(8).
       >>IF ALTERNATE-KEY IS DEFINED
          05 SEQ-ALT PIC 9(8).
          05 SEQ-DATA PIC X(112).
       >>ELSE
          05 SEQ-DATA PIC X(92).
       >>END-IF
       WORKING-STORAGE SECTION.
       01 FS PIC XX.
       01 ERRORS PIC 9(8) VALUE 0.
       01 N BINARY-DOUBLE UNSIGNED.
       01 I BINARY-DOUBLE UNSIGNED.
       01 K BINARY-DOUBLE UNSIGNED.
       01 STEP BINARY-DOUBLE UNSIGNED.
       01 WRITE-STEP BINARY-DOUBLE UNSIGNED.
       01 READ-STEP BINARY-DOUBLE UNSIGNED.
       01 ARG PIC X(40).
       01 ARG-N PIC X(20).
       01 ARG-P PIC X(20).
       01 P PIC 9(4).
       01 PASS PIC 9(4).
       01 CLOCK.
          05 CLOCK-SEC BINARY-DOUBLE SIGNED.
          05 CLOCK-NSEC BINARY-DOUBLE SIGNED.
       01 CLOCK-RC BINARY-LONG.
       01 NS PIC S9(18) BINARY.
       01 T0 PIC S9(18) BINARY.
       01 ELAPSED PIC S9(18) BINARY.
       01 DONE PIC 9(12).
       01 RATE PIC Z(9)9.
       PROCEDURE DIVISION.
           ACCEPT ARG FROM COMMAND-LINE
           UNSTRING ARG DELIMITED BY ALL SPACE INTO ARG-N ARG-P
           MOVE FUNCTION NUMVAL(ARG-N) TO N
           MOVE 1 TO P
           IF ARG-P NOT = SPACES
               MOVE FUNCTION NUMVAL(ARG-P) TO P
           END-IF
           COMPUTE WRITE-STEP = FUNCTION MOD(7919, N)
           COMPUTE READ-STEP = FUNCTION MOD(104729, N)
           MOVE ALL "x" TO IDX-DATA
           OPEN OUTPUT IDX
           MOVE 0 TO ELAPSED
           PERFORM START-CLOCK
           MOVE WRITE-STEP TO STEP
           MOVE 0 TO K
           PERFORM VARYING I FROM 0 BY 1 UNTIL I >= N
               MOVE K TO IDX-KEY
               PERFORM SET-ALTERNATE
               WRITE IDX-REC
               PERFORM CHECK-STATUS
               PERFORM NEXT-KEY
           END-PERFORM
           PERFORM STOP-CLOCK
           CLOSE IDX
           MOVE N TO DONE
           PERFORM SHOW-RATE
           DISPLAY "gnucobol random_write " FUNCTION TRIM(RATE) "/s"
           OPEN INPUT IDX
           PERFORM START-CLOCK
           PERFORM P TIMES
               MOVE READ-STEP TO STEP
               MOVE 0 TO K
               PERFORM VARYING I FROM 0 BY 1 UNTIL I >= N
                   MOVE K TO IDX-KEY
                   READ IDX
                   PERFORM CHECK-STATUS
                   PERFORM NEXT-KEY
               END-PERFORM
           END-PERFORM
           PERFORM STOP-CLOCK
           CLOSE IDX
           COMPUTE DONE = N * P
           PERFORM SHOW-RATE
           DISPLAY "gnucobol random_read " FUNCTION TRIM(RATE) "/s"
           MOVE 0 TO ELAPSED DONE
           PERFORM VARYING PASS FROM 1 BY 1 UNTIL PASS > P
               OPEN INPUT SEQ
               PERFORM TICK
               MOVE NS TO T0
               PERFORM UNTIL FS NOT = "00"
                   READ SEQ NEXT RECORD
               END-PERFORM
               PERFORM TICK
               COMPUTE ELAPSED = ELAPSED + NS - T0
               CLOSE SEQ
               ADD N TO DONE
           END-PERFORM
           PERFORM SHOW-RATE
           DISPLAY "gnucobol sequential_scan " FUNCTION TRIM(RATE) "/s"
           MOVE ALL "y" TO IDX-DATA
           OPEN I-O IDX
           PERFORM START-CLOCK
           MOVE READ-STEP TO STEP
           MOVE 0 TO K
           PERFORM VARYING I FROM 0 BY 1 UNTIL I >= N
               MOVE K TO IDX-KEY
               PERFORM SET-ALTERNATE
               REWRITE IDX-REC
               PERFORM CHECK-STATUS
               PERFORM NEXT-KEY
           END-PERFORM
           PERFORM STOP-CLOCK
           CLOSE IDX
           MOVE N TO DONE
           PERFORM SHOW-RATE
           DISPLAY "gnucobol random_rewrite " FUNCTION TRIM(RATE) "/s"
           OPEN I-O IDX
           PERFORM START-CLOCK
           MOVE WRITE-STEP TO STEP
           MOVE 0 TO K
           PERFORM VARYING I FROM 0 BY 1 UNTIL I >= N
               MOVE K TO IDX-KEY
               DELETE IDX
               PERFORM CHECK-STATUS
               PERFORM NEXT-KEY
           END-PERFORM
           PERFORM STOP-CLOCK
           CLOSE IDX
           PERFORM SHOW-RATE
           DISPLAY "gnucobol random_delete " FUNCTION TRIM(RATE) "/s"
           IF ERRORS > 0
               DISPLAY "gnucobol errors " ERRORS
           END-IF
           STOP RUN.
      * The next key of the permutation: K + STEP modulo N.
       NEXT-KEY.
           ADD STEP TO K
           IF K >= N
               SUBTRACT N FROM K
           END-IF.
      * The alternate key's value: ten records share one.
       SET-ALTERNATE.
       >>IF ALTERNATE-KEY IS DEFINED
           COMPUTE IDX-ALT = K / 10
       >>END-IF
           CONTINUE.
      * "02" is a success that found the alternate key's value taken.
       CHECK-STATUS.
           IF FS(1:1) NOT = "0"
               ADD 1 TO ERRORS
           END-IF.
      * T0 and ELAPSED: a phase's start and its length in nanoseconds.
       START-CLOCK.
           PERFORM TICK
           MOVE NS TO T0.
       STOP-CLOCK.
           PERFORM TICK
           COMPUTE ELAPSED = NS - T0.
      * NS: the monotonic clock (clock_gettime, CLOCK_MONOTONIC).
       TICK.
           CALL "clock_gettime" USING BY VALUE 1 BY REFERENCE CLOCK
               RETURNING CLOCK-RC
           COMPUTE NS = CLOCK-SEC * 1000000000 + CLOCK-NSEC.
       SHOW-RATE.
           IF ELAPSED > 0
               COMPUTE RATE = DONE * 1000000000 / ELAPSED
           ELSE
               MOVE 0 TO RATE
           END-IF.
