#pragma once
// Member picture files.

#include <QString>

namespace rk::catalogue {

// The picture file to show for a PICFILE value: the file itself when it
// exists; else the file of the same name in the picture folder (a path
// written on another computer, with '\' or '/' separators); else "".
QString memberPictureFile(const QString& picFile, const QString& picturesDir);

// Where a captured picture of the member is saved: picture folder + "cust"
// + trimmed ID + ".bmp" (a '/' or '\' in the ID written as '_').
QString capturedPictureFile(const QString& picturesDir, const QString& memberId);

// The file filter of "&Edit Picture...".
inline const QString kPictureFilter = QStringLiteral("Picture files (*.jpg *.bmp)");

} // namespace rk::catalogue
