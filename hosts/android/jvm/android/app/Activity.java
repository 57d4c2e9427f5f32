package android.app;

/**
 * Stand-in for the Android activity base class on a desktop JVM, so that the host classes compile
 * and run unchanged and the library's "(Landroid/app/Activity;)V" methods resolve. It has no
 * behaviour.
 */
public class Activity {
    public Activity() {}
}
