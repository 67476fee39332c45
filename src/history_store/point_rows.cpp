/*
 * Maps a restore point to and from a row of the `points` table, and builds the WHERE clause for a
 * point query. PointColumns, PointPlaceholders and BindPoint together make a fifteen-column INSERT
 * whose values are bound by position. SelectedColumns adds shared_utc for reading, and
 * PointFromRow reads the row back by fixed indexes 0 to 15. The order in PointColumns, the binding
 * order in BindPoint and the indexes in PointFromRow must change together. FilterFor writes the
 * serial test in a PostgreSQL or SQLite form, chosen by DialectOf.
 */
#include "history_store/point_rows.h"

#include <QVariant>

namespace rkx {

namespace {

// Converts through QString::fromStdString, so the bytes are read as UTF-8.
QVariant Text(const std::string& text) {
    return QString::fromStdString(text);
}

// An empty optional becomes an invalid QVariant, which stands for NULL in the bound column.
template <typename T>
QVariant Optional(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

// The record's column: PointColumns' order, then shared_utc.
constexpr int kRecordColumn = 8;
// The fifteen columns of PointColumns plus shared_utc at index 15.
constexpr int kColumnCount = 16;

}  // namespace

QString PointColumns() {
    return QStringLiteral(
        "id, utc, serial, controller_version, user_name, computer, kind, words_written,"
        " record, access_bits, test_output, test_seconds, test_local_time, test_litres,"
        " test_flow");
}

QString PointPlaceholders() {
    return QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?");
}

void BindPoint(QSqlQuery& query, const RestorePoint& p) {
    query.addBindValue(Text(p.id));
    query.addBindValue(Text(p.utc));
    query.addBindValue(Text(p.serial));
    query.addBindValue(Text(p.controllerVersion));
    query.addBindValue(Text(p.user));
    query.addBindValue(Text(p.computer));
    query.addBindValue(Text(std::string(PointKindName(p.kind))));
    query.addBindValue(Optional(p.wordsWritten));
    // An empty record is bound as a null of byte-array type, so the column holds NULL rather than
    // a zero-length value.
    query.addBindValue(!p.record.empty()
                           ? QVariant(QByteArray(reinterpret_cast<const char*>(p.record.data()),
                                                 static_cast<qsizetype>(p.record.size())))
                           : QVariant(QMetaType(QMetaType::QByteArray)));
    query.addBindValue(Optional(p.accessBits));
    std::optional<int> output;
    std::optional<int> seconds;
    std::optional<std::string> localTime;
    // Pump and flow tests share test_output, test_seconds and test_local_time. A pump test stores
    // its start time there and a flow test its end time; if a point carries both, the pump test is
    // written.
    if (p.pumpTest) {
        output = p.pumpTest->outputPercent;
        seconds = p.pumpTest->durationSeconds;
        localTime = p.pumpTest->startedAt;
    } else if (p.flowTest) {
        output = p.flowTest->outputPercent;
        seconds = p.flowTest->durationSeconds;
        localTime = p.flowTest->endedAt;
    }
    query.addBindValue(Optional(output));
    query.addBindValue(Optional(seconds));
    query.addBindValue(localTime ? Text(*localTime) : QVariant(QMetaType(QMetaType::QString)));
    // Litres and flow rate exist only for a flow test; any other point gets NULL in both columns.
    query.addBindValue(p.flowTest ? Optional(p.flowTest->volumeLitres) : QVariant());
    query.addBindValue(p.flowTest ? Optional(p.flowTest->flowLitresPerHour) : QVariant());
}

// Keeps every column at the same index in both forms, so PointFromRow reads index 8 either way.
// Without the record, the CASE yields 0 or 1 instead of the bytes.
QString SelectedColumns(bool withRecord) {
    QString columns = PointColumns() + QStringLiteral(", shared_utc");
    // Without the record, only whether there is one.
    if (!withRecord) {
        columns.replace(QStringLiteral(" record,"),
                        QStringLiteral(" CASE WHEN record IS NULL THEN 0 ELSE 1 END,"));
    }
    return columns;
}

RestorePoint PointFromRow(const QSqlQuery& row, bool withRecord) {
    static_assert(kColumnCount == 16);
    RestorePoint p;
    const auto text = [&](int i) { return row.value(i).toString().toStdString(); };
    const auto number = [&](int i) -> std::optional<int> {
        const QVariant v = row.value(i);
        if (v.isNull()) return std::nullopt;
        return v.toInt();
    };
    const auto real = [&](int i) -> std::optional<double> {
        const QVariant v = row.value(i);
        if (v.isNull()) return std::nullopt;
        return v.toDouble();
    };
    p.id = text(0);
    p.utc = text(1);
    p.serial = text(2);
    p.controllerVersion = text(3);
    p.user = text(4);
    p.computer = text(5);
    // An unknown kind name falls back to Read rather than failing the row.
    p.kind = PointKindFromName(text(6)).value_or(PointKind::Read);
    p.wordsWritten = number(7);
    if (withRecord) {
        const QByteArray record = row.value(kRecordColumn).toByteArray();
        p.record.assign(record.begin(), record.end());
    } else {
        // Reads the 0 or 1 that SelectedColumns(false) puts in place of the record.
        p.recordLeftOut = row.value(kRecordColumn).toInt() != 0;
    }
    p.accessBits = number(9);
    // A pump test takes its start time from index 12, its output from 10 and its seconds from 11,
    // with 0 for NULL numbers; litres and flow are not read for it.
    if (p.kind == PointKind::PumpTest) {
        p.pumpTest = PumpTestRun{text(12), number(10).value_or(0), number(11).value_or(0), {}};
    } else if (p.kind == PointKind::FlowTest) {
        FlowTestResult flow;
        flow.endedAt = text(12);
        flow.outputPercent = number(10).value_or(0);
        flow.durationSeconds = number(11).value_or(0);
        flow.volumeLitres = real(13);
        flow.flowLitresPerHour = real(14);
        p.flowTest = flow;
    }
    // A point counts as shared when shared_utc holds any value.
    p.shared = !row.value(15).isNull();
    return p;
}

// Any driver other than QPSQL is treated as SQLite.
SqlDialect DialectOf(const QSqlDatabase& db) {
    return db.driverName() == QLatin1String("QPSQL") ? SqlDialect::Postgres : SqlDialect::Sqlite;
}

QueryFilter FilterFor(const PointQuery& query, SqlDialect dialect) {
    QStringList terms;
    QueryFilter filter;
    if (!query.serial.empty()) {
        const QString typed = QString::fromStdString(query.serial);
        if (dialect == SqlDialect::Postgres) {
            // LIKE with a fixed beginning matches whatever the database's collation (an index
            // for it would be text_pattern_ops); a range would follow the collation's order.
            QString pattern = typed.toUpper();
            // '!' is escaped first, so the escapes added for '%' and '_' are not doubled. For
            // example, "h1_5" becomes "H1!_5" and the pattern "H1!_5%".
            pattern.replace(QLatin1Char('!'), QStringLiteral("!!"))
                .replace(QLatin1Char('%'), QStringLiteral("!%"))
                .replace(QLatin1Char('_'), QStringLiteral("!_"));
            terms << QStringLiteral("upper(serial) LIKE ? ESCAPE '!'");
            filter.values << QVariant(pattern + QLatin1Char('%'));
        } else {
            // SQLite's upper() knows only ASCII letters, and compares bytes: the serials that
            // begin so lie between the beginning and the beginning with its last character
            // one higher, on the index of upper(serial).
            QString low = typed;
            // Only ASCII letters are raised, matching SQLite's upper(). For example, "h15" gives
            // the bounds "H15" inclusive and "H16" exclusive.
            for (QChar& c : low) {
                if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
            }
            QString high = low;
            while (!high.isEmpty() && high.back().unicode() == 0xFFFF) high.chop(1);
            terms << QStringLiteral("upper(serial) >= ?");
            filter.values << QVariant(low);
            // Trailing U+FFFF characters cannot be raised, so they were dropped before raising the
            // character in front. If the whole text was U+FFFF, only the lower bound applies.
            if (!high.isEmpty()) {
                high.back() = QChar(high.back().unicode() + 1);
                terms << QStringLiteral("upper(serial) < ?");
                filter.values << QVariant(high);
            }
        }
    }
    // The dates are compared as text, from inclusive to exclusive.
    if (!query.fromUtc.empty()) {
        terms << QStringLiteral("utc >= ?");
        filter.values << Text(query.fromUtc);
    }
    if (!query.toUtc.empty()) {
        terms << QStringLiteral("utc < ?");
        filter.values << Text(query.toUtc);
    }
    if (query.kind) {
        terms << QStringLiteral("kind = ?");
        filter.values << Text(std::string(PointKindName(*query.kind)));
    }
    // With no terms, `where` stays empty and no values are bound.
    if (!terms.isEmpty())
        filter.where = QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    return filter;
}

}  // namespace rkx
