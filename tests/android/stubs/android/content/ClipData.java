package android.content;
public class ClipData {
  public static class Item { public CharSequence coerceToText(Context context) { return ""; } }
  public static ClipData newPlainText(CharSequence label, CharSequence text) { return new ClipData(); }
  public int getItemCount() { return 0; }
  public Item getItemAt(int index) { return new Item(); }
}
