#pragma once
#include <QString>

namespace app {

// Appends Qt's warnings and errors (and our own qInfo lines) to a log file
// beside the data directory, with a time stamp.
void installLog(const QString& path);

} // namespace app
