/*
 * Refills a bucket only when its key calls again, from the steady-clock time elapsed, so no timer
 * is needed; one mutex guards the table.
 */
#include "rate_limit.h"

#include <cmath>

namespace hv::server {

int64_t RateLimiter::take(const std::string& key) {
    if (rate_ <= 0) return 0;  // unlimited
    auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mu_);
    if (buckets_.size() > 100'000) {
        // Forget full buckets so the table cannot grow without bound.
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            double age = std::chrono::duration<double>(now - it->second.at).count();
            // Dropping a full bucket loses nothing, since the next call recreates it at burst_.
            it = it->second.tokens + age * rate_ >= burst_ ? buckets_.erase(it) : std::next(it);
        }
    }
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        double age = std::chrono::duration<double>(now - b.at).count();
        b.tokens = std::min(burst_, b.tokens + age * rate_);
        b.at = now;
    }
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return 0;
    }
    // With rate 0.5 and 0.25 tokens left, 0.75 / 0.5 = 1.5 rounds up to 2.
    return std::max<int64_t>(1, static_cast<int64_t>(std::ceil((1 - b.tokens) / rate_)));
}

}  // namespace hv::server
