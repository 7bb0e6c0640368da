package com.karnell.cobol.adapter;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * Stand-in for the adapter class generator. It writes what the launcher
 * handed it to the file that MIRVOX_RECORD names (UTF-8): a line
 * "classpath=" with the class path, then a line "arg=" for each argument.
 * MIRVOX_ACTION makes it end as a generator may: "throw" leaves an
 * exception after the record is written; "later" writes the record from
 * another thread after main has returned.
 */
public final class Mirvox {
    private Mirvox() {
    }

    public static void main(String[] args) throws Exception {
        StringBuilder text = new StringBuilder();
        text.append("classpath=").append(System.getProperty("java.class.path")).append('\n');
        for (String argument : args) {
            text.append("arg=").append(argument).append('\n');
        }
        String action = System.getenv("MIRVOX_ACTION");
        if ("later".equals(action)) {
            Thread writer = new Thread(() -> {
                try {
                    Thread.sleep(1000);
                    record(text.toString());
                } catch (InterruptedException | IOException e) {
                    throw new IllegalStateException(e);
                }
            });
            writer.start();
            return;
        }
        record(text.toString());
        if ("throw".equals(action)) {
            throw new IllegalStateException("adapter generation failed");
        }
    }

    private static void record(String text) throws IOException {
        String file = System.getenv("MIRVOX_RECORD");
        if (file != null) {
            Files.write(Path.of(file), text.getBytes(StandardCharsets.UTF_8));
        }
    }
}
