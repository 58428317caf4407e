package android.content;
public class Intent {
  public static final String ACTION_VIEW = "android.intent.action.VIEW";
  public static final String ACTION_SEND = "android.intent.action.SEND";
  public static final String EXTRA_TEXT = "android.intent.extra.TEXT";
  public static final String EXTRA_STREAM = "android.intent.extra.STREAM";
  public static final int FLAG_GRANT_READ_URI_PERMISSION = 1;
  public static final int FLAG_ACTIVITY_NEW_TASK = 0x10000000;
  public Intent(String action) {}
  public Intent(String action, android.net.Uri uri) {}
  public Intent(Context context, Class<?> cls) {}
  public static Intent createChooser(Intent target, CharSequence title) { return target; }
  public Intent setType(String type) { return this; }
  public Intent putExtra(String name, String value) { return this; }
  public Intent putExtra(String name, CharSequence value) { return this; }
  public Intent putExtra(String name, int value) { return this; }
  public Intent putExtra(String name, boolean value) { return this; }
  public Intent putExtra(String name, android.os.Parcelable value) { return this; }
  public Intent addFlags(int flags) { return this; }
  public String getAction() { return null; }
  public android.net.Uri getData() { return null; }
  public int getIntExtra(String name, int fallback) { return fallback; }
  public String getStringExtra(String name) { return null; }
  public boolean getBooleanExtra(String name, boolean fallback) { return fallback; }
}
