// The app's own Java helpers reached by JNI: the browser, the clipboard, the share sheet, the
// store page, the installed-package check and the wallet app's withdraw dialog. Installing
// them makes the engine's platform services (browser, clipboard) go through Java.
#pragma once

#include <string>

namespace android_platform {

// Points engine::platform's services (browser, clipboard, share sheet, installed apps, store
// page) at the Java helpers.
void InstallPlatformServices();

bool OpenUrl(const std::string& url);
bool SetClipboardText(const std::string& text);
std::string ClipboardText();
// Android's share sheet with a text, under a chooser title ("Share via").
void ShareText(const std::string& text, const std::string& chooserTitle = "Share via");
// The store's details page of a package.
bool OpenStorePage(const std::string& packageName);
// True when the package is installed (the package manager knows it).
bool IsPackageInstalled(const std::string& packageName);
// The wallet app's withdraw dialog; its answer comes back as an inbound message.
bool LaunchWallet(const std::string& amount, const std::string& symbol, const std::string& apiKey,
                  const std::string& packageName);

}  // namespace android_platform
