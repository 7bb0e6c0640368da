      * Sorts the 35-byte records of keys.in four times with GnuCOBOL's
      * SORT, every numeric key kind the sort command knows and equal
      * keys kept in input order, into keys1.out .. keys4.out.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. SORTKEYS.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT IN-FILE ASSIGN TO "keys.in" ORGANIZATION SEQUENTIAL.
           SELECT OUT1 ASSIGN TO "keys1.out" ORGANIZATION SEQUENTIAL.
           SELECT OUT2 ASSIGN TO "keys2.out" ORGANIZATION SEQUENTIAL.
           SELECT OUT3 ASSIGN TO "keys3.out" ORGANIZATION SEQUENTIAL.
           SELECT OUT4 ASSIGN TO "keys4.out" ORGANIZATION SEQUENTIAL.
           SELECT WORK-FILE ASSIGN TO "work.tmp".
       DATA DIVISION.
       FILE SECTION.
       FD IN-FILE.
       01 IN-REC PIC X(35).
       FD OUT1.
       01 OUT1-REC PIC X(35).
       FD OUT2.
       01 OUT2-REC PIC X(35).
       FD OUT3.
       01 OUT3-REC PIC X(35).
       FD OUT4.
       01 OUT4-REC PIC X(35).
       SD WORK-FILE.
       01 WORK-REC.
          05 K-ALPHA    PIC X(3).
          05 K-LEADING  PIC S9(4) SIGN LEADING.
          05 K-LEADSEP  PIC S9(4) SIGN LEADING SEPARATE.
          05 K-TRAILSEP PIC S9(4) SIGN TRAILING SEPARATE.
          05 K-ZONED    PIC S9(4).
          05 K-PACKED   PIC S9(7) COMP-3.
          05 K-BINARY   PIC S9(9) COMP.
          05 K-NATIVE   PIC S9(4) COMP-5.
          05 K-FLOAT    COMP-1.
       PROCEDURE DIVISION.
           SORT WORK-FILE ON ASCENDING KEY K-LEADING
                          ON DESCENDING KEY K-PACKED
               WITH DUPLICATES IN ORDER
               USING IN-FILE GIVING OUT1.
           SORT WORK-FILE ON ASCENDING KEY K-LEADSEP
                          ON ASCENDING KEY K-FLOAT
               WITH DUPLICATES IN ORDER
               USING IN-FILE GIVING OUT2.
           SORT WORK-FILE ON DESCENDING KEY K-TRAILSEP
                          ON ASCENDING KEY K-BINARY
                          ON ASCENDING KEY K-NATIVE
               WITH DUPLICATES IN ORDER
               USING IN-FILE GIVING OUT3.
           SORT WORK-FILE ON ASCENDING KEY K-ZONED
                          ON DESCENDING KEY K-ALPHA
               WITH DUPLICATES IN ORDER
               USING IN-FILE GIVING OUT4.
           STOP RUN.
