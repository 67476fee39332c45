#include "history_store/shared_server.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>

namespace rkx {

namespace {

// Long enough for a server across the workshop's network; the sending runs on its own
// thread, so a server that is away never holds up the window or the link.
constexpr int kConnectTimeoutSeconds = 3;

// libpq's options that the tool passes on; any other is refused rather than guessed at.
const QStringList kPassedOptions = {
    QStringLiteral("sslmode"),          QStringLiteral("sslrootcert"),
    QStringLiteral("sslcert"),          QStringLiteral("sslkey"),
    QStringLiteral("sslcrl"),           QStringLiteral("connect_timeout"),
    QStringLiteral("application_name"),
};

// Option values go into a connection string: nothing that could start another option.
bool IsPlainValue(const QString& value) {
    // Spaces, quotes, '=' and ';' are all outside the set, so a value cannot end its option or add
    // another to the ';'-joined string. An empty value matches.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._/:~+-]*$"));
    return plain.match(value).hasMatch();
}

// No address, and the reason, for the caller to show.
SharedServerSetting Refused(const QString& why) {
    return {std::nullopt, why};
}

}  // namespace

SharedServerSetting ParseSharedServer(const QString& text) {
    // StrictMode makes a malformed URL invalid rather than repaired.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("postgresql") &&
                           url.scheme() != QLatin1String("postgres"))) {
        return Refused(QStringLiteral("the history server must be given as postgresql://..."));
    }
    if (!url.password().isEmpty()) {
        return Refused(QStringLiteral(
            "the history server's address holds a password, so it is not used: a password "
            "belongs in libpq's password file (~/.pgpass; %APPDATA%\\postgresql\\pgpass.conf on "
            "Windows; or the file PGPASSFILE names), never in the tool's settings "
            "or command line"));
    }
    SharedServerAddress address;
    address.host = url.host();
    // -1 when no port is given; AddSharedServerConnection sets a port only when it is above 0.
    address.port = url.port(-1);
    // Drops the leading '/': "/history" gives "history", and no path gives an empty name.
    address.database = url.path().mid(1);
    address.user = url.userName();
    QStringList options;
    bool timeoutGiven = false;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("password")) {
            return Refused(QStringLiteral(
                "the history server's address holds a password, so it is not used: a password "
                "belongs in libpq's password file (~/.pgpass; %APPDATA%\\postgresql\\pgpass.conf "
                "on "
                "Windows; or the file PGPASSFILE names)"));
        }
        // Checked before the key is looked at, so an unknown key with a bad value is reported for
        // its value.
        if (!IsPlainValue(value)) {
            return Refused(
                QStringLiteral("the history server's option %1 has an unusable value").arg(key));
        }
        if (key == QLatin1String("host")) {
            address.host = value;
        } else if (key == QLatin1String("port")) {
            // A port that is not a number becomes 0, which is then never set on the connection.
            address.port = value.toInt();
        } else if (key == QLatin1String("dbname")) {
            address.database = value;
        } else if (key == QLatin1String("user")) {
            address.user = value;
        } else if (kPassedOptions.contains(key)) {
            options << key + QLatin1Char('=') + value;
            timeoutGiven = timeoutGiven || key == QLatin1String("connect_timeout");
        } else {
            return Refused(QStringLiteral("the history server's option %1 is not known").arg(key));
        }
    }
    // For example, ?sslmode=require gives "sslmode=require;connect_timeout=3".
    if (!timeoutGiven) options << QStringLiteral("connect_timeout=%1").arg(kConnectTimeoutSeconds);
    // The URL's own host, database and user face the same character test as the option values.
    if (!IsPlainValue(address.host) || !IsPlainValue(address.database) ||
        !IsPlainValue(address.user)) {
        return Refused(QStringLiteral("the history server's address has unusable characters"));
    }
    address.options = options.join(QLatin1Char(';'));
    // Holds no password, since any password was refused above.
    address.shown = url.toString(QUrl::RemovePassword);
    return {address, {}};
}

SharedServerSetting ReadSharedServerSetting(const QString& folder) {
    const QString path = QDir(folder).filePath(QLatin1String(kHistoryIniName));
    const QFileInfo file(path);
    // No file means no setting and no problem, unlike a file that is present but cannot be used.
    if (!file.exists()) return {};
    if (!file.isFile() || !file.isReadable()) {
        return Refused(QStringLiteral("%1 cannot be read").arg(path));
    }
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        return Refused(QStringLiteral("%1 cannot be read as an ini file").arg(path));
    }
    // The key "shared/server" is the server line of the [shared] section.
    const QString server = ini.value(QStringLiteral("shared/server")).toString().trimmed();
    if (server.isEmpty()) {
        return Refused(QStringLiteral("%1 names no server: it needs a [shared] section with a "
                                      "line server=postgresql://...")
                           .arg(path));
    }
    SharedServerSetting setting = ParseSharedServer(server);
    if (!setting.address) setting.problem = QStringLiteral("%1: %2").arg(path, setting.problem);
    return setting;
}

SharedServerSetting ReadSharedServerSetting(const QStringList& folders) {
    for (const QString& folder : folders) {
        // Only the file's existence decides. The first folder holding one is used even if its
        // setting is refused, and later folders are not tried.
        if (folder.isEmpty()) continue;
        if (QFileInfo::exists(QDir(folder).filePath(QLatin1String(kHistoryIniName)))) {
            return ReadSharedServerSetting(folder);
        }
    }
    return {};
}

QSqlDatabase AddSharedServerConnection(const SharedServerAddress& address,
                                       const QString& connection) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    if (!address.host.isEmpty()) db.setHostName(address.host);
    if (address.port > 0) db.setPort(address.port);
    if (!address.database.isEmpty()) db.setDatabaseName(address.database);
    if (!address.user.isEmpty()) db.setUserName(address.user);
    db.setConnectOptions(address.options);
    return db;
}

}  // namespace rkx
