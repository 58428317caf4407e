/*
 * Sends blocking HTTP requests and turns each result into a Reply. The requests go through one
 * httplib client and carry the stored ticket as a bearer token when there is one. A successful
 * login stores the ticket and player id, so it comes before calls that need a session.
 */
#include "client.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

namespace hv::server::testing {

using nlohmann::json;

namespace {
// A failed request keeps the default status 0. Parsing runs without exceptions; its discarded
// marker becomes null, so callers get an ordinary JSON value.
Reply convert(const httplib::Result& res) {
    Reply r;
    if (!res) return r;
    r.status = res->status;
    r.raw = res->body;
    for (auto& [k, v] : res->headers) r.headers.emplace(k, v);
    r.body = json::parse(res->body, nullptr, false);
    if (r.body.is_discarded()) r.body = nullptr;
    return r;
}
}  // namespace

// Compares names without regard to case and gives an empty string when the header is absent.
std::string Reply::header(const std::string& name) const {
    for (auto& [k, v] : headers)
        if (k.size() == name.size() &&
            std::equal(k.begin(), k.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return v;
    return {};
}

Client::Client(const std::string& host, int port) : http_(std::make_unique<httplib::Client>(host, port)) {
    http_->set_keep_alive(true);
    http_->set_tcp_nodelay(true);
    http_->set_connection_timeout(5);
    http_->set_read_timeout(30);
    http_->set_write_timeout(30);
}

// Defaulted here because unique_ptr needs the complete httplib::Client to delete it, and the
// header only declares that class.
Client::~Client() = default;
Client::Client(Client&&) noexcept = default;
Client& Client::operator=(Client&&) noexcept = default;

Reply Client::postRaw(const std::string& path, const std::string& body, const std::string& contentType) {
    httplib::Headers h;
    if (!ticket_.empty()) h.emplace("Authorization", "Bearer " + ticket_);
    return convert(http_->Post(path.c_str(), h, body, contentType.c_str()));
}

Reply Client::post(const std::string& path, const json& body) { return postRaw(path, body.dump()); }

Reply Client::get(const std::string& path, const std::map<std::string, std::string>& headers) {
    httplib::Headers h;
    if (!ticket_.empty()) h.emplace("Authorization", "Bearer " + ticket_);
    for (auto& [k, v] : headers) h.emplace(k, v);
    return convert(http_->Get(path.c_str(), h));
}

Reply Client::put(const std::string& path, const std::string& body) {
    httplib::Headers h;
    if (!ticket_.empty()) h.emplace("Authorization", "Bearer " + ticket_);
    return convert(http_->Put(path.c_str(), h, body, "application/json"));
}

Reply Client::login(const std::string& customId, bool create) {
    // The login request goes out without the old ticket. A failed login puts it back, so the
    // earlier session stays in use. The clear is needed because a moved-from string has no
    // guaranteed content.
    std::string keep = std::move(ticket_);
    ticket_.clear();
    Reply r = post("/v1/login", {{"customId", customId}, {"createAccount", create}});
    if (r.status == 200 && r.body.is_object()) {
        ticket_ = r.body.value("sessionTicket", "");
        playerId_ = r.body.value("playerId", "");
    } else {
        ticket_ = std::move(keep);
    }
    return r;
}

// Null parameters leave the key out of the body altogether, which differs from sending it as null.
Reply Client::call(const std::string& function, const json& params) {
    json body = {{"functionName", function}};
    if (!params.is_null()) body["functionParameter"] = params;
    return post("/v1/functions/execute", body);
}

}  // namespace hv::server::testing
