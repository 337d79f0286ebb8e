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
    // The ID is typed at the counter: a separator in it would lead the file
    // out of the picture folder ("cust" before it keeps ".." from being a
    // name of its own).
    QString id = memberId.trimmed();
    id.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    id.remove(QChar(0));
    return picturesDir + QStringLiteral("cust") + id + QStringLiteral(".bmp");
}

} // namespace rk::catalogue
