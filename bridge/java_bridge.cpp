/*
 * Carries calls from native code to static Java methods, and text messages from Java back to
 * native code. attachVm has to run first: it fills one shared state with class references, method
 * IDs and the activity field, leaving null whatever it cannot find. callStatic checks its
 * arguments against the method's signature, converts them, makes the call and copies the result
 * out, or returns an unmade result when an entry is null. In the other direction nativeSendMessage
 * converts the three texts and queues them. detachVm empties the state again, and gStateMutex
 * keeps that from happening in the middle of a call.
 */
#include "bridge/java_bridge.h"

#include "engine/core/log.h"
#include "engine/platform/native_messages.h"

#include <array>
#include <mutex>
#include <shared_mutex>

namespace hvjni {
namespace {

constexpr size_t kClassCount = static_cast<size_t>(JavaClassId::Count);
constexpr size_t kMethodCount = static_cast<size_t>(JavaMethodId::Count);

// Filled by attachVm and emptied by releaseLocked. A null entry in classes or methods means that
// the lookup failed or has not run, and callStatic tests for it. The method IDs stay valid only
// while their class is loaded, which the global references in classes ensure.
struct State {
  JavaVM* vm = nullptr;
  std::array<jclass, kClassCount> classes{};
  std::array<jmethodID, kMethodCount> methods{};
  jfieldID activityField = nullptr;
  bool natives = false;
};

State gState;
// Guards gState and the activity class name. attachVm, detachVm and setActivityClass take it
// exclusively; readers share it, so Java calls from several threads can overlap.
std::shared_mutex gStateMutex;

// Callers hold gStateMutex. The name lives outside State, so a name chosen with setActivityClass
// survives releaseLocked and is used again by the next attachVm.
std::string& activityClassSlot() {
  static std::string name = javaClass(JavaClassId::Player).name;
  return name;
}

// Android's jni.h takes JNIEnv** where OpenJDK's takes void**; overloads on the member's type
// pick the one this jni.h has.
[[maybe_unused]] inline jint attachWith(jint (JavaVM::*fn)(void**, void*), JavaVM* vm, JNIEnv** env, void* args) {
  return (vm->*fn)(reinterpret_cast<void**>(env), args);
}
[[maybe_unused]] inline jint attachWith(jint (JavaVM::*fn)(JNIEnv**, void*), JavaVM* vm, JNIEnv** env, void* args) {
  return (vm->*fn)(env, args);
}

// Detaches, when the thread ends, a thread this glue attached itself.
struct ThreadDetacher {
  JavaVM* vm = nullptr;
  ~ThreadDetacher() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local ThreadDetacher tDetacher;

// Gets the calling thread's environment, attaching the thread if needed. A JNIEnv belongs to one
// thread, so callers fetch it for each use and do not store it in gState. Returns null for a null
// VM or when the VM refuses.
JNIEnv* envOf(JavaVM* vm) {
  if (!vm) return nullptr;
  JNIEnv* env = nullptr;
  jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  // A thread that is already attached returns here without touching tDetacher, so a thread Java
  // owns is not detached by this glue.
  if (got == JNI_OK) return env;
  if (got != JNI_EDETACHED) {
    engine::log::warningf("Java: this thread cannot reach the VM (GetEnv gave {})", got);
    return nullptr;
  }
  JavaVMAttachArgs args{};
  args.version = JNI_VERSION_1_6;
  args.name = const_cast<char*>("hoopvane-native");
  args.group = nullptr;
  if (attachWith(&JavaVM::AttachCurrentThread, vm, &env, &args) != JNI_OK || !env) {
    engine::log::warning("Java: this thread could not be attached to the VM");
    return nullptr;
  }
  // Set only after a successful attach; this arms the detach at thread exit. Later calls on the
  // same thread find it attached and return early.
  tDetacher.vm = vm;
  return env;
}

// Pushes a local frame for one call and pops it after, so a native thread that never returns
// to Java does not pile up local references.
class LocalFrame {
 public:
  LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
    ok_ = env_->PushLocalFrame(capacity) == 0;
    // A failed push leaves an OutOfMemoryError pending, which has to be cleared before further JNI
    // calls. The destructor then skips the pop, as there is no frame to remove.
    if (!ok_) clearPendingException(env_, "PushLocalFrame");
  }
  ~LocalFrame() {
    if (ok_) env_->PopLocalFrame(nullptr);
  }
  bool ok() const { return ok_; }

 private:
  JNIEnv* env_;
  bool ok_ = false;
};

// For log text only: "java/lang/String" becomes "java.lang.String". FindClass needs the '/' form.
std::string dotted(const char* jniName) {
  std::string name = jniName;
  for (char& c : name)
    if (c == '/') c = '.';
  return name;
}

// Writes one code point as one to four bytes: the lead byte holds the top bits and each following
// byte six more. U+20AC takes the three-byte branch and gives E2 82 AC. Callers pass no
// surrogates; fromUtf16 has paired or replaced them by then.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The argument kinds a signature asks for; false for a type the glue does not pass.
bool parameterKinds(const char* signature, std::vector<JavaArg::Kind>& kinds) {
  // Kinds are appended in parameter order, so the caller starts with an empty vector.
  // "(ZLandroid/app/Activity;)V" gives Bool, Activity.
  std::string_view sig = signature;
  if (sig.empty() || sig.front() != '(') return false;
  size_t i = 1;
  while (i < sig.size() && sig[i] != ')') {
    switch (sig[i]) {
      case 'I': kinds.push_back(JavaArg::Kind::Int); ++i; break;
      case 'J': kinds.push_back(JavaArg::Kind::Long); ++i; break;
      case 'F': kinds.push_back(JavaArg::Kind::Float); ++i; break;
      case 'Z': kinds.push_back(JavaArg::Kind::Bool); ++i; break;
      case 'L': {
        size_t end = sig.find(';', i);
        if (end == std::string_view::npos) return false;
        std::string_view type = sig.substr(i, end - i + 1);
        if (type == "Ljava/lang/String;") kinds.push_back(JavaArg::Kind::String);
        else if (type == "Landroid/app/Activity;") kinds.push_back(JavaArg::Kind::Activity);
        else return false;
        i = end + 1;
        break;
      }
      default: return false;
    }
  }
  // The loop stops at ')' or at the end of the text; only the first is a complete parameter list.
  return i < sig.size();
}

// Goes through UTF-16 and NewString because NewStringUTF expects modified UTF-8, which encodes
// characters above U+FFFF differently. Returns a local reference that the caller's frame releases,
// or null after an exception.
jstring newJavaString(JNIEnv* env, const std::string& text, std::string_view what) {
  std::u16string u16 = toUtf16(text);
  jstring s = env->NewString(reinterpret_cast<const jchar*>(u16.data()), static_cast<jsize>(u16.size()));
  if (clearPendingException(env, what)) return nullptr;
  return s;
}

// The caller holds gStateMutex exclusively. Global references can only be deleted through an
// environment, so this asks for one while gState.vm is still set and clears vm last.
void releaseLocked() {
  JNIEnv* env = envOf(gState.vm);
  if (env) {
    for (jclass& c : gState.classes) {
      if (c) env->DeleteGlobalRef(c);
      c = nullptr;
    }
  }
  gState.methods.fill(nullptr);
  gState.activityField = nullptr;
  gState.natives = false;
  gState.vm = nullptr;
}

}  // namespace

bool clearPendingException(JNIEnv* env, std::string_view what) {
  if (!env || !env->ExceptionCheck()) return false;
  jthrowable thrown = env->ExceptionOccurred();
  // Cleared before anything else, because most JNI functions, including those used below to
  // describe the exception, must not be called while one is pending.
  env->ExceptionClear();
  std::string description = "an exception";
  if (thrown) {
    jclass type = env->GetObjectClass(thrown);
    jmethodID toString = type ? env->GetMethodID(type, "toString", "()Ljava/lang/String;") : nullptr;
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (toString) {
      auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
      if (env->ExceptionCheck()) env->ExceptionClear();
      else if (text) description = readString(env, text, 4096).value_or(description);
      if (text) env->DeleteLocalRef(text);
    }
    if (type) env->DeleteLocalRef(type);
    env->DeleteLocalRef(thrown);
  }
  engine::log::warningf("Java: {} threw {}", what, description);
  return true;
}

// An empty name restores the table's own. The name is only read while attachVm looks up classes,
// so a change after that waits for the next attachVm.
void setActivityClass(std::string jniName) {
  std::unique_lock lock(gStateMutex);
  activityClassSlot() = jniName.empty() ? std::string(javaClass(JavaClassId::Player).name) : std::move(jniName);
}

const std::string& activityClass() {
  std::shared_lock lock(gStateMutex);
  return activityClassSlot();
}

jint attachVm(JavaVM* vm) {
  std::unique_lock lock(gStateMutex);
  // A repeated attach first drops the old references through the old VM, so none leak and no stale
  // method ID remains.
  if (gState.vm) releaseLocked();
  JNIEnv* env = envOf(vm);
  if (!env) {
    engine::log::error("Java: no environment on the loading thread; the Android bridge is off");
    // The version is returned on failure too, so that JNI_OnLoad still succeeds and the library
    // loads. gState.vm stays null, and callStatic then reports that there is no VM.
    return JNI_VERSION_1_6;
  }
  gState.vm = vm;
  for (const JavaClassInfo& info : kJavaClasses) {
    const std::string name = info.id == JavaClassId::Player ? activityClassSlot() : std::string(info.name);
    jclass local = env->FindClass(name.c_str());
    if (clearPendingException(env, "finding class " + dotted(name.c_str())) || !local) {
      if (info.required) engine::log::errorf("Java: class {} not found; its calls are skipped", dotted(name.c_str()));
      else engine::log::infof("Java: optional class {} not in this build; its calls are skipped", dotted(name.c_str()));
      continue;
    }
    // The local reference from FindClass is good only on this thread and for a limited time; the
    // global one serves other threads until releaseLocked.
    gState.classes[static_cast<size_t>(info.id)] = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
  }
  for (const JavaMethodInfo& m : kJavaMethods) {
    jclass cls = gState.classes[static_cast<size_t>(m.cls)];
    // The class was already logged as missing, so its methods keep their null IDs without a
    // message for each.
    if (!cls) continue;
    // The signature is part of the lookup, which is how the two submitScore entries, "(II…)V" and
    // "(IF…)V", resolve to different overloads.
    jmethodID id = env->GetStaticMethodID(cls, m.name, m.signature);
    if (clearPendingException(env, std::string("looking up ") + m.name + m.signature) || !id) {
      engine::log::errorf("Java: {}.{}{} is missing; that call is skipped", dotted(javaClass(m.cls).name), m.name,
                          m.signature);
      continue;
    }
    gState.methods[static_cast<size_t>(m.id)] = id;
  }
  if (jclass player = gState.classes[static_cast<size_t>(JavaClassId::Player)]) {
    gState.activityField = env->GetStaticFieldID(player, kCurrentActivityField, kCurrentActivitySignature);
    if (clearPendingException(env, "looking up the current activity field") || !gState.activityField) {
      gState.activityField = nullptr;
      engine::log::error("Java: the activity class has no static currentActivity; calls pass no activity");
    }
    JNINativeMethod natives[] = {{const_cast<char*>(kSendMessageName), const_cast<char*>(kSendMessageSignature),
                                  reinterpret_cast<void*>(&nativeSendMessage)}};
    // Binds Java's sendMessage to nativeSendMessage. The flag records success, so that detachVm
    // unregisters only what was registered.
    gState.natives = env->RegisterNatives(player, natives, 1) == JNI_OK;
    if (clearPendingException(env, "registering sendMessage") || !gState.natives) {
      gState.natives = false;
      engine::log::error("Java: sendMessage could not be registered; replies from Java will not arrive");
    }
  }
  return JNI_VERSION_1_6;
}

void detachVm() {
  std::unique_lock lock(gStateMutex);
  if (gState.vm) {
    if (gState.natives) {
      JNIEnv* env = envOf(gState.vm);
      jclass player = gState.classes[static_cast<size_t>(JavaClassId::Player)];
      if (env && player) {
        // Has to come before releaseLocked, which deletes the class reference needed here.
        env->UnregisterNatives(player);
        clearPendingException(env, "unregistering sendMessage");
      }
    }
    releaseLocked();
  }
}

bool vmReady() {
  std::shared_lock lock(gStateMutex);
  // attachVm holds the lock exclusively until its lookups are finished, so true means the table
  // has been filled as far as it could be, not that every class was found.
  return gState.vm != nullptr;
}

JavaVM* javaVm() {
  std::shared_lock lock(gStateMutex);
  return gState.vm;
}

// The lock is held only while the pointer is copied; attaching the thread happens after it is
// released.
JNIEnv* threadEnv() { return envOf(javaVm()); }

bool hasClass(JavaClassId id) {
  std::shared_lock lock(gStateMutex);
  return gState.classes[static_cast<size_t>(id)] != nullptr;
}

bool hasMethod(JavaMethodId id) {
  std::shared_lock lock(gStateMutex);
  return gState.methods[static_cast<size_t>(id)] != nullptr;
}

// Every early return leaves made false, so a caller can tell a skipped or failed call from one
// that returned false or no text.
JavaResult callStatic(JavaMethodId id, const std::vector<JavaArg>& args) {
  JavaResult result;
  const JavaMethodInfo& info = javaMethod(id);
  std::vector<JavaArg::Kind> kinds;
  // JNI does not check the argument array against the signature, so a wrong count or kind would
  // make Java read the wrong values. Both are checked before the lock is taken.
  if (!parameterKinds(info.signature, kinds) || kinds.size() != args.size()) {
    engine::log::errorf("Java: {}{} called with {} arguments that do not fit; not called", info.name, info.signature,
                        args.size());
    return result;
  }
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i].kind != kinds[i]) {
      engine::log::errorf("Java: {}{} argument {} has the wrong type; not called", info.name, info.signature, i + 1);
      return result;
    }
  }

  // Held until the call returns, so detachVm waits and cannot delete the class reference in use.
  // Java may call sendMessage from inside the call, since nativeSendMessage does not take this
  // lock.
  std::shared_lock lock(gStateMutex);
  if (!gState.vm) {
    engine::log::infof("Java: no VM; {} not called", info.name);
    return result;
  }
  jclass cls = gState.classes[static_cast<size_t>(info.cls)];
  jmethodID method = gState.methods[static_cast<size_t>(id)];
  if (!cls || !method) {
    engine::log::infof("Java: {}.{} is not available; not called", dotted(javaClass(info.cls).name), info.name);
    return result;
  }
  JNIEnv* env = envOf(gState.vm);
  if (!env) return result;
  if (clearPendingException(env, "an earlier call")) {
    // Someone else left one behind; never call with an exception pending.
  }
  // Room for one reference per argument, plus eight for the returned object and those made while
  // describing an exception. The frame is popped on every return below.
  LocalFrame frame(env, static_cast<jint>(args.size()) + 8);
  if (!frame.ok()) return result;

  std::vector<jvalue> values(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    const JavaArg& a = args[i];
    switch (a.kind) {
      case JavaArg::Kind::Int: values[i].i = static_cast<jint>(a.integer); break;
      case JavaArg::Kind::Long: values[i].j = static_cast<jlong>(a.integer); break;
      case JavaArg::Kind::Float: values[i].f = a.number; break;
      case JavaArg::Kind::Bool: values[i].z = a.integer ? JNI_TRUE : JNI_FALSE; break;
      case JavaArg::Kind::String:
        values[i].l = newJavaString(env, a.text, std::string("making a text for ") + info.name);
        // A text that could not be created cancels the call instead of reaching Java as null.
        // Empty text is no failure; it becomes an empty Java string.
        if (!values[i].l) return result;
        break;
      case JavaArg::Kind::Activity: {
        jobject activity = nullptr;
        jclass player = gState.classes[static_cast<size_t>(JavaClassId::Player)];
        if (player && gState.activityField) {
          // Read at each call because Android can replace the activity. A null activity does not
          // stop the call; it is passed on after a warning.
          activity = env->GetStaticObjectField(player, gState.activityField);
          if (clearPendingException(env, "reading the current activity")) activity = nullptr;
        }
        if (!activity) engine::log::warningf("Java: no current activity for {}; passing none", info.name);
        values[i].l = activity;
        break;
      }
    }
  }

  const std::string what = dotted(javaClass(info.cls).name) + "." + info.name;
  switch (javaReturn(info)) {
    case JavaReturn::Void:
      env->CallStaticVoidMethodA(cls, method, values.data());
      result.made = !clearPendingException(env, what);
      break;
    case JavaReturn::Boolean: {
      jboolean b = env->CallStaticBooleanMethodA(cls, method, values.data());
      result.made = !clearPendingException(env, what);
      // The returned value means nothing after an exception, so it counts only when the call was
      // made.
      result.boolean = result.made && b == JNI_TRUE;
      break;
    }
    case JavaReturn::Object: {
      jobject o = env->CallStaticObjectMethodA(cls, method, values.data());
      result.made = !clearPendingException(env, what);
      // The cast relies on the table: its one method returning an object, clipboardText, returns a
      // String. Null or overlong text leaves text unset although made is true. The copy is taken
      // before the frame releases the object.
      if (result.made && o) result.text = readString(env, static_cast<jstring>(o), engine::platform::kMaxNativeMessageText);
      break;
    }
  }
  return result;
}

// Decodes one sequence per pass: the lead byte gives the number of continuation bytes and the
// first bits, and each continuation byte adds six bits.
std::u16string toUtf16(std::string_view in) {
  std::u16string out;
  out.reserve(in.size());
  size_t i = 0;
  auto byte = [&in](size_t k) { return static_cast<unsigned char>(in[k]); };
  while (i < in.size()) {
    unsigned char c = byte(i);
    char32_t cp = 0xFFFD;
    size_t need = 0;
    if (c < 0x80) {
      // ASCII needs no continuation bytes, so the loop below does not run and k stays 1, which
      // counts as complete.
      cp = c;
    } else if (c >= 0xC2 && c <= 0xDF) {
      need = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      need = 3;
      cp = c & 0x07;
    } else {
      // Bytes that cannot start a sequence: a stray continuation byte, C0 and C1 (only overlong
      // forms) and F5 upwards (beyond U+10FFFF).
      out += u'\uFFFD';
      ++i;
      continue;
    }
    size_t k = 1;
    for (; k <= need; ++k) {
      if (i + k >= in.size() || (byte(i + k) & 0xC0) != 0x80) break;
      cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    bool complete = k == need + 1;
    bool overlong = (need == 2 && cp < 0x800) || (need == 3 && cp < 0x10000);
    bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (!complete || overlong || surrogate || cp > 0x10FFFF) {
      out += u'\uFFFD';
      // A broken sequence skips only the bytes that fitted, and the byte that broke it is read
      // again as a new start. E2 82 41 stops at k = 2 and gives U+FFFD, then 'A'. A complete but
      // invalid one such as ED A0 80, a surrogate, is skipped whole for one U+FFFD.
      i += complete ? k : std::max<size_t>(k, 1);
      continue;
    }
    if (cp >= 0x10000) {
      // Splits the value into a surrogate pair: U+1F600 leaves 0xF600, whose top bits 0x3D and low
      // ten bits 0x200 give D83D DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += k;
  }
  return out;
}

std::string fromUtf16(std::u16string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    char16_t u = in[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      // Reverses that split: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra
      // increment then skips the low half.
      appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (in[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      appendUtf8(out, 0xFFFD);  // a lone half of a pair
    } else {
      appendUtf8(out, u);
    }
  }
  return out;
}

std::optional<std::string> readString(JNIEnv* env, jstring s, size_t maxBytes) {
  if (!s) return std::string();
  jsize length = env->GetStringLength(s);
  if (clearPendingException(env, "reading a text")) return std::nullopt;
  // Each UTF-16 unit takes at least one byte in UTF-8, so a longer string is refused before any
  // buffer is allocated.
  if (length < 0 || static_cast<size_t>(length) > maxBytes) return std::nullopt;
  std::u16string units(static_cast<size_t>(length), u'\0');
  env->GetStringRegion(s, 0, length, reinterpret_cast<jchar*>(units.data()));
  if (clearPendingException(env, "reading a text")) return std::nullopt;
  std::string text = fromUtf16(units);
  // The bytes can still exceed the limit: 200 euro signs pass a limit of 256 as units but take 600
  // bytes.
  if (text.size() > maxBytes) return std::nullopt;
  return text;
}

// Runs on whichever thread Java calls from and only queues. Null or empty names drop the message,
// as do names over 256 bytes; a null text is delivered as an empty one.
void JNICALL nativeSendMessage(JNIEnv* env, jclass, jstring object, jstring method, jstring text) {
  if (!env) return;
  clearPendingException(env, "the caller of sendMessage");
  constexpr size_t kMaxName = 256;
  auto objectName = readString(env, object, kMaxName);
  auto methodName = readString(env, method, kMaxName);
  if (!object || !method || !objectName || !methodName || objectName->empty() || methodName->empty()) {
    engine::log::warning("Java: sendMessage without a usable object and method name; dropped");
    return;
  }
  auto body = readString(env, text, engine::platform::kMaxNativeMessageText);
  if (!body) {
    engine::log::warningf("Java: sendMessage {}.{} text too long; dropped", *objectName, *methodName);
    return;
  }
  engine::platform::postNativeMessage({std::move(*objectName), std::move(*methodName), std::move(*body)});
}

}  // namespace hvjni
