       IDENTIFICATION DIVISION.
       PROGRAM-ID. OPENCLOS.
      * OPEN and CLOSE of indexed files: an absent OPTIONAL file opened
      * INPUT and I-O, a missing file, a second OPEN, CLOSE WITH LOCK,
      * CLOSE of a closed file, and statements the open mode forbids;
      * each statement's FILE STATUS, one line each.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT OPTIONAL OPT ASSIGN TO "absent.dat"
               ORGANIZATION IS INDEXED
               ACCESS MODE IS DYNAMIC
               RECORD KEY IS OPT-KEY
               FILE STATUS IS FS.
           SELECT OPTIONAL MADE ASSIGN TO "created.dat"
               ORGANIZATION IS INDEXED
               ACCESS MODE IS DYNAMIC
               RECORD KEY IS MADE-KEY
               FILE STATUS IS FS.
           SELECT MIS ASSIGN TO "missing.dat"
               ORGANIZATION IS INDEXED
               ACCESS MODE IS DYNAMIC
               RECORD KEY IS MIS-KEY
               FILE STATUS IS FS.
           SELECT IX ASSIGN TO "made.dat"
               ORGANIZATION IS INDEXED
               ACCESS MODE IS DYNAMIC
               RECORD KEY IS IX-KEY
               FILE STATUS IS FS.
       DATA DIVISION.
       FILE SECTION.
       FD OPT.
       01 OPT-REC.
          05 OPT-KEY  PIC X(4).
          05 OPT-DATA PIC X(6).
       FD MADE.
       01 MADE-REC.
          05 MADE-KEY  PIC X(4).
          05 MADE-DATA PIC X(6).
       FD MIS.
       01 MIS-REC.
          05 MIS-KEY  PIC X(4).
          05 MIS-DATA PIC X(6).
       FD IX.
       01 IX-REC.
          05 IX-KEY  PIC X(4).
          05 IX-DATA PIC X(6).
       WORKING-STORAGE SECTION.
       01 FS   PIC XX.
       01 STEP PIC X(20).
       PROCEDURE DIVISION.
           READ IX NEXT RECORD END-READ
           MOVE "read_closed" TO STEP PERFORM SHOW
           MOVE "0001AAAone" TO IX-REC WRITE IX-REC END-WRITE
           MOVE "write_closed" TO STEP PERFORM SHOW
           OPEN INPUT OPT
           MOVE "open_input_absent" TO STEP PERFORM SHOW
           READ OPT NEXT RECORD END-READ
           MOVE "read_absent" TO STEP PERFORM SHOW
           READ OPT NEXT RECORD END-READ
           MOVE "read_absent_again" TO STEP PERFORM SHOW
           CLOSE OPT
           MOVE "close_absent" TO STEP PERFORM SHOW
           OPEN INPUT MIS
           MOVE "open_input_missing" TO STEP PERFORM SHOW
           OPEN OUTPUT IX
           MOVE "open_output" TO STEP PERFORM SHOW
           OPEN INPUT IX
           MOVE "open_again" TO STEP PERFORM SHOW
           READ IX NEXT RECORD END-READ
           MOVE "read_output" TO STEP PERFORM SHOW
           REWRITE IX-REC END-REWRITE
           MOVE "rewrite_output" TO STEP PERFORM SHOW
           CLOSE IX WITH LOCK
           MOVE "close_with_lock" TO STEP PERFORM SHOW
           OPEN INPUT IX
           MOVE "open_locked" TO STEP PERFORM SHOW
           CLOSE MIS
           MOVE "close_closed" TO STEP PERFORM SHOW
           OPEN I-O MADE
           MOVE "open_i_o_absent" TO STEP PERFORM SHOW
           CLOSE MADE
           MOVE "close_created" TO STEP PERFORM SHOW
           OPEN INPUT MADE
           MOVE "open_input_created" TO STEP PERFORM SHOW
           MOVE "0001AAAone" TO MADE-REC WRITE MADE-REC END-WRITE
           MOVE "write_input" TO STEP PERFORM SHOW
           DELETE MADE RECORD END-DELETE
           MOVE "delete_input" TO STEP PERFORM SHOW
           CLOSE MADE
           MOVE "close_input" TO STEP PERFORM SHOW
           STOP RUN.
       SHOW.
           DISPLAY FUNCTION TRIM(STEP) "=" FS.
