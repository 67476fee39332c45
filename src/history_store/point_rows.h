// A restore point as a row of the `points` table, the same for every driver: the columns,
// binding a point's values to an INSERT, and reading one back from a SELECT.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include "history/history_store.h"

namespace rkx {

// The columns a point is written to, in the order BindPoint binds them.
QString PointColumns();
// "?, ?, ..." for PointColumns().
QString PointPlaceholders();
void BindPoint(QSqlQuery& query, const RestorePoint& point);

// The columns read back: PointColumns() and the local mark; the record only when asked.
QString SelectedColumns(bool withRecord);
RestorePoint PointFromRow(const QSqlQuery& row, bool withRecord);

// " WHERE ..." and its values, for a query's serial, dates and kind. The serial matches the
// beginning of a point's, in any case ("h15" finds H15T0R); on SQLite through the index
// of upper(serial).
struct QueryFilter {
    QString where;
    QVariantList values;
};
enum class SqlDialect { Sqlite, Postgres };
QueryFilter FilterFor(const PointQuery& query, SqlDialect dialect = SqlDialect::Sqlite);
SqlDialect DialectOf(const QSqlDatabase& db);

}  // namespace rkx
