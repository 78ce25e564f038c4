/*
 * Stacks one control over a small caption in a box widget, which the action then shows as its
 * default widget. The caption hides while its text is empty, and a validator callback switches the
 * action and the control together.
 */
#include "ValidatedViewToolbarItem.h"

#include <QLabel>
#include <QVBoxLayout>

ValidatedViewToolbarItem::ValidatedViewToolbarItem(const QString &itemIdentifier, QObject *parent)
    : QWidgetAction(parent), m_itemIdentifier(itemIdentifier)
{
    m_box = new QWidget;
    m_box->setObjectName(itemIdentifier);
    auto *layout = new QVBoxLayout(m_box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    m_labelView = new QLabel;
    m_labelView->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont font = m_labelView->font();
    font.setPointSizeF(9);
    m_labelView->setFont(font);
    layout->addWidget(m_labelView, 0, Qt::AlignHCenter);
    // From here the action owns the box, which was made without a parent.
    setDefaultWidget(m_box);
}

void ValidatedViewToolbarItem::setLabels(const QString &label)
{
    m_label = label;
    m_paletteLabel = label;
    setText(label);
    m_labelView->setText(label);
    m_labelView->setVisible(!label.isEmpty());
}

void ValidatedViewToolbarItem::setViewWithSizes(QWidget *view)
{
    auto *layout = static_cast<QVBoxLayout *>(m_box->layout());
    if (m_view && m_view != view) {
        // The old control is detached but not deleted, so whoever holds it must still free it.
        layout->removeWidget(m_view);
        m_view->setParent(nullptr);
    }
    m_view = view;
    // The size is read once and then fixed, so the control needs its final size before this call.
    m_minSize = view ? view->size() : QSize(0, 0);
    m_maxSize = m_minSize;
    if (view) {
        view->setFixedSize(m_minSize);
        layout->insertWidget(0, view, 0, Qt::AlignHCenter);
    }
}

void ValidatedViewToolbarItem::validate()
{
    if (!m_validator || !m_view)
        return;
    const bool enabled = m_validator(this);
    setEnabled(enabled);
    m_view->setEnabled(enabled);
}

#include "moc_ValidatedViewToolbarItem.cpp"
