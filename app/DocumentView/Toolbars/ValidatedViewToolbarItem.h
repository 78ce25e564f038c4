#pragma once
// A toolbar item that holds one control in a box, with its label under it.
// The item's minimum and maximum sizes are the box's size. validate() asks
// the item's validator, when one is set, whether the control may be used.

#include <QSize>
#include <QWidgetAction>

#include <functional>

class QLabel;

class ValidatedViewToolbarItem : public QWidgetAction {
    Q_OBJECT
public:
    ValidatedViewToolbarItem(const QString &itemIdentifier, QObject *parent = nullptr);

    QString itemIdentifier() const { return m_itemIdentifier; }
    // Sets the label and the palette label.
    void setLabels(const QString &label);
    QString label() const { return m_label; }
    QString paletteLabel() const { return m_paletteLabel; }
    // The view (the box holding the control), sized to the box; null gives
    // zero sizes.
    void setViewWithSizes(QWidget *view);
    QWidget *view() const { return m_view; }
    QSize minSize() const { return m_minSize; }
    QSize maxSize() const { return m_maxSize; }

    using Validator = std::function<bool(ValidatedViewToolbarItem *)>;
    void setValidator(Validator validator) { m_validator = std::move(validator); }
    // With a validator, its answer enables or disables the item and its view.
    void validate();

    // The widget the toolbar shows: the view over its label.
    QWidget *boxWidget() const { return m_box; }

private:
    QString m_itemIdentifier;
    QString m_label;
    QString m_paletteLabel;
    QWidget *m_view = nullptr;
    QWidget *m_box = nullptr;
    QLabel *m_labelView = nullptr;
    QSize m_minSize;
    QSize m_maxSize;
    Validator m_validator;
};
