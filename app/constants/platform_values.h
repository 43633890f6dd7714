#pragma once

// The platform names that the backend expects. The backend speaks the values of
// the desktop client it was built for, so they stay as they are on Linux too.
namespace tarvolo::platform_values {
inline constexpr const char kHeaderPlatform[] = "macOS";  // "X-Platform" header
inline constexpr const char kEventPlatform[] = "osx";     // "platform" property of usage events
inline constexpr const char kDeviceType[] = "MACOS";      // device registration
}  // namespace tarvolo::platform_values
