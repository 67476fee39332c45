/*
 * Decides whether a history file can skip its integrity read. It compares the file's current size,
 * nanosecond modification time and inode, plus an empty or absent write-ahead log, with numbers
 * saved in a mark file beside it. MarkChecked writes the mark through a save file,
 * UnchangedSinceChecked reads it back, and ForgetChecked removes it. A mark is trusted only if it
 * was written at least one tick after the file's last write.
 */
#include "history_store/checked_file_mark.h"

#include <sys/stat.h>

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

namespace rkx {

namespace {

namespace fs = std::filesystem;
using Nanoseconds = std::chrono::nanoseconds;

// Longer than the coarsest tick of the file systems' clocks the tool meets (a jiffy on
// Linux, about 16 ms on Windows).
constexpr Nanoseconds kTick = std::chrono::milliseconds(20);

struct FileState {
    qint64 size = 0;
    qint64 modifiedNs = 0;
    quint64 inode = 0;  // 0 where the system has none

    bool operator==(const FileState&) const = default;
};

qint64 CountOf(fs::file_time_type time) {
    return std::chrono::duration_cast<Nanoseconds>(time.time_since_epoch()).count();
}

// If stat fails, the inode is left at 0 instead of the whole state failing; only a size or time
// error yields nothing.
std::optional<FileState> StateOf(const QString& file) {
    // From UTF-16, so that a folder such as C:\Users\Jörg is the same folder on Windows.
    const fs::path path(file.toStdU16String());
    std::error_code error;
    FileState state;
    state.size = static_cast<qint64>(fs::file_size(path, error));
    if (error) return std::nullopt;
    state.modifiedNs = CountOf(fs::last_write_time(path, error));
    if (error) return std::nullopt;
    struct stat info {};
    if (::stat(QFile::encodeName(file).constData(), &info) == 0) {
        state.inode = static_cast<quint64>(info.st_ino);
    }
    return state;
}

bool LogHoldsNothing(const QString& file) {
    const fs::path log((file + QStringLiteral("-wal")).toStdU16String());
    std::error_code error;
    const auto size = fs::file_size(log, error);
    // A log that cannot be sized counts as empty only when it does not exist.
    return error ? !fs::exists(log, error) : size == 0;
}

qint64 Now() {
    return CountOf(fs::file_time_type::clock::now());
}

}  // namespace

QString CheckedMarkPath(const QString& file) {
    return file + QStringLiteral(".checked");
}

bool UnchangedSinceChecked(const QString& file) {
    QFile mark(CheckedMarkPath(file));
    if (!mark.open(QIODevice::ReadOnly)) return false;
    const QStringList fields = QString::fromLatin1(mark.read(200)).split(QLatin1Char(' '));
    // The mark must hold exactly four numbers (size, time, inode and time of marking), so a
    // truncated mark is not trusted.
    if (fields.size() != 4) return false;
    const FileState marked{fields[0].toLongLong(), fields[1].toLongLong(), fields[2].toULongLong()};
    const qint64 markedAt = fields[3].toLongLong();
    const std::optional<FileState> now = StateOf(file);
    // For example, a file written at t and marked at t+5 ms fails the tick test, because 20 ms are
    // needed.
    return now && *now == marked && LogHoldsNothing(file) &&
           marked.modifiedNs % 1'000'000'000 != 0 && markedAt - marked.modifiedNs >= kTick.count();
}

void MarkChecked(const QString& file, bool settle) {
    std::optional<FileState> state = StateOf(file);
    if (!state || !LogHoldsNothing(file)) {
        ForgetChecked(file);
        return;
    }
    // Leaving a valid mark alone keeps its original marking time.
    if (UnchangedSinceChecked(file)) return;  // marked so already
    const qint64 since = Now() - state->modifiedNs;
    // For example, a file written 5 ms ago: sleep the remaining 15 ms, then reread the state so
    // the mark matches the file. A negative gap skips the wait.
    if (settle && since >= 0 && since < kTick.count()) {
        std::this_thread::sleep_for(Nanoseconds(kTick.count() - since));
        state = StateOf(file);
        if (!state) return;
    }
    QSaveFile mark(CheckedMarkPath(file));
    if (!mark.open(QIODevice::WriteOnly)) return;
    mark.write(QStringLiteral("%1 %2 %3 %4")
                   .arg(state->size)
                   .arg(state->modifiedNs)
                   .arg(state->inode)
                   .arg(Now())
                   .toLatin1());
    mark.commit();
}

void ForgetChecked(const QString& file) {
    const QString mark = CheckedMarkPath(file);
    if (QFile::exists(mark)) QFile::remove(mark);
}

}  // namespace rkx
