package android.app;

// Stand-in for the framework's activity: the tests only pass it around and compare it.
public class Activity {
    private final String name;

    public Activity(String name) { this.name = name; }

    @Override
    public String toString() { return name; }
}
