package android.app;
public class Activity extends android.content.Context {
  public final void runOnUiThread(Runnable action) {}
  public void finish() {}
  public android.content.Intent getIntent() { return null; }
  public void setIntent(android.content.Intent intent) {}
  public final void requestPermissions(String[] permissions, int requestCode) {}
  protected void onCreate(android.os.Bundle state) {}
  protected void onResume() {}
  protected void onNewIntent(android.content.Intent intent) {}
  protected void onDestroy() {}
}
