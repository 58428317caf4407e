// The database schema, one list of numbered migrations shared by SQLite and PostgreSQL.
#pragma once

#include "db.h"

namespace hv::server {

// Applies every migration newer than the database's version, each in its own transaction.
// Returns the schema version after the run.
int migrate(db::Connection& c);
int latestSchemaVersion();
// The migration that keys display names again in full Unicode case folding.
int displayNameKeyMigration();

}  // namespace hv::server
