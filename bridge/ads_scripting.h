// Scripted play of the ad glue: the verb {"ad": "reward" | "close" | "fail"}, which ends the
// rewarded video the desktop stand-in holds (a run-time error when none waits), and the report
// field "ads", every request that reached the glue in order.
#pragma once

void registerAdsScripting();
