/*
 * Builds each accepted event as one JSON line outside the lock, then writes it under the mutex to
 * the sink, or to stderr when no sink is set.
 */
#include "log.h"

#include <cstdio>

#include "periods.h"

namespace hv::server {

Logger::Logger(LogLevel level, std::function<void(const std::string&)> sink, std::shared_ptr<Clock> clock)
    : level_(level), sink_(std::move(sink)), clock_(std::move(clock)) {}

void Logger::log(LogLevel level, std::string_view event, nlohmann::json fields) {
    if (!enabled(level)) return;
    static constexpr const char* kNames[] = {"debug", "info", "warn", "error"};
    nlohmann::json line = nlohmann::json::object();
    line["ts"] = isoUtcZ(SystemClock().nowMs());
    line["level"] = kNames[static_cast<int>(level)];
    line["event"] = event;
    if (fields.is_object())
        for (auto& [k, v] : fields.items()) line[k] = v;
    // The replace handler turns invalid UTF-8 in a field into U+FFFD; the default handler would
    // make dump throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::lock_guard lock(mu_);
    if (sink_) {
        sink_(text);
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
    }
}

}  // namespace hv::server
