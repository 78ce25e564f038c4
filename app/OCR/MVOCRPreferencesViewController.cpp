/*
 * Builds the pane of language buttons and keeps three things in step: the language list in
 * DVConfig, the m_languages copy of it and the pictures on the buttons. A click runs
 * triggerLanguageOnOff, which changes the copy, stores the list and repaints; the check box leads
 * to switchSingleSelection, which does the same. loadLanguages goes the other way and rebuilds the
 * copy from DVConfig. The configs must be set before view() is called.
 */
#include "MVOCRPreferencesViewController.h"

#include "Controls/Converter/DVBox.h"
#include "Controls/Converter/DVPreferencesCheckBoxCell.h"
#include "controls/ImageNamed.h"
#include "localization/MVLocalization.h"
#include "transmute/DVConfig.h"
#include "transmute/DVTables.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MVOCRPreferencesViewController *MVOCRPreferencesViewController::sharedController()
{
    // The configs go in before a caller can reach the object. The controller is not deleted here,
    // so the exit routine in view() can still use it.
    static auto *shared = [] {
        auto *controller = new MVOCRPreferencesViewController;
        controller->setConfigs(&DVConfig::share());
        return controller;
    }();
    return shared;
}

MVOCRPreferencesViewController::MVOCRPreferencesViewController() = default;

MVOCRPreferencesViewController::~MVOCRPreferencesViewController() = default;

QWidget *MVOCRPreferencesViewController::view()
{
    // m_view is a QPointer: once a window has destroyed the pane it reads null, and a new pane is
    // built.
    if (m_view)
        return m_view;
    auto *v = new QWidget;
    v->setObjectName(QStringLiteral("MVOCRPreferencesViewController"));
    auto *layout = new QVBoxLayout(v);
    m_languagesBox = new DVBox(v);
    m_languagesBox->setObjectName(QStringLiteral("languagesBox"));
    auto *grid = new QGridLayout(m_languagesBox);
    grid->setContentsMargins(12, 12, 12, 12);
    // Pointers from a destroyed pane must go, or the new buttons would be added behind them and
    // refreshButtons would touch dead ones.
    m_buttons.clear();
    m_labels.clear();
    for (int i = 0; i < DVOCRLanguageCount; ++i) {
        auto *cell = new QWidget(m_languagesBox);
        auto *row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        auto *button = new cocoa::Button(cell);
        button->setObjectName(QStringLiteral("ocrLanguageButton%1").arg(i));
        button->setBordered(false);
        button->setImagePosition(cocoa::Button::ImageOnly);
        button->setFixedSize(16, 16);
        QFont font = button->font();
        // The font size carries the language's index, which triggerLanguageOnOff reads back:
        // button 5 gets 15 points. The button shows just its image, so the size is not seen, but
        // another font size breaks the clicks.
        font.setPointSizeF(i + 10);
        button->setFont(font);
        connect(button, &cocoa::Button::action, this, [this](cocoa::Button *sender) { triggerLanguageOnOff(sender); });
        auto *label = new QLabel(ocrLanguageNameList()[size_t(i)], cell);
        label->setToolTip(ocrLanguageLongNameList()[size_t(i)]);
        row->addWidget(button);
        row->addWidget(label, 1);
        // Four to a row: language 6 lands in row 1, column 2, counted from 0.
        grid->addWidget(cell, i / 4, i % 4);
        m_buttons << button;
        m_labels << label;
    }
    layout->addWidget(m_languagesBox);
    auto *singleRow = new QHBoxLayout;
    m_singleModeCheckBox = new DVPreferencesCheckBoxCell(v);
    m_singleModeCheckBox->setObjectName(QStringLiteral("singleModeCheckBox"));
    m_singleModeCheckBox->setFixedSize(16, 16);
    auto *singleLabel = new QLabel(QStringLiteral("Recognise one language only"), v);
    m_singleModeCheckBox->setLabel(singleLabel);
    singleRow->addWidget(m_singleModeCheckBox);
    singleRow->addWidget(singleLabel, 1);
    layout->addLayout(singleRow);
    layout->addStretch(1);
    // The check box writes its key before its action runs.
    connect(m_singleModeCheckBox, &cocoa::Button::action, this, [this] {
        // switchSingleSelection asks m_configs for the mode, so the new value has to be there
        // first.
        m_configs->setIsOCRUseSingleLanguage(m_singleModeCheckBox->state() == 1);
        switchSingleSelection();
    });
    m_view = v;
    // The pane goes with the application object unless a window took it.
    qAddPostRoutine([] {
        QWidget *view = sharedController()->m_view;
        if (view && !view->parentWidget())
            delete view;
    });
    awakeFromNib();
    return v;
}

void MVOCRPreferencesViewController::awakeFromNib()
{
    m_languagesBox->setDrawRectHandler(DVBox::grayDashBorderHandler());
    MVLocalization::localizeStringsFromTable(m_view, QStringLiteral("Localizable"));
    m_singleModeCheckBox->setState(m_configs->isOCRUseSingleLanguage() ? 1 : 0);
    loadLanguages();
}

// Also works before the first view(): the check box is still null then, and there are no buttons
// to paint.
void MVOCRPreferencesViewController::loadLanguages()
{
    ++m_loadCount;
    QList<DVOCRLanguageItem> items;
    for (int i = 0; i < DVOCRLanguageCount; ++i)
        items << DVOCRLanguageItem(i, 0);
    for (int index : m_configs->ocrLanguageIndexes())
        items[index].updateWithStatus(1);
    m_languages = items;
    if (m_singleModeCheckBox)
        m_singleModeCheckBox->setState(m_configs->isOCRUseSingleLanguage() ? 1 : 0);
    refreshButtons();
}

void MVOCRPreferencesViewController::refreshButtons()
{
    for (int i = 0; i < m_buttons.size() && i < m_languages.size(); ++i) {
        m_buttons[i]->setImage(cocoa::imageNamed(m_languages[i].image));
        QPalette palette = m_labels[i]->palette();
        palette.setColor(QPalette::WindowText, m_languages[i].labelColor);
        m_labels[i]->setPalette(palette);
    }
}

cocoa::Button *MVOCRPreferencesViewController::languageButton(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

void MVOCRPreferencesViewController::store(const QList<int> &indexes)
{
    QVariantList list;
    for (int i : indexes)
        list << i;
    m_configs->setValueForKey(list, QString::fromLatin1(DVPrefKey_ocrLanguageIndexesArray));
}

// The last selected language cannot be switched off. In single mode a click on another language
// replaces the stored list. Otherwise {2, 5} becomes {2} after a click on 5, and a further click
// on 2 leaves it as it is.
void MVOCRPreferencesViewController::triggerLanguageOnOff(cocoa::Button *sender)
{
    if (!sender)
        return;
    const int i = int(sender->font().pointSizeF()) - 10;
    if (i < 0 || i >= m_languages.size())
        return;
    QList<int> list = m_configs->ocrLanguageIndexes();
    if (m_configs->isOCRUseSingleLanguage()) {
        // -1 stands for an empty list and equals no index, since i is 0 or more here.
        const int c = list.isEmpty() ? -1 : list.first();
        if (i == c) {
            m_languages[i].isSelected = 1;
        } else {
            list = {i};
            m_languages[i].updateWithStatus(1);
            if (c >= 0)
                m_languages[c].updateWithStatus(0);
            store(list);
        }
    } else if (list.contains(i)) {
        if (list.size() < 2) {
            m_languages[i].isSelected = 1;
        } else {
            list.removeAll(i);
            m_languages[i].updateWithStatus(0);
            store(list);
        }
    } else {
        list << i;
        m_languages[i].updateWithStatus(1);
        store(list);
    }
    refreshButtons();
}

// Leaving single mode changes nothing, as a list of one is valid in both modes. On entering it,
// the selected language with the lowest index stays, not the first one stored: {7, 3} becomes {3}.
void MVOCRPreferencesViewController::switchSingleSelection()
{
    if (!m_configs->isOCRUseSingleLanguage())
        return;
    const QList<int> former = m_configs->ocrLanguageIndexes();
    if (former.size() < 2)
        return;
    int kept = 0;
    for (const DVOCRLanguageItem &item : m_languages)
        if (item.isSelected) {
            kept = int(item.index);
            break;
        }
    store({kept});
    // former was read before store replaced the list, so it still names the languages to switch
    // off.
    for (int index : former)
        if (index != kept)
            m_languages[index].updateWithStatus(0);
    refreshButtons();
}

#include "moc_MVOCRPreferencesViewController.cpp"
