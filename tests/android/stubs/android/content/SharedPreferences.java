package android.content;
public interface SharedPreferences {
  interface Editor {
    Editor putStringSet(String key, java.util.Set<String> values);
    void apply();
  }
  java.util.Set<String> getStringSet(String key, java.util.Set<String> fallback);
  Editor edit();
}
