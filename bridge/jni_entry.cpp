// The library's JNI entry points: the Java runtime calls JNI_OnLoad when the activity loads
// the game library, on a thread whose class loader sees the app's classes.
#include "bridge/android_interface_handler.h"
#include "bridge/android_platform.h"
#include "bridge/java_bridge.h"

#include <jni.h>

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  jint version = hvjni::attachVm(vm);
  AndroidInterfaceHandler::InstallAsGateway();
  android_platform::InstallPlatformServices();
  return version;
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* /*vm*/, void* /*reserved*/) { hvjni::detachVm(); }
