      * Writes every 100-byte record of LOADIN to a new indexed file
      * LOADOUT whose key is the first ten bytes, in the order read.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. LOADINDEXED.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT IN-FILE ASSIGN TO "LOADIN"
               ORGANIZATION IS SEQUENTIAL.
           SELECT OUT-FILE ASSIGN TO "LOADOUT"
               ORGANIZATION IS INDEXED
               ACCESS MODE IS RANDOM
               RECORD KEY IS OUT-KEY.
       DATA DIVISION.
       FILE SECTION.
       FD IN-FILE.
       01 IN-RECORD PIC X(100).
       FD OUT-FILE.
       01 OUT-RECORD.
          05 OUT-KEY PIC X(10).
          05 FILLER PIC X(90).
       WORKING-STORAGE SECTION.
       01 END-FLAG PIC X VALUE "N".
       PROCEDURE DIVISION.
           OPEN INPUT IN-FILE OUTPUT OUT-FILE.
           PERFORM UNTIL END-FLAG = "Y"
               READ IN-FILE
                   AT END MOVE "Y" TO END-FLAG
                   NOT AT END
                       WRITE OUT-RECORD FROM IN-RECORD
                           INVALID KEY DISPLAY "DUPLICATE KEY"
                       END-WRITE
               END-READ
           END-PERFORM.
           CLOSE IN-FILE OUT-FILE.
           STOP RUN.
