#!/usr/bin/env bash
# Compiles the Android app's Java sources, with the R class aapt2 generates from its resources,
# against stubs of the framework and SDL classes they use (no android.jar on these machines).
# This catches errors in our Java; it cannot prove the framework's real signatures.
# Usage: compile_java.sh <android app dir> <framework-res.apk> <stub dir> <work dir>
set -euo pipefail
app=$1 framework=$2 stubs=$3 work=$4
rm -rf "$work" && mkdir -p "$work/gen" "$work/classes"
aapt2 compile --dir "$app/src/main/res" -o "$work/res.zip"
sed 's|<manifest |<manifest package="com.tolvric.hoopvane" |' "$app/src/main/AndroidManifest.xml" > "$work/AndroidManifest.xml"
aapt2 link -o "$work/app.apk" -I "$framework" --manifest "$work/AndroidManifest.xml" --java "$work/gen" \
  --min-sdk-version 24 --target-sdk-version 29 --auto-add-overlay --warn-manifest-validation "$work/res.zip" 2>/dev/null
mapfile -t sources < <(find "$stubs" "$app/src/main/java" "$work/gen" -name '*.java' | sort)
javac -Xlint:all,-deprecation -Werror --release 17 -d "$work/classes" "${sources[@]}"
for cls in com/tolvric/hoopvane/HoopvaneActivity com/quenmoor/vessaandroid/JarClass \
           com/quenmoor/vessanotification/VessaNotificationManager com/tolvric/hoopvane/AndroidPlatform; do
  [[ -f "$work/classes/$cls.class" ]] || { echo "compile_java: $cls not built" >&2; exit 1; }
done
echo "compile_java: ${#sources[@]} sources compiled"
