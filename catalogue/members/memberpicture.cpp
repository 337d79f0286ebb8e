#include "catalogue/members/memberpicture.h"

#include <QFileInfo>

namespace rk::catalogue {

QString memberPictureFile(const QString& picFile, const QString& picturesDir)
{
    const QString path = picFile.trimmed();
    if (path.isEmpty())
        return QString();
    if (QFileInfo(path).isFile())
        return path;
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString name = path.mid(cut + 1);
    if (name.isEmpty() || picturesDir.isEmpty())
        return QString();
    QString dir = picturesDir;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    const QString local = dir + name;
    return QFileInfo(local).isFile() ? local : QString();
}

QString capturedPictureFile(const QString& picturesDir, const QString& memberId)
{
    return picturesDir + QStringLiteral("cust") + memberId.trimmed() + QStringLiteral(".bmp");
}

} // namespace rk::catalogue
