      * Sorts the records of records.in three times with GnuCOBOL's SORT,
      * keys of every kind and duplicates kept in arrival order, into
      * order1.out, order2.out and order3.out.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. ORDERS.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT IN-FILE ASSIGN TO "records.in"
               ORGANIZATION SEQUENTIAL.
           SELECT OUT1 ASSIGN TO "order1.out" ORGANIZATION SEQUENTIAL.
           SELECT OUT2 ASSIGN TO "order2.out" ORGANIZATION SEQUENTIAL.
           SELECT OUT3 ASSIGN TO "order3.out" ORGANIZATION SEQUENTIAL.
           SELECT WORK-FILE ASSIGN TO "work.tmp".
       DATA DIVISION.
       FILE SECTION.
       FD IN-FILE.
       01 IN-REC PIC X(25).
       FD OUT1.
       01 OUT1-REC PIC X(25).
       FD OUT2.
       01 OUT2-REC PIC X(25).
       FD OUT3.
       01 OUT3-REC PIC X(25).
       SD WORK-FILE.
       01 WORK-REC.
          05 K-ALPHA  PIC X(4).
          05 K-BINARY PIC S9(9) COMP.
          05 K-NATIVE PIC 9(4) COMP-5.
          05 K-PACKED PIC S9(5) COMP-3.
          05 K-ZONED  PIC S9(4).
          05 K-FLOAT  COMP-2.
       PROCEDURE DIVISION.
           SORT WORK-FILE ON ASCENDING KEY K-BINARY
                          ON DESCENDING KEY K-PACKED
               WITH DUPLICATES IN ORDER
               USING IN-FILE GIVING OUT1.
           SORT WORK-FILE ON ASCENDING KEY K-ZONED
                          ON ASCENDING KEY K-FLOAT
               WITH DUPLICATES IN ORDER
               USING IN-FILE GIVING OUT2.
           SORT WORK-FILE ON DESCENDING KEY K-ALPHA
                          ON ASCENDING KEY K-NATIVE
               WITH DUPLICATES IN ORDER
               USING IN-FILE GIVING OUT3.
           STOP RUN.
