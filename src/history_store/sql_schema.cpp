/*
 * Creates and upgrades the history tables step by step, for a local SQLite store and for the
 * PostgreSQL server. SchemaStep gives the statements for one version, with column types chosen per
 * driver. MigrateHistorySchema reads the stored version and refuses one newer than its target. It
 * then runs each missing step in a transaction of its own, together with a schema_version row
 * recording that step.
 */
#include "history_store/sql_schema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace rkx {

QStringList SchemaStep(int toVersion, bool postgres) {
    const QString serialKey = postgres ? QStringLiteral("BIGSERIAL PRIMARY KEY")
                                       : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    const QString bytes = postgres ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    const QString real = postgres ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    // Version 1 creates the version table, the points table with its seq key and unique id, and
    // the serial index.
    switch (toVersion) {
        case 1:
            return {
                QStringLiteral(
                    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"),
                QStringLiteral("CREATE TABLE IF NOT EXISTS points ("
                               " seq %1,"
                               " id TEXT NOT NULL UNIQUE,"
                               " utc TEXT NOT NULL,"
                               " serial TEXT NOT NULL,"
                               " controller_version TEXT NOT NULL,"
                               " user_name TEXT NOT NULL,"
                               " computer TEXT NOT NULL,"
                               " kind TEXT NOT NULL,"
                               " record %2,"
                               " words_written INTEGER,"
                               " access_bits INTEGER,"
                               " test_output INTEGER,"
                               " test_seconds INTEGER,"
                               " test_local_time TEXT,"
                               " test_litres %3,"
                               " test_flow %3)")
                    .arg(serialKey, bytes, real),
                QStringLiteral(
                    "CREATE INDEX IF NOT EXISTS points_by_serial ON points (serial, utc)"),
            };
        case 2:
            // Which points a shared server has received; a local store's own business.
            return {postgres ? QStringLiteral(
                                   "ALTER TABLE points ADD COLUMN IF NOT EXISTS shared_utc TEXT")
                             : QStringLiteral("ALTER TABLE points ADD COLUMN shared_utc TEXT"),
                    QStringLiteral("CREATE TABLE IF NOT EXISTS sharing_state"
                                   " (name TEXT PRIMARY KEY, value TEXT NOT NULL)")};
        case 3:
            // Steps 3 and 4 have no statements on PostgreSQL. If the server's target reaches them,
            // the loop still records their version rows.
            if (postgres) return {};
            return {
                QStringLiteral("ALTER TABLE points ADD COLUMN demo INTEGER NOT NULL DEFAULT 0")};
        case 4:
            // A workshop's years of points: the list newest first a page at a time, and the
            // search by the beginning of a serial in any case. Local only, as the demo mark:
            // the server's tables stay those every bench since version 2 shares.
            if (postgres) return {};
            return {
                QStringLiteral("CREATE INDEX IF NOT EXISTS points_by_time ON points (utc, seq)"),
                QStringLiteral("CREATE INDEX IF NOT EXISTS points_by_serial_start"
                               " ON points (upper(serial), utc)")};
        // A version with no statements here still gets its row written by MigrateHistorySchema.
        default:
            return {};
    }
}

int HistorySchemaVersion(QSqlDatabase& db) {
    // A database without the table is version 0, so every step from 1 runs. An empty table gives
    // NULL from MAX, which also reads as 0.
    if (!db.tables().contains(QStringLiteral("schema_version"))) return 0;
    QSqlQuery query(db);
    // -1 tells MigrateHistorySchema that the version cannot be read.
    if (!query.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")) || !query.next()) {
        return -1;
    }
    return query.value(0).toInt();
}

QString MigrateHistorySchema(QSqlDatabase& db) {
    const bool postgres = db.driverName() == QLatin1String("QPSQL");
    const int found = HistorySchemaVersion(db);
    const int target = postgres ? kServerSchemaVersion : kHistorySchemaVersion;
    if (found < 0) return QStringLiteral("the schema's version cannot be read");
    if (found > target) {
        return QStringLiteral("the history was written by a newer version of the tool (schema %1)")
            .arg(found);
    }
    // For example, with 2 found and a target of 4, steps 3 and 4 run, each committed on its own.
    // If step 4 fails, version 3 stays recorded, and the next call resumes at 4.
    for (int step = found + 1; step <= target; ++step) {
        if (!db.transaction()) return db.lastError().text();
        QSqlQuery query(db);
        const QStringList statements = SchemaStep(step, postgres);
        for (const QString& statement : statements) {
            if (!query.exec(statement)) {
                const QString why = query.lastError().text();
                db.rollback();
                return why;
            }
        }
        // The version row is inserted in the step's own transaction, so the statements and their
        // record commit or roll back together.
        query.prepare(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"));
        query.addBindValue(step);
        if (!query.exec() || !db.commit()) {
            const QString why = query.lastError().text();
            db.rollback();
            return why;
        }
    }
    return {};
}

}  // namespace rkx
