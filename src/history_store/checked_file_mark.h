// What a history file was when it was last known whole: its size, modification time (in
// nanoseconds), inode and that no write-ahead log was left beside it, kept in a small file
// beside it ("history.sqlite.checked"). Reading a workshop's years whole to look for damage
// costs a few hundred milliseconds; a file exactly as it was when last known whole need not
// be read again. Anything else (a program killed with its log still full, a write from
// outside, a copy from elsewhere) shows as a difference and the file is checked.
#pragma once

#include <QString>

namespace rkx {

// The mark's path for a history file.
QString CheckedMarkPath(const QString& file);

// Whether the file is exactly as marked, with no write-ahead log holding anything. A mark
// made within a tick of the file's last write, or on a file system that keeps whole seconds
// only, is never trusted: a write in the same tick would leave the time as it was.
bool UnchangedSinceChecked(const QString& file);

// Marks the file as it is now, when no write-ahead log holds anything (else leaves no mark).
// `settle` waits out the rest of a tick after a write that has just happened, so that a
// mark made as a program closes the file is trusted at the next start.
void MarkChecked(const QString& file, bool settle);

// Forgets the mark (the file was set aside, or will be checked anyway).
void ForgetChecked(const QString& file);

}  // namespace rkx
