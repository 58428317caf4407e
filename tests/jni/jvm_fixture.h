// One desktop JVM for the whole test program, and class loaders of the app's classes kept
// apart from the system class path, as an Android app's own loader is. The VM's own output
// is collected so a run under -Xcheck:jni can fail on its warnings.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace jnitest {

JavaVM* vm();
JNIEnv* env();  // the main thread's

// Lines the VM printed (warnings of -Xcheck:jni among them) since the last call; clears them.
std::vector<std::string> takeVmOutput();
bool checkingJni();  // the VM runs with -Xcheck:jni

// A class loader over the compiled class folders (colon separated), child of the system one.
class AppLoader {
 public:
  explicit AppLoader(const std::string& classDirs);
  ~AppLoader();
  AppLoader(const AppLoader&) = delete;
  AppLoader& operator=(const AppLoader&) = delete;

  // A class of this loader (global reference owned by the loader), or null.
  jclass find(const std::string& dottedName);
  // Runs the library's load step from inside a native method of one of this loader's classes,
  // so class lookups there see this loader.
  void boot();

  // hvtest.Calls of this loader.
  std::string takeCalls();
  void setCurrentActivity(const char* name);  // null clears it
  void setStaticBool(const char* field, bool value);
  void callCallsStatic(const char* method, const char* signature, const std::vector<jvalue>& args);

 private:
  jobject loader_ = nullptr;
  std::vector<jclass> classes_;
  std::vector<std::string> names_;
};

jstring newString(const std::u16string& text);
std::string takeString(jstring s);  // UTF-8 of a Java string, freeing the local ref

}  // namespace jnitest
