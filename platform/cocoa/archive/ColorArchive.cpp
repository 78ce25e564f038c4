#include "ColorArchive.h"

#include <QDataStream>
#include <QIODevice>

namespace cocoa {

namespace {
// Never follows Qt's current version: stored settings must stay readable.
constexpr QDataStream::Version kVersion = QDataStream::Qt_6_0;
} // namespace

QByteArray ColorArchive::archivedDataWithColor(const QColor &color)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(kVersion);
    out << color;
    return data;
}

QColor ColorArchive::unarchiveColor(const QByteArray &data)
{
    if (data.isEmpty())
        return QColor();
    QDataStream in(data);
    in.setVersion(kVersion);
    // Read by hand so that a stray spec value is caught before QColor sees it.
    qint8 spec = 0;
    quint16 alpha = 0, c1 = 0, c2 = 0, c3 = 0, pad = 0;
    in >> spec >> alpha >> c1 >> c2 >> c3 >> pad;
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return QColor();
    if (spec < QColor::Invalid || spec > QColor::ExtendedRgb)
        return QColor();
    QDataStream again(data);
    again.setVersion(kVersion);
    QColor color;
    again >> color;
    return again.status() == QDataStream::Ok ? color : QColor();
}

} // namespace cocoa
