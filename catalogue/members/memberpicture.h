#pragma once
// Member picture files.

#include "db/connection.h"

#include <QString>

namespace rk::catalogue {

// The picture file to show for a PICFILE value: the file itself when it
// exists; else the file of the same name in the picture folder (a path
// written on another computer, with '\' or '/' separators); else "".
QString memberPictureFile(const QString& picFile, const QString& picturesDir);

// Where a captured picture of the member is saved: picture folder + "cust"
// + trimmed ID + ".bmp" (a '/' or '\' in the ID written as '_').
QString capturedPictureFile(const QString& picturesDir, const QString& memberId);

// The store keeps every member picture (MEMBERPICS, by the PICFILE name
// without its folder), so a picture taken or chosen at one counter shows at
// every counter and travels in the backup; the pictures folder of each
// computer holds copies, with the version each copy is of (".versions/").

// The largest picture the store takes.
inline constexpr qint64 kMaxPictureBytes = 16 * 1024 * 1024;

// The name a picture is kept under: PICFILE's file name without folder.
QString pictureName(const QString& picFile);

// Puts the picture file `file` into the store under its name, as a new
// version, and notes this computer's copy as that version. Returns "" or
// the reason it was not kept (missing, too large). Throws db::Error.
QString storeMemberPicture(const db::Database& db, const QString& file, const QString& picturesDir);

// The local file to show for PICFILE: this computer's copy, first brought
// up to the store's version when it is missing or older; a picture only this
// computer has (an older store) is put into the store first. "" when there
// is none. Throws db::Error.
QString fetchMemberPicture(const db::Database& db, const QString& picFile, const QString& picturesDir);

// fetchMemberPicture for showing: a database failure shows this
// computer's copy (or none) and is logged, never raised.
QString pictureToShow(const db::Database& db, const QString& picFile, const QString& picturesDir);

// The file filter of "&Edit Picture...".
inline const QString kPictureFilter = QStringLiteral("Picture files (*.jpg *.bmp)");

} // namespace rk::catalogue
