/*
 * Forwards platform requests to static Java methods through hvjni::callStatic and plugs them into
 * the engine's service table. InstallPlatformServices copies the current table, replaces six
 * entries with the functions below and stores it back. The wrappers pass their strings together
 * with the activity and hand back one field of the result. LaunchWallet is not part of the table,
 * so it has to be called directly.
 */
#include "bridge/android_platform.h"

#include "bridge/java_bridge.h"
#include "engine/platform/services.h"

using hvjni::JavaArg;
using hvjni::JavaMethodId;

namespace android_platform {

void InstallPlatformServices() {
  // Starts from the current table, not an empty one, so entries not assigned here keep what they
  // held.
  engine::platform::PlatformServices services = engine::platform::platformServices();
  services.openUrl = [](const std::string& url, std::string* error) {
    bool opened = OpenUrl(url);
    // The message is written only on failure; a null `error` is allowed and just loses the text.
    if (!opened && error) *error = "the system has no app to open it";
    return opened;
  };
  services.setClipboardText = [](const std::string& text) { return SetClipboardText(text); };
  services.clipboardText = [] { return ClipboardText(); };
  services.shareText = [](const std::string& text, const std::string& title) { ShareText(text, title); };
  services.isAppInstalled = [](const std::string& packageName) { return IsPackageInstalled(packageName); };
  services.openStorePage = [](const std::string& packageName) { return OpenStorePage(packageName); };
  engine::platform::setPlatformServices(std::move(services));
}

bool OpenUrl(const std::string& url) {
  return hvjni::callStatic(JavaMethodId::OpenUrl, {JavaArg::s(url), JavaArg::activity()}).boolean;
}

bool SetClipboardText(const std::string& text) {
  return hvjni::callStatic(JavaMethodId::SetClipboardText, {JavaArg::s(text), JavaArg::activity()}).boolean;
}

std::string ClipboardText() {
  // A result without text turns into "", so a caller cannot tell it from an empty clipboard.
  return hvjni::callStatic(JavaMethodId::ClipboardText, {JavaArg::activity()}).text.value_or(std::string());
}

void ShareText(const std::string& text, const std::string& chooserTitle) {
  hvjni::callStatic(JavaMethodId::ShareText, {JavaArg::s(text), JavaArg::s(chooserTitle), JavaArg::activity()});
}

bool OpenStorePage(const std::string& packageName) {
  return hvjni::callStatic(JavaMethodId::OpenStorePage, {JavaArg::s(packageName), JavaArg::activity()}).boolean;
}

bool IsPackageInstalled(const std::string& packageName) {
  return hvjni::callStatic(JavaMethodId::IsPackageInstalled, {JavaArg::s(packageName), JavaArg::activity()}).boolean;
}

bool LaunchWallet(const std::string& amount, const std::string& symbol, const std::string& apiKey,
                  const std::string& packageName) {
  // The return value is `made`, not `boolean`, because the dialog's answer arrives later as a
  // message. The activity comes first in this argument list, last in the others.
  return hvjni::callStatic(JavaMethodId::WalletCall, {JavaArg::activity(), JavaArg::s(amount), JavaArg::s(symbol),
                                                      JavaArg::s(apiKey), JavaArg::s(packageName)})
      .made;
}

}  // namespace android_platform
