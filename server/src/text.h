// Text rules shared by the server's checks: the key under which display names are compared.
#pragma once

#include <string>

namespace hv::server {

// The comparison key of a display name (valid UTF-8): NFKC with full Unicode case folding, so
// that "Ärger1", "ärger1" and "A\u0308rger1", or "STRASSE" and "straße", are one name.
std::string displayNameKey(const std::string& utf8);

}  // namespace hv::server
