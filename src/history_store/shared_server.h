// The workshop's shared history server: its address from history.ini or --history, and the
// connection to it. Credentials follow PostgreSQL's own conventions (~/.pgpass, PGPASSFILE,
// PGSSLMODE and the like, read by libpq itself): an address that holds a password is refused,
// so that no password ever sits in the tool's files, command lines or logs.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace rkx {

inline constexpr const char* kHistoryIniName = "history.ini";

struct SharedServerAddress {
    QString host;  // a name, an address, or a folder holding the server's Unix socket
    int port = -1;
    QString database;
    QString user;
    QString options;  // libpq options for QPSQL, "sslmode=require;connect_timeout=3"
    QString shown;    // the address as it may be shown and logged
};

struct SharedServerSetting {
    std::optional<SharedServerAddress> address;
    QString problem;  // why an address given was not used
};

// "postgresql://[user@][host][:port][/database][?param=value&...]"; the host may also be
// given as ?host=/run/postgresql for a Unix socket.
SharedServerSetting ParseSharedServer(const QString& url);

// The address in history.ini ([shared] server=...) in `folder`; none when there is no file.
// A file that cannot be used (unreadable, no server line, an address refused) is named in
// the problem with the reason.
SharedServerSetting ReadSharedServerSetting(const QString& folder);
// The same for the first of `folders` that holds a history.ini.
SharedServerSetting ReadSharedServerSetting(const QStringList& folders);

// Adds a QPSQL connection named `connection` for `address`; the caller opens it.
QSqlDatabase AddSharedServerConnection(const SharedServerAddress& address,
                                       const QString& connection);

}  // namespace rkx
