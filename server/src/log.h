// Structured log lines: one JSON object per line with a time, a level, an event and fields.
// Secrets (tickets, client secrets, codes, verifiers) are never handed to the logger.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <mutex>
#include <string>

#include "hv/server/server.h"

namespace hv::server {

class Logger {
public:
    Logger(LogLevel level, std::function<void(const std::string&)> sink, std::shared_ptr<Clock> clock);
    void log(LogLevel level, std::string_view event, nlohmann::json fields = nlohmann::json::object());
    void info(std::string_view event, nlohmann::json fields = nlohmann::json::object()) {
        log(LogLevel::Info, event, std::move(fields));
    }
    void warn(std::string_view event, nlohmann::json fields = nlohmann::json::object()) {
        log(LogLevel::Warn, event, std::move(fields));
    }
    void error(std::string_view event, nlohmann::json fields = nlohmann::json::object()) {
        log(LogLevel::Error, event, std::move(fields));
    }
    bool enabled(LogLevel level) const { return level >= level_ && level_ != LogLevel::Off; }

private:
    LogLevel level_;
    std::function<void(const std::string&)> sink_;
    std::shared_ptr<Clock> clock_;
    std::mutex mu_;
};

}  // namespace hv::server
