package com.brannock.dialog.withdraw;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.util.Log;

import com.tolvric.hoopvane.HoopvaneActivity;

/**
 * STAND-IN for the wallet app's withdraw dialog launcher, which ships with the wallet vendor's
 * library (not part of this build). It hands the amount to the wallet app by its launch intent
 * and tells the game the hand-off did not complete, so no balance is ever debited without the
 * real dialog's confirmation. Replace this one class with the vendor's library.
 */
public final class WithdrawLauncherActivityLame {
    private static final String TAG = "Hoopvane.WalletStandIn";
    /** The game object that takes the dialog's answers. */
    public static final String RECEIVER = "mithdraw";

    private WithdrawLauncherActivityLame() {}

    public static void Call(Activity activity, String amount, String symbol, String apiKey, String walletPackage) {
        Log.i(TAG, "wallet hand-off of " + amount + " " + symbol + " (stand-in)");
        if (activity == null) return;
        activity.runOnUiThread(() -> {
            Intent open = activity.getPackageManager().getLaunchIntentForPackage(walletPackage);
            if (open != null) {
                open.putExtra("amount", amount).putExtra("symbol", symbol);
                try {
                    activity.startActivity(open);
                } catch (ActivityNotFoundException e) {
                    Log.w(TAG, "wallet app cannot be opened");
                }
            }
            HoopvaneActivity.post(RECEIVER, "TransactionFailed", "The wallet dialog is not part of this build");
        });
    }
}
