#include "MVScaleButton.h"

#include "MVPictureMenuAction.h"
#include "controls/NumberFormatter.h"
#include "strings/NumericValue.h"
#include "controls/TextField.h"

#include <QMenu>

#include <cmath>

namespace {

QString trimPercent(QString text)
{
    while (text.startsWith(QLatin1Char('%')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char('%')))
        text.chop(1);
    return text;
}

} // namespace

MVScaleButton::MVScaleButton(QWidget *parent) : MVPullDownButton(parent)
{
    initMembers();
    // The toolkit field would wrap by characters here; a one-line QLineEdit
    // never wraps, which is what a percentage needs anyway.
}

QList<QPair<QString, qint64>> MVScaleButton::scaleEntries()
{
    return {{"10%", 10},     {"25%", 25},     {"50%", 50},     {"75%", 75},   {"100%", 100},
            {"125%", 125},   {"150%", 150},   {"200%", 200},   {"400%", 400}, {"800%", 800},
            {"1600%", 1600}, {"3200%", 3200}, {"6400%", 6400}};
}

void MVScaleButton::initMembers()
{
    setIsShadow(true);
    setPullDownButtonStyle(TextStyle);
    setDelegate(this);
    auto *scales = new QMenu(this);
    scales->setTitle(QStringLiteral("Scale"));
    const auto entries = scaleEntries();
    for (const auto &[title, tag] : entries)
        scales->addAction(addMenuItem(title, tag));
    setMenu(scales);
    // Both formatter behaviours read this pattern the same way: whole
    // numbers with a literal "%" after them.
    auto formatter = std::make_shared<cocoa::NumberFormatter>();
    formatter->setPositiveFormat(QStringLiteral("0.%"));
    setFormatter(formatter);
    for (QAction *item : scales->actions()) {
        if (MVPictureMenuAction::tag(item) == 100) {
            selectItem(item);
            break;
        }
    }
    updateMenuItemStatus();
}

QAction *MVScaleButton::addMenuItem(const QString &title, qint64 tag)
{
    auto *item = new QAction(title, this);
    MVPictureMenuAction::setTag(item, tag);
    return item;
}

bool MVScaleButton::selectItem(QAction *item)
{
    if (!MVPullDownButton::selectItem(item))
        return false;
    QString title = item->text();
    title.chop(1);
    textField()->setStringValue(title);
    m_percent = cocoa::intValue(title);
    return true;
}

void MVScaleButton::setFloatValue(float value)
{
    // f × 100 is truncated in double with a thousandth added, so that every
    // whole percentage divided by 100 in single precision comes back whole
    // (53 / 100 × 100 is 52.99999…).
    const double scaled = double(value) * 100 + 0.001;
    int n = 1;
    if (std::isnan(scaled))
        n = 1;
    else if (scaled >= 6400)
        n = 6400;
    else if (scaled >= 1)
        n = int(scaled);
    m_percent = n;
    textField()->setIntValue(n);
    updateMenuItemStatus();
}

float MVScaleButton::floatValue() const
{
    return float(cocoa::intValue(trimPercent(textField()->stringValue()))) / 100.0f;
}

void MVScaleButton::updateMenuItemStatus()
{
    if (!menu())
        return;
    const QString shown = textField()->stringValue();
    const QList<QAction *> items = menu()->actions();
    for (QAction *item : items)
        MVPictureMenuAction::setState(item, item->text() == shown);
}

void MVScaleButton::pullDownButtonClickMenuItem(MVPullDownButton *, QAction *item)
{
    m_percent = cocoa::intValue(item->text());
    updateMenuItemStatus();
    sendAction();
}

void MVScaleButton::pullDownButtonTextDidEndEditing(MVPullDownButton *, const QString &text)
{
    const std::optional<int> typed = cocoa::scanLeadingInteger(trimPercent(text));
    if (!typed) {
        // The formatter refuses a text without a number: the field shows the
        // value it had, and nothing is sent.
        textField()->setIntValue(m_percent);
        updateMenuItemStatus();
        return;
    }
    setFloatValue(float(*typed) / 100.0f);
    updateMenuItemStatus();
    sendAction();
}

#include "moc_MVScaleButton.cpp"
