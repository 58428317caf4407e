/*
 * Builds the key with ICU's shared NFKC_Casefold normalizer and converts the result back to UTF-8.
 * Either ICU step that fails throws std::runtime_error, so a caller never gets a partial key.
 */
#include "text.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <stdexcept>

namespace hv::server {

std::string displayNameKey(const std::string& utf8) {
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this instance; it must not be deleted.
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("Unicode case folding is unavailable: ") + u_errorName(status));
    icu::UnicodeString folded = fold->normalize(icu::UnicodeString::fromUTF8(utf8), status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("Unicode case folding failed: ") + u_errorName(status));
    std::string out;
    folded.toUTF8String(out);
    return out;
}

}  // namespace hv::server
