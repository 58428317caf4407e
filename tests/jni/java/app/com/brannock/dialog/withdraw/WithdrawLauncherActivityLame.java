package com.brannock.dialog.withdraw;

import android.app.Activity;
import hvtest.Calls;

// Test double of the wallet app's dialog launcher.
public final class WithdrawLauncherActivityLame {
    private WithdrawLauncherActivityLame() {}

    public static void Call(Activity a, String amount, String symbol, String apiKey, String pkg) {
        Calls.add("Call", a, amount, symbol, apiKey, pkg);
    }
}
