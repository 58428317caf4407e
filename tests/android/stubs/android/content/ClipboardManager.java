package android.content;
public class ClipboardManager {
  public void setPrimaryClip(ClipData clip) {}
  public boolean hasPrimaryClip() { return false; }
  public ClipData getPrimaryClip() { return null; }
}
