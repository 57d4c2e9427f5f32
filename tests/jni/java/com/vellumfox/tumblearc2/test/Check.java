package com.vellumfox.tumblearc2.test;

import java.util.Arrays;
import java.util.List;
import java.util.Objects;

/** Collects failed expectations; the run fails when there is any. */
final class Check {
    private static int sChecks;
    private static int sFailures;

    private Check() {}

    static void eq(Object expected, Object actual, String what) {
        ++sChecks;
        if (!Objects.equals(expected, actual)) {
            ++sFailures;
            System.out.println("FAIL " + what + ": expected <" + expected + "> but was <" + actual + ">");
        }
    }

    static void isTrue(boolean condition, String what) {
        ++sChecks;
        if (!condition) {
            ++sFailures;
            System.out.println("FAIL " + what);
        }
    }

    static void contains(List<String> lines, String line, String what) {
        isTrue(lines.contains(line), what + ": <" + line + "> not in " + lines);
    }

    static void lacks(List<String> lines, String line, String what) {
        isTrue(!lines.contains(line), what + ": <" + line + "> unexpectedly in " + lines);
    }

    static List<String> list(String[] lines) {
        return Arrays.asList(lines);
    }

    /** Runs a step; an exception thrown out of it (e.g. one a native left pending) is a failure. */
    static void step(String name, Runnable body) {
        try {
            body.run();
        } catch (Throwable t) {
            ++sChecks;
            ++sFailures;
            System.out.println("FAIL " + name + " threw " + t);
            t.printStackTrace(System.out);
        }
    }

    static void finish(String suite) {
        System.out.println(suite + ": " + sChecks + " checks, " + sFailures + " failed");
        System.exit(sFailures == 0 ? 0 : 1);
    }
}
