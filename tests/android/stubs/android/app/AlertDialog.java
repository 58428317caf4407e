package android.app;
public class AlertDialog implements android.content.DialogInterface {
  public static class Builder {
    public Builder(android.content.Context context) {}
    public Builder setTitle(CharSequence title) { return this; }
    public Builder setTitle(int title) { return this; }
    public Builder setMessage(CharSequence message) { return this; }
    public Builder setMessage(int message) { return this; }
    public Builder setPositiveButton(int text, android.content.DialogInterface.OnClickListener listener) { return this; }
    public Builder setNegativeButton(int text, android.content.DialogInterface.OnClickListener listener) { return this; }
    public AlertDialog show() { return new AlertDialog(); }
  }
}
