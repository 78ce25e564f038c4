#pragma once
// Tool tips over rectangles of a view: each registration answers a tag that
// removes it again. The registry lives as a child of its view and answers
// the view's tool-tip events; the latest registration over a point wins.

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>

namespace cocoa {

class ToolTipRegistry : public QObject {
    Q_OBJECT
public:
    // The view's registry, made on first use unless `make` is false.
    static ToolTipRegistry *of(QWidget *view, bool make = true);
    ~ToolTipRegistry() override;

    // Rectangles are in the view's coordinates; tags start at 1.
    static int addToolTipRect(QWidget *view, const QRectF &rect, const QString &text);
    // The text asked for when the tip is about to show; an empty answer
    // leaves the point to the registrations under it.
    static int addToolTipRect(QWidget *view, const QRectF &rect, std::function<QString()> text);
    static void removeToolTip(QWidget *view, int tag);

    // The text over a point; null when none.
    QString toolTipAt(const QPointF &point) const;
    qsizetype count() const { return qsizetype(m_tips.size()); }
    // Answers the view's tool-tip events over a rectangle.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ToolTipRegistry(QWidget *view);

    struct Tip {
        QRectF rect;
        QString text;
        std::function<QString()> lazyText;
    };
    static int add(QWidget *view, Tip tip);
    QPointer<QWidget> m_view;
    const QWidget *m_key;
    std::map<int, Tip> m_tips;
    int m_nextTag = 1;
};

} // namespace cocoa
