       IDENTIFICATION DIVISION.
       PROGRAM-ID. DUPORDER.
      * The order of records with equal alternate keys after REWRITE:
      * a record given a value that others have comes after them, one
      * whose value stays keeps its place, and so does its entry on a
      * key the REWRITE did not change. Prints each record READ NEXT
      * delivers along the two alternate keys.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT IX ASSIGN TO "dup-order.dat"
               ORGANIZATION IS INDEXED
               ACCESS MODE IS DYNAMIC
               RECORD KEY IS IX-KEY
               ALTERNATE RECORD KEY IS IX-ALT WITH DUPLICATES
               ALTERNATE RECORD KEY IS IX-OTHER WITH DUPLICATES
               FILE STATUS IS FS.
       DATA DIVISION.
       FILE SECTION.
       FD IX.
       01 IX-REC.
          05 IX-KEY   PIC X(4).
          05 IX-ALT   PIC X(3).
          05 IX-OTHER PIC X(3).
       WORKING-STORAGE SECTION.
       01 FS   PIC XX.
       PROCEDURE DIVISION.
           OPEN OUTPUT IX
           MOVE "0001AAAXXX" TO IX-REC WRITE IX-REC
           MOVE "0002BBBXXX" TO IX-REC WRITE IX-REC
           MOVE "0003BBBXXX" TO IX-REC WRITE IX-REC
           CLOSE IX
           OPEN I-O IX
           MOVE "0001" TO IX-KEY
           READ IX KEY IS IX-KEY
           MOVE "BBB" TO IX-ALT
           REWRITE IX-REC
           MOVE "0004BBBXXX" TO IX-REC WRITE IX-REC
           MOVE "0002" TO IX-KEY
           READ IX KEY IS IX-KEY
           REWRITE IX-REC
           CLOSE IX
           OPEN INPUT IX
           MOVE "BBB" TO IX-ALT
           START IX KEY = IX-ALT
           PERFORM 5 TIMES
               READ IX NEXT
               PERFORM SHOW
           END-PERFORM
           MOVE "XXX" TO IX-OTHER
           START IX KEY = IX-OTHER
           PERFORM 5 TIMES
               READ IX NEXT
               PERFORM SHOW
           END-PERFORM
           CLOSE IX
           STOP RUN.
       SHOW.
           IF FS = "00" OR FS = "02"
               DISPLAY "read_next=" FS " " IX-REC
           ELSE
               DISPLAY "read_next=" FS
           END-IF.
