// A small blocking HTTP client that speaks the server's JSON API, for tests and benchmarks.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>

namespace httplib {
class Client;
}

namespace hv::server::testing {

struct Reply {
    int status = 0;  // 0: no answer (connection failed)
    nlohmann::json body;  // null when the body is not JSON
    std::string raw;
    std::multimap<std::string, std::string> headers;
    std::string header(const std::string& name) const;
};

class Client {
public:
    Client(const std::string& host, int port);
    ~Client();
    Client(Client&&) noexcept;
    Client& operator=(Client&&) noexcept;

    Reply post(const std::string& path, const nlohmann::json& body);
    Reply postRaw(const std::string& path, const std::string& body, const std::string& contentType = "application/json");
    Reply get(const std::string& path, const std::map<std::string, std::string>& headers = {});
    Reply put(const std::string& path, const std::string& body);

    // Logs in with a custom id (creating the account) and keeps the ticket for later calls.
    Reply login(const std::string& customId, bool create = true);
    // Runs a server function; params null sends no parameter object.
    Reply call(const std::string& function, const nlohmann::json& params = nullptr);

    void setTicket(std::string ticket) { ticket_ = std::move(ticket); }
    const std::string& ticket() const { return ticket_; }
    const std::string& playerId() const { return playerId_; }

private:
    std::unique_ptr<httplib::Client> http_;
    std::string ticket_, playerId_;
};

}  // namespace hv::server::testing
