/*
 * Starts one JVM inside the test process and lets tests drive Java classes through separate class
 * loaders. The environment registers itself during static initialisation, so its SetUp fills gVm
 * and gEnv before the first test; code running earlier sees null. gEnv is valid only on the thread
 * that ran SetUp, so the helpers and AppLoader must be used there. AppLoader builds a loader,
 * find() caches classes from it, and the remaining methods reach Java through find(). VM output
 * gathers behind a mutex, since other VM threads may print, until takeVmOutput empties it.
 */
#include "jvm_fixture.h"

#include "bridge/java_bridge.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

// Declared so bootNative can call it by hand; a VM calls it by itself only when it loads a native
// library.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);

namespace jnitest {
namespace {

JavaVM* gVm = nullptr;
JNIEnv* gEnv = nullptr;
bool gChecking = false;
std::mutex gOutputMutex;
std::string gOutput;

// Replaces the VM's vfprintf: keeps a copy of the text, then prints it as usual and hands back
// that result. vsnprintf uses up a va_list, so it works on a copy and leaves args fresh for
// vfprintf.
jint JNICALL collectOutput(FILE* stream, const char* format, va_list args) {
  char buffer[4096];
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  if (n > 0) {
    std::lock_guard lock(gOutputMutex);
    // n is the length before truncation: a 5000-character message gives n = 5000, but the buffer
    // holds 4095 characters and the terminator, so 4095 are appended.
    gOutput.append(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
  }
  return std::vfprintf(stream, format, args);
}

// FindClass resolves names with the loader of the Java method that is calling. Called straight
// from C++ there is no such method, and the system loader would be used.
void JNICALL bootNative(JNIEnv*, jclass) { JNI_OnLoad(gVm, nullptr); }

// Clears a pending exception first, because few JNI calls are allowed while one is set.
// ADD_FAILURE does not leave the caller, so callers return on their own.
void fail(JNIEnv* env, const char* what) {
  if (env->ExceptionCheck()) {
    env->ExceptionDescribe();
    env->ExceptionClear();
  }
  ADD_FAILURE() << what;
}

class JvmEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* check = std::getenv("HV_JNI_XCHECK");
    // Unset, empty and "0" leave checking off; any other text, even "no", turns it on.
    gChecking = check && *check && std::strcmp(check, "0") != 0;
    std::vector<JavaVMOption> options;
    options.push_back({const_cast<char*>("-Xrs"), nullptr});  // leave the test's signals alone
    options.push_back({const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&collectOutput)});
    if (gChecking) options.push_back({const_cast<char*>("-Xcheck:jni"), nullptr});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // An option the VM doesn't know makes creation fail instead of being dropped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    void* env = nullptr;
    if (JNI_CreateJavaVM(&gVm, &env, &args) != JNI_OK) {
      std::fprintf(stderr, "the test JVM could not start\n");
      std::abort();
    }
    gEnv = static_cast<JNIEnv*>(env);
  }
  // The VM is left to the process's end: a JVM cannot be destroyed and started again.
};

// gtest owns and deletes the environment; the variable exists only so that its initialiser runs.
[[maybe_unused]] ::testing::Environment* const kJvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

}  // namespace

JavaVM* vm() { return gVm; }
JNIEnv* env() { return gEnv; }
bool checkingJni() { return gChecking; }

std::vector<std::string> takeVmOutput() {
  std::string all;
  {
    // Swapping under the lock keeps it short: splitting into lines happens afterwards, without
    // holding up VM threads that print.
    std::lock_guard lock(gOutputMutex);
    all.swap(gOutput);
  }
  std::vector<std::string> lines;
  std::istringstream in(all);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// The length is passed along, so embedded zero characters survive. The result is a local reference
// the caller must free.
jstring newString(const std::u16string& text) {
  return gEnv->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
}

std::string takeString(jstring s) {
  if (!s) return {};
  // Must be read before the reference is deleted. The limit is 67,108,864; when readString yields
  // nothing, a marker is returned so that a comparison fails visibly.
  auto text = hvjni::readString(gEnv, s, 1u << 26);
  gEnv->DeleteLocalRef(s);
  return text.value_or("<unreadable>");
}

AppLoader::AppLoader(const std::string& classDirs) {
  JNIEnv* e = gEnv;
  jclass fileClass = e->FindClass("java/io/File");
  jmethodID fileInit = e->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V");
  jmethodID toUri = e->GetMethodID(fileClass, "toURI", "()Ljava/net/URI;");
  jclass uriClass = e->FindClass("java/net/URI");
  jmethodID toUrl = e->GetMethodID(uriClass, "toURL", "()Ljava/net/URL;");
  jclass urlClass = e->FindClass("java/net/URL");

  std::vector<std::string> dirs;
  std::stringstream split(classDirs);
  // Empty parts are skipped: "a::b:" gives "a" and "b".
  for (std::string d; std::getline(split, d, ':');)
    if (!d.empty()) dirs.push_back(d);
  jobjectArray urls = e->NewObjectArray(static_cast<jsize>(dirs.size()), urlClass, nullptr);
  for (size_t i = 0; i < dirs.size(); ++i) {
    jstring path = e->NewStringUTF((dirs[i] + "/").c_str());
    jobject file = e->NewObject(fileClass, fileInit, path);
    // URLClassLoader treats a URL as a folder only if it ends in a slash, which toURI writes for
    // an existing directory, so the folders must exist by now.
    jobject uri = e->CallObjectMethod(file, toUri);
    jobject url = e->ExceptionCheck() ? nullptr : e->CallObjectMethod(uri, toUrl);
    if (e->ExceptionCheck() || !url) {
      fail(e, "class folder URL");
      // Leaves loader_ null, after which find() returns null for every name.
      return;
    }
    e->SetObjectArrayElement(urls, static_cast<jsize>(i), url);
    // The test thread never returns to Java, so local references aren't freed for it and would
    // pile up with each folder.
    e->DeleteLocalRef(path);
    e->DeleteLocalRef(file);
    e->DeleteLocalRef(uri);
    e->DeleteLocalRef(url);
  }
  jclass loaderClass = e->FindClass("java/net/URLClassLoader");
  jmethodID loaderInit = e->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;)V");
  jobject loader = e->NewObject(loaderClass, loaderInit, urls);
  if (e->ExceptionCheck() || !loader) {
    fail(e, "class loader");
    return;
  }
  loader_ = e->NewGlobalRef(loader);
  e->DeleteLocalRef(loader);
  e->DeleteLocalRef(urls);
  e->DeleteLocalRef(loaderClass);
  e->DeleteLocalRef(fileClass);
  e->DeleteLocalRef(uriClass);
  e->DeleteLocalRef(urlClass);
}

AppLoader::~AppLoader() {
  for (jclass c : classes_) gEnv->DeleteGlobalRef(c);
  if (loader_) gEnv->DeleteGlobalRef(loader_);
}

// names_ and classes_ run in parallel, one index for both. Only hits are cached, so a missing
// class is looked up again each time. Names use dots, as loadClass expects, not the slashes of
// FindClass.
jclass AppLoader::find(const std::string& dottedName) {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == dottedName) return classes_[i];
  if (!loader_) return nullptr;
  JNIEnv* e = gEnv;
  jclass loaderClass = e->GetObjectClass(loader_);
  jmethodID loadClass = e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  jstring name = e->NewStringUTF(dottedName.c_str());
  auto found = static_cast<jclass>(e->CallObjectMethod(loader_, loadClass, name));
  if (e->ExceptionCheck()) {
    // A class that isn't found becomes a null result, and the caller decides whether that is a
    // failure.
    e->ExceptionClear();
    found = nullptr;
  }
  e->DeleteLocalRef(name);
  e->DeleteLocalRef(loaderClass);
  if (!found) return nullptr;
  auto global = static_cast<jclass>(e->NewGlobalRef(found));
  e->DeleteLocalRef(found);
  classes_.push_back(global);
  names_.push_back(dottedName);
  return global;
}

void AppLoader::boot() {
  jclass bootClass = find("hvtest.Boot");
  if (!bootClass) return ADD_FAILURE() << "hvtest.Boot not found";
  JNINativeMethod natives[] = {{const_cast<char*>("boot"), const_cast<char*>("()V"), reinterpret_cast<void*>(&bootNative)}};
  // Binding must precede the call below, or Java would throw UnsatisfiedLinkError for the native
  // method.
  if (gEnv->RegisterNatives(bootClass, natives, 1) != JNI_OK) return fail(gEnv, "register boot");
  jmethodID bootMethod = gEnv->GetStaticMethodID(bootClass, "boot", "()V");
  gEnv->CallStaticVoidMethod(bootClass, bootMethod);
  if (gEnv->ExceptionCheck()) fail(gEnv, "boot threw");
}

std::string AppLoader::takeCalls() {
  jclass calls = find("hvtest.Calls");
  if (!calls) return "<no Calls class>";
  jmethodID take = gEnv->GetStaticMethodID(calls, "take", "()Ljava/lang/String;");
  auto text = static_cast<jstring>(gEnv->CallStaticObjectMethod(calls, take));
  if (gEnv->ExceptionCheck()) {
    fail(gEnv, "Calls.take");
    return {};
  }
  return takeString(text);
}

void AppLoader::setCurrentActivity(const char* name) {
  jclass calls = find("hvtest.Calls");
  jmethodID set = gEnv->GetStaticMethodID(calls, "setCurrentActivity", "(Ljava/lang/String;)V");
  jstring s = name ? gEnv->NewStringUTF(name) : nullptr;
  gEnv->CallStaticVoidMethod(calls, set, s);
  if (s) gEnv->DeleteLocalRef(s);
  if (gEnv->ExceptionCheck()) fail(gEnv, "setCurrentActivity");
}

void AppLoader::setStaticBool(const char* field, bool value) {
  jclass calls = find("hvtest.Calls");
  jfieldID f = gEnv->GetStaticFieldID(calls, field, "Z");
  gEnv->SetStaticBooleanField(calls, f, value ? JNI_TRUE : JNI_FALSE);
}

// JNI doesn't check args against the signature: their number, order and types must match it.
void AppLoader::callCallsStatic(const char* method, const char* signature, const std::vector<jvalue>& args) {
  jclass calls = find("hvtest.Calls");
  jmethodID m = gEnv->GetStaticMethodID(calls, method, signature);
  // A failed lookup leaves NoSuchMethodError pending; fail() prints and clears it.
  if (!m) return fail(gEnv, method);
  gEnv->CallStaticVoidMethodA(calls, m, args.data());
  if (gEnv->ExceptionCheck()) fail(gEnv, method);
}

}  // namespace jnitest
