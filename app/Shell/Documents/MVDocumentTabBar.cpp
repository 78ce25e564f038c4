#include "MVDocumentTabBar.h"

#include <QStyleOptionTab>

namespace {

// The name cut in the middle down to `keep` characters and an ellipsis.
QString middleOf(const QString &text, int keep)
{
    if (text.size() <= keep)
        return text;
    const int tail = keep / 2;
    return text.left(keep - tail) + QChar(0x2026) + text.right(tail);
}

} // namespace

MVDocumentTabBar::MVDocumentTabBar(QWidget *parent) : QTabBar(parent)
{
    setElideMode(Qt::ElideMiddle);
    setUsesScrollButtons(true);
}

QString MVDocumentTabBar::shownTabText(int index) const
{
    if (index < 0 || index >= count())
        return QString();
    QStyleOptionTab option;
    initStyleOption(&option, index);
    return option.text;
}

QSize MVDocumentTabBar::minimumTabSizeHint(int index) const
{
    // Room for the whole hint less what the text needs beyond its shortened
    // form; never wider than the whole hint.
    const QSize whole = tabSizeHint(index);
    const QString text = tabText(index);
    const QFontMetrics metrics = fontMetrics();
    const int spare = metrics.horizontalAdvance(text) - metrics.horizontalAdvance(middleOf(text, kShownCharacters + 1));
    QSize minimum = QTabBar::minimumTabSizeHint(index);
    minimum.setWidth(std::max(minimum.width(), whole.width() - std::max(0, spare)));
    return minimum;
}
