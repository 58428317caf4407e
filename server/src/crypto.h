// Secure random values, SHA-256 and URL-safe Base64 (OpenSSL underneath).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hv::server::crypto {

std::string randomBytes(size_t n);                 // throws if the system has no entropy
std::string sha256(std::string_view data);         // 32 raw bytes
std::string base64url(std::string_view bytes);     // no "=" fill
std::string hex(std::string_view bytes, bool upper = false);
std::string randomToken();                         // 256 random bits, URL-safe Base64 (43 chars)
std::string hashToken(std::string_view token);     // hex SHA-256, the form tokens are stored in
bool constantTimeEqual(std::string_view a, std::string_view b);

}  // namespace hv::server::crypto
