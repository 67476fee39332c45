// The history's tables, the same on SQLite and PostgreSQL, and the steps that bring an older
// file up to date. A store records its schema's version in `schema_version`; each step runs
// in the transaction that also records the version it reaches.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace rkx {

// The shared server's tables stay at version 2, so that benches of every version since
// share them; the local file has version 4 (the demo mark, which never reaches a server, and the
// indexes of a long list).
inline constexpr int kHistorySchemaVersion = 4;
inline constexpr int kServerSchemaVersion = 2;

// The statements of step `toVersion` (1: the first schema), in the driver's dialect.
QStringList SchemaStep(int toVersion, bool postgres);

// Brings `db` to kHistorySchemaVersion (a server: kServerSchemaVersion); an empty text when
// done, else why not.
QString MigrateHistorySchema(QSqlDatabase& db);
// The version recorded; 0 for a database without the history's tables.
int HistorySchemaVersion(QSqlDatabase& db);

}  // namespace rkx
