// FireBaseDatabaseController: writes the player's payment-service gamer tag and e-mail to the
// realtime database (a JSON PUT of "base/TAG.json" with the session ticket). A tag that is not
// a plain path segment is refused before anything is sent.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <functional>
#include <string>

struct User {
  std::string GamerTag;
  std::string Email;
};

class FireBaseDatabaseController : public engine::Component {
 public:
  static engine::Ref<FireBaseDatabaseController> instance;
  // Where the payment-service sign-in keeps the tag and e-mail; unset, nothing is posted.
  static std::function<User()> sSignedInUser;

  void start() override;
  // Posts the signed-in user; false when nothing was sent (no user, a refused tag).
  bool PostToDatabase();
  bool PostToDatabase(const User& pUser);
};

// Letters, digits, '_', '-', '.'; 1 to 64 characters; not "." or "..".
bool IsDatabaseTag(const std::string& pTag);
