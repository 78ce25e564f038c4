#include "MVFontSizeButton.h"

#include "Controls/PullDowns/MVPictureMenuAction.h"
#include "controls/NumberFormatter.h"
#include "strings/NumericValue.h"
#include "controls/TextField.h"

#include <QMenu>

#include <cmath>

MVFontSizeButton::MVFontSizeButton(QWidget *parent) : MVPullDownButton(parent)
{
    initMembers();
}

QList<QPair<QString, qint64>> MVFontSizeButton::sizeEntries()
{
    return {{"6.0", 6},   {"8.0", 8},   {"9.0", 9},   {"10.0", 10}, {"11.0", 11}, {"12.0", 12}, {"14.0", 14},
            {"18.0", 18}, {"24.0", 24}, {"30.0", 30}, {"36.0", 36}, {"48.0", 48}, {"60.0", 60}, {"72.0", 72}};
}

void MVFontSizeButton::initMembers()
{
    setIsShadow(false);
    setPullDownButtonStyle(TextStyle);
    textField()->setReadOnly(false);
    setDelegate(this);
    auto *sizes = new QMenu(this);
    sizes->setTitle(QStringLiteral("Scale"));
    for (const auto &[title, tag] : sizeEntries())
        sizes->addAction(addMenuItemTag(title, tag));
    setMenu(sizes);
    for (QAction *item : sizes->actions())
        if (MVPictureMenuAction::tag(item) == 12)
            selectItem(item);
    auto formatter = std::make_shared<cocoa::NumberFormatter>();
    formatter->setPositiveFormat(QStringLiteral("0.0"));
    setFormatter(formatter);
    textField()->setStringValue(textField()->stringValue());
    m_shown = textField()->stringValue();
    updateMenuItemStatus();
}

QAction *MVFontSizeButton::addMenuItemTag(const QString &title, qint64 tag)
{
    auto *item = new QAction(title, this);
    MVPictureMenuAction::setTag(item, tag);
    item->setData(tag);
    return item;
}

void MVFontSizeButton::setFloatValue(float value)
{
    const double n = std::isnan(value) ? 0 : std::trunc(double(value));
    // The two ends are shown as they are, not through the formatter.
    if (n <= 0)
        textField()->setText(QStringLiteral("0.1"));
    else if (n >= 1297)
        textField()->setText(QStringLiteral("1296"));
    else
        textField()->setIntValue(int(n));
    m_shown = textField()->stringValue();
    updateMenuItemStatus();
}

float MVFontSizeButton::floatValue() const
{
    return cocoa::floatValue(textField()->stringValue());
}

void MVFontSizeButton::updateMenuItemStatus()
{
    if (!menu())
        return;
    const QString shown = textField()->stringValue();
    for (QAction *item : menu()->actions())
        MVPictureMenuAction::setState(item, item->text() == shown);
}

void MVFontSizeButton::pullDownButtonClickMenuItem(MVPullDownButton *, QAction *)
{
    m_shown = textField()->stringValue();
    updateMenuItemStatus();
    sendAction();
}

void MVFontSizeButton::pullDownButtonTextDidEndEditing(MVPullDownButton *, const QString &text)
{
    // Leaving the field with nothing new typed in it is no choice.
    if (text == m_shown)
        return;
    const std::optional<double> typed = cocoa::scanLeadingNumber(text);
    if (!typed) {
        // Refused as the formatter would: no 0.1-point font from a text
        // without a number; the field shows the current size again.
        textField()->setText(m_shown);
        updateMenuItemStatus();
        return;
    }
    setFloatValue(float(*typed));
    updateMenuItemStatus();
    sendAction();
}

#include "moc_MVFontSizeButton.cpp"
