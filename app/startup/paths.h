#pragma once
// Where a store lives on this computer.

#include <QString>

namespace rk::app {

// $REELKEEPER_DATA_DIR when set, else the per-user data location +
// "MYDATA/". Always ends with '/'. The program's own folder is never used:
// it is not writable once installed, and a rebuild must not wipe a store.
QString dataDirectory();

// The member pictures: the sibling folder "pics/" of the data directory.
QString picturesDirectory(const QString& dataDir);

// The log file of the application (beside the data directory).
QString logFilePath(const QString& dataDir);

// The help's contents page shipped with the program, found from the
// program's own folder: installed, <prefix>/bin/../share/reelkeeper/help/;
// in a build tree, the copy the build puts beside the program (help/).
// When neither exists, the installed place (for the message that says so).
// Never a source or build path compiled into the program.
QString helpContentsPath(const QString& programDir);
QString helpContentsPath();

} // namespace rk::app
