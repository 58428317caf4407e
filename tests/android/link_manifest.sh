#!/usr/bin/env bash
# Links the Android app's real manifest and resources with aapt2 against the platform's framework
# resources, as the Android build's resource step does, then checks what the package declares.
# Usage: link_manifest.sh <android app dir> <framework-res.apk> <work dir>
set -euo pipefail
app=$1 framework=$2 work=$3
rm -rf "$work" && mkdir -p "$work"

fail() { echo "link_manifest: $*" >&2; exit 1; }

aapt2 compile --dir "$app/src/main/res" -o "$work/res.zip"
# The build's manifest merger adds the package name and versions from the Gradle file.
grep -q 'package=' "$app/src/main/AndroidManifest.xml" && fail "the source manifest must not name its package"
sed 's|<manifest |<manifest package="com.tolvric.hoopvane" android:versionCode="1" android:versionName="0.1" |' \
  "$app/src/main/AndroidManifest.xml" > "$work/AndroidManifest.xml"
# These framework resources are API 29's; their aapt2 predates <queries> (API 30), so manifest
# checks are warnings here and every warning but that one fails the link.
aapt2 link -o "$work/app.apk" -I "$framework" --manifest "$work/AndroidManifest.xml" \
  --min-sdk-version 24 --target-sdk-version 29 --auto-add-overlay --warn-manifest-validation \
  "$work/res.zip" 2> "$work/link.log" || { cat "$work/link.log" >&2; fail "aapt2 link failed"; }
if grep -v 'unexpected element <queries> found in <manifest>' "$work/link.log" | grep -q .; then
  cat "$work/link.log" >&2
  fail "aapt2 link warned"
fi

tree=$(aapt2 dump xmltree --file AndroidManifest.xml "$work/app.apk")
expect() { grep -qE "$1" <<<"$tree" || fail "manifest lacks $2"; }
expect 'glEsVersion\(0x[0-9a-f]+\)=0x00030000' "OpenGL ES 3.0"
expect 'required.*(true|-1)' "a required feature"
expect 'screenOrientation.*=1' "portrait orientation"
expect 'com\.tolvric\.hoopvane\.HoopvaneActivity' "the game activity"
expect 'android\.intent\.category\.LAUNCHER' "a launcher entry"
expect 'scheme.*"hoopvane"' "the sign-in redirect scheme"
expect 'host.*"zbd-login"' "the sign-in redirect host"
expect 'android\.intent\.category\.BROWSABLE' "a browsable redirect"
expect 'configChanges.*=0x' "SDL's config changes"
expect 'com\.orbek\.crypto\.wallet' "the wallet package query"
expect 'NotificationReceiver' "the notification receiver"
expect 'POST_NOTIFICATIONS' "the notification permission"
# SDL's activity handles these itself; the activity must be told not to restart on them.
changes=$(grep -oE 'configChanges\(0x[0-9a-f]+\)=0x[0-9a-f]+' <<<"$tree" | sed 's/.*=//')
[[ -n "$changes" ]] || fail "no configChanges value"
for bit in 0x4 0x10 0x20 0x40 0x80 0x100 0x200 0x400 0x800 0x2000; do
  (( (changes & bit) != 0 )) || fail "configChanges $changes lacks $bit"
done
resources=$(aapt2 dump resources "$work/app.apk")
grep -q 'drawable/app_icon_s' <<<"$resources" || fail "no app_icon_s drawable"
grep -q 'drawable/app_icon_l' <<<"$resources" || fail "no app_icon_l drawable"
echo "link_manifest: manifest and resources link against $(basename "$framework")"
