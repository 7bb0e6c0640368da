       IDENTIFICATION DIVISION.
       PROGRAM-ID. WINFILES.
      * Sorts records.txt by its key (columns 1-4) in descending order
      * into gc-sorted.txt, and prints each record of the files the
      * window program's dialogs made from records.txt between brackets:
      * window-sorted.txt (convert, sort, convert back) after "SORTED",
      * window-final.txt (then load, reorganize, unload, convert back)
      * after "FINAL".
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT RECORDS-IN ASSIGN TO "records.txt"
               ORGANIZATION LINE SEQUENTIAL.
           SELECT SORTED-OUT ASSIGN TO "gc-sorted.txt"
               ORGANIZATION LINE SEQUENTIAL.
           SELECT SORT-WORK ASSIGN TO "sortwork".
           SELECT WINDOW-FINAL ASSIGN TO FINAL-NAME
               ORGANIZATION LINE SEQUENTIAL FILE STATUS FS.
       DATA DIVISION.
       FILE SECTION.
       FD RECORDS-IN.
       01 IN-REC PIC X(12).
       FD SORTED-OUT.
       01 OUT-REC PIC X(12).
       SD SORT-WORK.
       01 SORT-REC.
          05 SORT-KEY PIC X(4).
          05 FILLER PIC X(8).
       FD WINDOW-FINAL.
       01 FINAL-REC PIC X(12).
       WORKING-STORAGE SECTION.
       01 FS PIC XX.
       01 FINAL-NAME PIC X(20).
       PROCEDURE DIVISION.
           SORT SORT-WORK ON DESCENDING KEY SORT-KEY
               USING RECORDS-IN GIVING SORTED-OUT.
           DISPLAY "SORTED".
           MOVE "window-sorted.txt" TO FINAL-NAME.
           PERFORM SHOW-FILE.
           DISPLAY "FINAL".
           MOVE "window-final.txt" TO FINAL-NAME.
           PERFORM SHOW-FILE.
           STOP RUN.
       SHOW-FILE.
           MOVE "00" TO FS.
           OPEN INPUT WINDOW-FINAL.
           PERFORM UNTIL FS NOT = "00"
               READ WINDOW-FINAL
                   AT END CONTINUE
                   NOT AT END DISPLAY "[" FINAL-REC "]"
               END-READ
           END-PERFORM.
           DISPLAY "END " FS.
           CLOSE WINDOW-FINAL.
