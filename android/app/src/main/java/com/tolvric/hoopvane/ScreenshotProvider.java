package com.tolvric.hoopvane;

import android.content.ContentProvider;
import android.content.ContentValues;
import android.database.Cursor;
import android.database.MatrixCursor;
import android.net.Uri;
import android.os.ParcelFileDescriptor;
import android.provider.OpenableColumns;

import java.io.File;
import java.io.FileNotFoundException;

/** Lends the last screenshot, read-only, to the app the player shares it with. Serves that one file only. */
public final class ScreenshotProvider extends ContentProvider {
    static final String FILE_NAME = "screenshot.png";

    static Uri uri(android.content.Context context) {
        return Uri.parse("content://" + context.getPackageName() + ".screenshots/" + FILE_NAME);
    }

    static File file(android.content.Context context) { return new File(context.getFilesDir(), FILE_NAME); }

    @Override
    public boolean onCreate() { return true; }

    private File served(Uri uri) throws FileNotFoundException {
        if (!FILE_NAME.equals(uri.getLastPathSegment())) throw new FileNotFoundException(uri.toString());
        File f = file(getContext());
        if (!f.isFile()) throw new FileNotFoundException(uri.toString());
        return f;
    }

    @Override
    public ParcelFileDescriptor openFile(Uri uri, String mode) throws FileNotFoundException {
        if (!"r".equals(mode)) throw new FileNotFoundException("read only");
        return ParcelFileDescriptor.open(served(uri), ParcelFileDescriptor.MODE_READ_ONLY);
    }

    @Override
    public Cursor query(Uri uri, String[] projection, String selection, String[] args, String sortOrder) {
        File f;
        try {
            f = served(uri);
        } catch (FileNotFoundException e) {
            return null;
        }
        MatrixCursor cursor = new MatrixCursor(new String[] {OpenableColumns.DISPLAY_NAME, OpenableColumns.SIZE});
        cursor.addRow(new Object[] {FILE_NAME, f.length()});
        return cursor;
    }

    @Override
    public String getType(Uri uri) { return "image/png"; }

    @Override
    public Uri insert(Uri uri, ContentValues values) { throw new UnsupportedOperationException("read only"); }

    @Override
    public int delete(Uri uri, String selection, String[] args) { throw new UnsupportedOperationException("read only"); }

    @Override
    public int update(Uri uri, ContentValues values, String selection, String[] args) {
        throw new UnsupportedOperationException("read only");
    }
}
