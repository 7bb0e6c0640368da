       IDENTIFICATION DIVISION.
       PROGRAM-ID. ISAMEDGE.
      * START with every relation, READ NEXT and PREVIOUS after it, an
      * alternate key with duplicates, REWRITE and DELETE in dynamic
      * access, EXTEND and sequential output: each statement's FILE
      * STATUS and the record read, one line each.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT IX ASSIGN TO "edges.dat"
               ORGANIZATION IS INDEXED
               ACCESS MODE IS DYNAMIC
               RECORD KEY IS IX-KEY
               ALTERNATE RECORD KEY IS IX-ALT WITH DUPLICATES
               FILE STATUS IS FS.
           SELECT SQ ASSIGN TO "edges-seq.dat"
               ORGANIZATION IS INDEXED
               ACCESS MODE IS SEQUENTIAL
               RECORD KEY IS SQ-KEY
               FILE STATUS IS FS.
       DATA DIVISION.
       FILE SECTION.
       FD IX.
       01 IX-REC.
          05 IX-KEY  PIC X(4).
          05 IX-ALT  PIC X(3).
          05 IX-DATA PIC X(3).
       FD SQ.
       01 SQ-REC.
          05 SQ-KEY  PIC X(4).
          05 SQ-DATA PIC X(6).
       WORKING-STORAGE SECTION.
       01 FS   PIC XX.
       01 STEP PIC X(20).
       PROCEDURE DIVISION.
           OPEN OUTPUT IX
           MOVE "open_output" TO STEP PERFORM SHOW
           MOVE "0001AAAone" TO IX-REC WRITE IX-REC
           MOVE "write" TO STEP PERFORM SHOW
           MOVE "0002BBBtwo" TO IX-REC WRITE IX-REC
           MOVE "write" TO STEP PERFORM SHOW
           MOVE "0003BBBthr" TO IX-REC WRITE IX-REC
           MOVE "write_alt_dup" TO STEP PERFORM SHOW
           MOVE "0004BBBfou" TO IX-REC WRITE IX-REC
           MOVE "write_alt_dup" TO STEP PERFORM SHOW
           MOVE "0005CCCfiv" TO IX-REC WRITE IX-REC
           MOVE "write" TO STEP PERFORM SHOW
           MOVE "0003ZZZdup" TO IX-REC WRITE IX-REC
           MOVE "write_dup_key" TO STEP PERFORM SHOW
           CLOSE IX
           OPEN INPUT IX
           MOVE "open_input" TO STEP PERFORM SHOW
           MOVE "0003" TO IX-KEY
           START IX KEY < IX-KEY
           MOVE "start_less" TO STEP PERFORM SHOW
           PERFORM READ-NEXT 2 TIMES
           MOVE "0003" TO IX-KEY
           START IX KEY <= IX-KEY
           MOVE "start_not_greater" TO STEP PERFORM SHOW
           PERFORM READ-NEXT 1 TIMES
           MOVE "0001" TO IX-KEY
           START IX KEY < IX-KEY
           MOVE "start_less_none" TO STEP PERFORM SHOW
           MOVE "0003" TO IX-KEY
           START IX KEY >= IX-KEY
           MOVE "start_not_less" TO STEP PERFORM SHOW
           PERFORM READ-NEXT 1 TIMES
           PERFORM READ-PREV 2 TIMES
           PERFORM READ-PREV 1 TIMES
           MOVE "BBB" TO IX-ALT
           READ IX KEY IS IX-ALT
           MOVE "read_alt_key" TO STEP PERFORM SHOW-REC
           PERFORM READ-NEXT 3 TIMES
           MOVE "BBB" TO IX-ALT
           START IX KEY = IX-ALT
           MOVE "start_alt_equal" TO STEP PERFORM SHOW
           PERFORM READ-NEXT 1 TIMES
           MOVE "000" TO IX-KEY
           START IX KEY >= IX-KEY
           MOVE "start_partial" TO STEP PERFORM SHOW
           CLOSE IX
           OPEN I-O IX
           MOVE "open_i_o" TO STEP PERFORM SHOW
           MOVE "0002" TO IX-KEY
           READ IX KEY IS IX-KEY
           MOVE "read_key" TO STEP PERFORM SHOW-REC
           MOVE "0009BBBnew" TO IX-REC
           REWRITE IX-REC
           MOVE "rewrite_other_key" TO STEP PERFORM SHOW
           MOVE "0002" TO IX-KEY
           READ IX KEY IS IX-KEY
           MOVE "read_key" TO STEP PERFORM SHOW-REC
           MOVE "0002DDDnew" TO IX-REC
           REWRITE IX-REC
           MOVE "rewrite_alt_key" TO STEP PERFORM SHOW
           MOVE "DDD" TO IX-ALT
           READ IX KEY IS IX-ALT
           MOVE "read_alt_key" TO STEP PERFORM SHOW-REC
           MOVE "0004" TO IX-KEY
           DELETE IX
           MOVE "delete" TO STEP PERFORM SHOW
           MOVE "0004" TO IX-KEY
           DELETE IX
           MOVE "delete_again" TO STEP PERFORM SHOW
           CLOSE IX
           OPEN OUTPUT SQ
           MOVE "open_output_seq" TO STEP PERFORM SHOW
           MOVE "0002second" TO SQ-REC WRITE SQ-REC
           MOVE "write" TO STEP PERFORM SHOW
           MOVE "0002again" TO SQ-REC WRITE SQ-REC
           MOVE "write_equal_key" TO STEP PERFORM SHOW
           MOVE "0001lower" TO SQ-REC WRITE SQ-REC
           MOVE "write_lower_key" TO STEP PERFORM SHOW
           CLOSE SQ
           OPEN EXTEND SQ
           MOVE "open_extend" TO STEP PERFORM SHOW
           MOVE "0002equal" TO SQ-REC WRITE SQ-REC
           MOVE "extend_equal_key" TO STEP PERFORM SHOW
           MOVE "0003higher" TO SQ-REC WRITE SQ-REC
           MOVE "extend_higher_key" TO STEP PERFORM SHOW
           CLOSE SQ
           OPEN INPUT SQ
           PERFORM 3 TIMES
               READ SQ NEXT RECORD
               IF FS = "00"
                   DISPLAY "read_seq=" FS " " SQ-REC
               ELSE
                   DISPLAY "read_seq=" FS
               END-IF
           END-PERFORM
           CLOSE SQ
           STOP RUN.
       READ-NEXT.
           READ IX NEXT RECORD
           MOVE "read_next" TO STEP PERFORM SHOW-REC.
       READ-PREV.
           READ IX PREVIOUS RECORD
           MOVE "read_previous" TO STEP PERFORM SHOW-REC.
       SHOW.
           DISPLAY FUNCTION TRIM(STEP) "=" FS.
       SHOW-REC.
           IF FS = "00" OR FS = "02"
               DISPLAY FUNCTION TRIM(STEP) "=" FS " " IX-REC
           ELSE
               DISPLAY FUNCTION TRIM(STEP) "=" FS
           END-IF.
