#pragma once
// Member photographs: the cameras of this computer and saving one frame as
// a bitmap. Widget-free.

#include <QImage>
#include <QString>
#include <QStringList>

namespace rk::photos {

// The cameras (video inputs) of this computer, by their descriptions, in
// the order the stored "CapDriver" index counts them.
QStringList cameraNames();

// Saves `frame` as a Windows bitmap at `file`, replacing an earlier one
// whole (written under a temporary name, then renamed); creates the folder.
// Returns the reason of a failure, or "" when saved.
QString saveFrame(const QImage& frame, const QString& file);

} // namespace rk::photos
