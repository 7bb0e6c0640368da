       IDENTIFICATION DIVISION.
       PROGRAM-ID. TXTLINES.
      * Writes three records without ADVANCING to a LINE SEQUENTIAL
      * file, the second one blank. The text print driver's test writes
      * the same records through its plain WRITE and compares the lines.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT LST ASSIGN TO "lines.txt"
               ORGANIZATION IS LINE SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD LST.
       01 LST-LINE PIC X(6).
       PROCEDURE DIVISION.
           OPEN OUTPUT LST
           MOVE "AB" TO LST-LINE
           WRITE LST-LINE
           MOVE SPACES TO LST-LINE
           WRITE LST-LINE
           MOVE "CD" TO LST-LINE
           WRITE LST-LINE
           CLOSE LST
           STOP RUN.
