/*
 * Lists the computer's cameras by description and saves one image as a 24-bit BMP file, returning
 * an error text or an empty string.
 */
#include "photos/photofile.h"

#include <QCameraDevice>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>

#include <cstdio>

namespace rk::photos {

QStringList cameraNames()
{
    QStringList names;
    for (const QCameraDevice& d : QMediaDevices::videoInputs())
        names << d.description();
    return names;
}

QString saveFrame(const QImage& frame, const QString& file)
{
    if (frame.isNull())
        return QStringLiteral("The camera has not delivered a picture yet.");
    const QFileInfo info(file);
    // mkpath creates every missing folder on the way, and fails when a part of the path is an
    // existing plain file.
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(info.absolutePath()));
    // The picture is first written beside the target under a .part name, so a failed write leaves
    // any earlier file at `file` untouched.
    const QString part = file + QStringLiteral(".part");
    // A bitmap holds no alpha channel worth keeping: plain 24-bit colour.
    if (!frame.convertToFormat(QImage::Format_RGB888).save(part, "BMP")) {
        QFile::remove(part);
        return QStringLiteral("The picture cannot be written to %1.").arg(QDir::toNativeSeparators(file));
    }
    // std::rename moves the finished file onto the target name; on failure the leftover .part file
    // is removed.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(file).constData()) != 0) {
        QFile::remove(part);
        return QStringLiteral("The picture cannot be written to %1.").arg(QDir::toNativeSeparators(file));
    }
    return QString();
}

} // namespace rk::photos
