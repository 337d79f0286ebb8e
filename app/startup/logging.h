#pragma once
#include <QString>

namespace rk::app {

// Appends Qt's warnings and errors (and our own qInfo lines) to a log file
// beside the data directory, with a time stamp.
void installLog(const QString& path);

} // namespace rk::app
