// The payment service as the server sees it (a provider interface), the built-in sandbox that
// plays that service for development and tests, and an HTTP provider that talks the same
// protocol to a service at a configured base address.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "hv/server/server.h"
#include "store.h"

namespace hv::server {

struct PaymentAccount {
    std::string id;
    std::string gamertag;
    std::string email;
};

struct CodeExchange {
    std::string clientId;
    std::string code;
    std::string verifier;
    std::string redirectUri;
};

template <class T>
struct Outcome {
    bool ok = false;
    std::string error;  // for the player and the log; never holds a secret
    T value{};
};

class PaymentProvider {
public:
    virtual ~PaymentProvider() = default;
    // Exchanges an authorisation code (checked with its PKCE verifier) for the account it grants.
    virtual Outcome<PaymentAccount> exchangeCode(const CodeExchange& request) = 0;
    // Pays sats to a gamer tag; the reference makes a retried payout pay once. Returns the
    // provider's transaction id.
    virtual Outcome<std::string> payout(const std::string& gamertag, int64_t sats, const std::string& reference,
                                        const std::string& description) = 0;
};

// The sandbox's own logic on the server's store (tables "sandbox_*").
class Sandbox {
public:
    Sandbox(Store& store, const Settings& settings, std::shared_ptr<Clock> clock);

    struct HttpAnswer {
        int status = 200;
        std::string error;        // OAuth error code ("invalid_grant", ...)
        std::string description;  // readable text
        std::string location;     // for redirects
        std::string accessToken;
    };
    HttpAnswer authorize(const std::map<std::string, std::string>& query);
    HttpAnswer token(const std::map<std::string, std::string>& form);
    std::optional<PaymentAccount> user(const std::string& accessToken);
    Outcome<std::string> payout(const std::string& apiKey, const std::string& gamertag, int64_t sats,
                                const std::string& reference, const std::string& description);

    const std::string& clientId() const { return clientId_; }
    const std::string& clientSecret() const { return clientSecret_; }
    bool redirectAllowed(const std::string& uri) const;

private:
    Store& store_;
    std::shared_ptr<Clock> clock_;
    std::string clientId_, clientSecret_;
    std::vector<std::string> redirects_;
};

std::unique_ptr<PaymentProvider> makeSandboxProvider(Sandbox& sandbox);
std::unique_ptr<PaymentProvider> makeHttpProvider(const std::string& baseUrl, const std::string& clientId,
                                                  const std::string& clientSecret);

// Query-string helpers shared with the HTTP layer.
std::string urlEncode(std::string_view s);
std::string urlDecode(std::string_view s);
std::map<std::string, std::string> parseQuery(std::string_view q);
bool isLoopbackHttpUri(std::string_view uri);

}  // namespace hv::server
