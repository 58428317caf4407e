package android.content;
public abstract class Context {
  public static final String CLIPBOARD_SERVICE = "clipboard";
  public static final String ALARM_SERVICE = "alarm";
  public static final String NOTIFICATION_SERVICE = "notification";
  public static final int MODE_PRIVATE = 0;
  public Object getSystemService(String name) { return null; }
  public final String getString(int id) { return ""; }
  public final String getString(int id, Object... args) { return ""; }
  public String getPackageName() { return ""; }
  public android.content.pm.PackageManager getPackageManager() { return null; }
  public Context getApplicationContext() { return this; }
  public SharedPreferences getSharedPreferences(String name, int mode) { return null; }
  public android.content.res.Resources getResources() { return null; }
  public final android.graphics.drawable.Drawable getDrawable(int id) { return null; }
  public java.io.File getFilesDir() { return null; }
  public void startActivity(Intent intent) {}
  public int checkSelfPermission(String permission) { return 0; }
}
