#pragma once
// The colour chooser: a small drawn well that opens a popover of 165
// swatches (one meaning no colour) and a "Show Colors" button for the colour
// panel. A picked swatch, or each change in the panel opened from it, sets
// the well's colour, pushes it through the "value" binding and sends the
// action. Wells are made in code: the constructor does the nib-awaking work.
//
// Drawing is given in the toolkit's unflipped coordinates and converted at
// the boundary (y' = H - y): the highlight line lies along the bottom edge.

#include "controllers/Bindings.h"
#include "panels/ColorPanel.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <memory>

class MVColorPickerView;
namespace cocoa {
class Popover;
class ViewController;
} // namespace cocoa

class MVColorWell : public QWidget, public cocoa::ColorPanelDelegate {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    explicit MVColorWell(QWidget *parent = nullptr);
    ~MVColorWell() override;

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void awakeFromNib();
    void setupPopover();
    cocoa::Popover *createPopover();
    cocoa::ViewController *createPopoverViewController();
    MVColorPickerView *createPopoverView();
    static QList<QColor> colorsForPopover();

    bool animatePopover() const { return m_animatePopover; }
    void setAnimatePopover(bool animate);
    bool isClickColorPanel() const { return m_isClickColorPanel; }
    cocoa::Popover *popover() const { return m_popover; }
    MVColorPickerView *popoverView() const;

    void setColorAndClose(const QColor &color);

    // Bindings ("value" binds the colour).
    cocoa::Bindings *bindings() const { return m_bindings; }
    void bind(const QString &binding, QObject *observed, const QString &keyPath,
              const std::optional<cocoa::BindingOptions> &options = std::nullopt);
    // Pushes a value back to the bound property; a null binding name is a
    // programming error (GXPDFInternalInconsistencyException).
    void propagateValueForBinding(const QVariant &value, const QString &binding);

    bool windowShouldClose(cocoa::ColorPanel *panel) override;

    static QColor disabledFillColor() { return QColor::fromRgbF(0.9f, 0.9f, 0.9f); }
    static QColor disabledBorderColor() { return QColor::fromRgbF(0.75f, 0.75f, 0.75f); }

signals:
    void action(MVColorWell *sender);
    void colorChanged(const QColor &color);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    void clickColorPickerNotification();
    void clickShareFontPanelNotification();

    QColor m_color = QColor(Qt::white);
    cocoa::Popover *m_popover = nullptr;
    cocoa::ViewController *m_popoverViewController = nullptr;
    QPointer<MVColorPickerView> m_popoverView;
    bool m_animatePopover = false;
    bool m_isClickColorPanel = false;
    cocoa::Bindings *m_bindings = nullptr;
};
