/*
 * Sends one user's gamer tag and e-mail to the realtime database. The overload without arguments
 * takes the user from the sign-in hook and passes it to the other one, which checks the tag, the
 * database address and the backend login before it sends the PUT.
 */
#include "online/firebase_database_controller.h"

#include "online/backend_client.h"
#include "online/online_settings.h"

#include "engine/core/log.h"

#include <nlohmann/json.hpp>

#include <cctype>

engine::Ref<FireBaseDatabaseController> FireBaseDatabaseController::instance;
std::function<User()> FireBaseDatabaseController::sSignedInUser;

bool IsDatabaseTag(const std::string& pTag) {
  // The tag becomes part of the URL path, so a slash, '?' or '%' is refused, and so are the two
  // dot names.
  if (pTag.empty() || pTag.size() > 64 || pTag == "." || pTag == "..") return false;
  for (unsigned char c : pTag)
    if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.')) return false;
  return true;
}

void FireBaseDatabaseController::start() {
  if (!instance) instance = this;
}

bool FireBaseDatabaseController::PostToDatabase() {
  if (!sSignedInUser) {
    engine::log::info("PostToDatabase: no payment-service sign-in");
    return false;
  }
  return PostToDatabase(sSignedInUser());
}

bool FireBaseDatabaseController::PostToDatabase(const User& pUser) {
  if (!IsDatabaseTag(pUser.GamerTag)) {
    engine::log::warning("PostToDatabase: the gamer tag is not a plain name (letters, digits, '_', '-', '.'); nothing sent");
    return false;
  }
  const std::string base = OnlineSettings::current().realtimeDatabaseBase();
  if (base.empty() || !BackendClient::shared().loggedIn()) {
    engine::log::info("PostToDatabase: not signed in to the backend; nothing sent");
    return false;
  }
  nlohmann::json body{{"GamerTag", pUser.GamerTag}, {"Email", pUser.Email}};
  // The true returned below means the request was handed over, not that it was stored; a failed
  // reply is only logged.
  BackendClient::shared().Put(base + pUser.GamerTag + ".json", body.dump(), true, [](const engine::net::HttpResponse& r) {
    if (!r.ok()) engine::log::warningf("PostToDatabase failed: {}", r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error);
  });
  return true;
}
