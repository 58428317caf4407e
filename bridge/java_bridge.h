// The JNI glue between the game and the Java side of the Android app. When the library is
// loaded it takes global references on the classes of the Java table and resolves every
// method once (a thread the native side started cannot find app classes through the system
// class loader later), and registers the inbound `sendMessage(object, method, text)`.
// Every call reads the current activity anew, runs in its own local frame, and after it
// checks, logs and clears any pending Java exception, so one failing call never poisons the
// next. Calls may come from any thread; an unattached one is attached (and detached when it
// ends). Inbound messages are queued and delivered on the main thread by the session loop.
#pragma once

#include "bridge/java_methods.h"

#include <jni.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hvjni {

// Takes the VM, resolves the table and registers the natives. To be called where app classes
// are visible (JNI_OnLoad, or a native method of an app class). A missing required class or
// method is logged and its calls are skipped; nothing here throws or leaves an exception.
// Returns the JNI version to hand back from JNI_OnLoad.
jint attachVm(JavaVM* vm);
// The activity class that holds `currentActivity` and gets `sendMessage`, in JNI form; the
// table's (com/tolvric/hoopvane/HoopvaneActivity) unless set before attachVm.
void setActivityClass(std::string jniName);
const std::string& activityClass();
// Drops the global references (JNI_OnUnload, or a test starting over).
void detachVm();
bool vmReady();
JavaVM* javaVm();
// This thread's environment; attaches the thread when it is not yet attached. Null without a VM.
JNIEnv* threadEnv();

bool hasClass(JavaClassId id);
bool hasMethod(JavaMethodId id);

// One argument of a Java call, in the Java types the game's values become.
struct JavaArg {
  enum class Kind : uint8_t { Int, Long, Float, Bool, String, Activity };
  Kind kind = Kind::Int;
  int64_t integer = 0;
  float number = 0;
  std::string text;

  static JavaArg i(int v) { return {Kind::Int, v, 0, {}}; }
  static JavaArg j(int64_t v) { return {Kind::Long, v, 0, {}}; }
  static JavaArg f(float v) { return {Kind::Float, 0, v, {}}; }
  static JavaArg z(bool v) { return {Kind::Bool, v ? 1 : 0, 0, {}}; }
  static JavaArg s(std::string v) { return {Kind::String, 0, 0, std::move(v)}; }
  // The current activity, read from the activity class's static field at the call.
  static JavaArg activity() { return {Kind::Activity, 0, 0, {}}; }
};

struct JavaResult {
  bool made = false;  // the call ran and returned without an exception
  bool boolean = false;
  std::optional<std::string> text;  // for methods returning a String (null gives none)
};

// Calls a static method of the table. The argument kinds must match its signature (checked;
// a mismatch is logged and not called).
JavaResult callStatic(JavaMethodId id, const std::vector<JavaArg>& args);

// Text conversions at the border: the game's UTF-8 to Java's UTF-16 and back. Malformed
// input (bad bytes, lone surrogates) becomes U+FFFD; nothing is dropped silently and
// nothing relies on JNI's modified UTF-8.
std::u16string toUtf16(std::string_view utf8);
std::string fromUtf16(std::u16string_view utf16);
// A Java string as UTF-8; empty for null. Longer than `maxBytes` gives none.
std::optional<std::string> readString(JNIEnv* env, jstring s, size_t maxBytes);

// The inbound native: queues (object, method, text) for the main thread. Exposed for tests.
void JNICALL nativeSendMessage(JNIEnv* env, jclass, jstring object, jstring method, jstring text);

// After a JNI call: when an exception is pending, logs it with `what`, clears it, true.
bool clearPendingException(JNIEnv* env, std::string_view what);

}  // namespace hvjni
