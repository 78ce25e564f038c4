/*
 * Builds the grid of OCR language check boxes with its one-language switch and keeps the rows and
 * the stored preference in step with it. The constructor makes the widgets and then loads the
 * saved choice. After that a click writes its row's state, and the new selection is worked out
 * from the rows, stored and shown again. In one-language mode two lists swap the roles of current
 * and previous choice at each change, by the parity of a counter shared across instances, so that
 * the earlier pick can be told from the new one.
 */
#include "LanguageController.h"

#include "MVOCRCheckBox.h"

#include "Shell/MVMessageBox.h"
#include "Shell/Preferences/PreferencesWindowController.h"
#include "defaults/UserDefaults.h"
#include "localization/MVLocalization.h"
#include "shared/MVOCRLanguages.h"
#include "transmute/DVTables.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace {

int g_singleModeTurn = 0;

const QString languageSelectKey = QStringLiteral("MVOCRLanguageSelect");
const QString languageSingleKey = QStringLiteral("mvkOCRSINGLELANG");

QString joinedLanguageIndexes(const QList<int> &indexes)
{
    QStringList parts;
    for (int i : indexes)
        parts << QString::number(i);
    return parts.join(QLatin1Char(','));
}

// An index outside the 25 entries gives 0 instead of reading past the table.
int languageRealID(int index) { return index >= 0 && index < 25 ? ocrLanguageRealIDList[index] : 0; }

} // namespace

int LanguageController::singleModeTurn() { return g_singleModeTurn; }

LanguageController::LanguageController(QWidget *area, QObject *parent) : QObject(parent)
{
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 8, 0, 0);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    for (int i = 0; i < DVOCRLanguageCount; ++i) {
        auto *check = new MVOCRCheckBox(ocrLanguageNameList()[size_t(i)], area);
        check->setObjectName(QStringLiteral("ocrLanguage%1").arg(i));
        check->setToolTip(ocrLanguageLongNameList()[size_t(i)]);
        // The row's state is written before its action runs, as a binding does.
        connect(check, &QCheckBox::clicked, this, [this, i](bool on) {
            if (i < m_rows.size())
                m_rows[i].state = on ? 1 : 0;
            selectOCRLanguages();
        });
        grid->addWidget(check, i / 4, i % 4);
        // Boxes are kept in language order, which refreshChecks and rowCheckBox rely on to find
        // one by index.
        m_checks << check;
    }
    layout->addLayout(grid);
    m_singleModeCheckBox = new MVOCRCheckBox(QStringLiteral("Recognise one language only"), area);
    m_singleModeCheckBox->setObjectName(QStringLiteral("ocrSingleModeCheckBox"));
    connect(m_singleModeCheckBox, &QCheckBox::clicked, this, [this] { switchSingleSelectionMode(); });
    layout->addWidget(m_singleModeCheckBox);
    layout->addStretch(1);
    awakeFromNib();
}

LanguageController::~LanguageController()
{
    // The OCR language window must not reach a list that has gone.
    if (sharedOCRLanguageController == this)
        sharedOCRLanguageController = nullptr;
}

MVOCRCheckBox *LanguageController::rowCheckBox(int index) const
{
    return index >= 0 && index < m_checks.size() ? m_checks[index] : nullptr;
}

// Before the first change and during odd-numbered ones the index list is
// current; during even-numbered ones the backup is.
QList<int> &LanguageController::currentList(int turn) { return turn % 2 == 0 && turn > 0 ? m_backup : m_indexes; }
// Turn 1 fills m_indexes and reads m_backup as the previous choice; turn 2 fills m_backup and
// reads m_indexes.
QList<int> &LanguageController::previousList(int turn) { return turn % 2 == 0 && turn > 0 ? m_indexes : m_backup; }

void LanguageController::awakeFromNib()
{
    loadOCRLanguages();
    const qint64 single = cocoa::UserDefaults::standardUserDefaults().integerForKey(languageSingleKey);
    m_singleModeCheckBox->setChecked(single == 1);
    // The loaded language is put where the next turn will look for the previous choice; with the
    // counter at 0 that is m_backup, read by turn 1.
    if (single == 1 && !m_indexes.isEmpty())
        previousList(g_singleModeTurn + 1) = {m_indexes.first()};
}

void LanguageController::setArraySupportedOCRLanguages(const QList<MVLanguage> &rows)
{
    m_rows = rows;
    refreshChecks();
}

void LanguageController::loadOCRLanguages()
{
    QList<MVLanguage> rows;
    for (int i = 0; i < DVOCRLanguageCount; ++i)
        rows << MVLanguage(i, 0);
    auto &defaults = cocoa::UserDefaults::standardUserDefaults();
    QString text = defaults.stringForKey(languageSelectKey);
    // With nothing saved, language 0 is chosen and saved at once.
    if (text.isEmpty()) {
        text = QStringLiteral("0");
        defaults.setStringForKey(text, languageSelectKey);
    }
    m_enabled.clear();
    m_indexes.clear();
    m_enabledIDs.clear();
    for (const QString &part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int index = part.trimmed().toInt(&ok);
        // Parts that aren't numbers, are out of range or repeat an earlier one are dropped:
        // "3,x,3,7" turns on 3 and 7.
        if (!ok || index < 0 || index >= rows.size() || rows[index].state == 1)
            continue;
        rows[index].state = 1;
        m_enabled << rows[index];
        m_indexes << index;
        m_enabledIDs << languageRealID(index);
    }
    setArraySupportedOCRLanguages(rows);
}

void LanguageController::refreshChecks()
{
    // setChecked doesn't emit clicked, so writing the boxes here doesn't start another selection
    // change.
    for (int i = 0; i < m_checks.size() && i < m_rows.size(); ++i)
        m_checks[i]->setChecked(m_rows[i].state == 1);
}

void LanguageController::storeSelection(const QList<int> &indexes)
{
    cocoa::UserDefaults::standardUserDefaults().setStringForKey(joinedLanguageIndexes(indexes), languageSelectKey);
}

void LanguageController::selectOCRLanguages()
{
    if (m_singleModeCheckBox->isChecked()) {
        const int turn = ++g_singleModeTurn;
        QList<int> &previous = previousList(turn);
        QList<int> &current = currentList(turn);
        const int p = previous.isEmpty() ? 0 : previous.first();
        bool any = false;
        for (const MVLanguage &row : m_rows)
            any = any || row.state == 1;
        // Clicking the only chosen language off leaves no row on, so the previous choice is turned
        // back on.
        if (!any && p < m_rows.size())
            m_rows[p].state = 1;
        current.clear();
        for (const MVLanguage &row : m_rows)
            if (row.state == 1)
                current << int(row.languageID);
        // With 3 chosen and 7 clicked, both rows are on and current holds 3 and 7; removing the
        // previous choice 3 leaves 7 as the pick. The size test keeps a choice that was just
        // turned back on.
        if (current.contains(p) && current.size() >= 2)
            current.removeAll(p);
        const int c = current.isEmpty() ? 0 : current.first();
        for (MVLanguage &row : m_rows)
            row.state = row.languageID == c ? 1 : 0;
        // Rows are indexed by language ID here, which holds because loadOCRLanguages puts language
        // i at position i.
        m_enabled = {m_rows[c]};
        m_enabledIDs = {languageRealID(c)};
        storeSelection(current);
    } else {
        m_enabled.clear();
        m_indexes.clear();
        m_enabledIDs.clear();
        for (const MVLanguage &row : m_rows)
            if (row.state == 1) {
                m_enabled << row;
                m_indexes << int(row.languageID);
                m_enabledIDs << languageRealID(int(row.languageID));
            }
        // The fallback to language 0 is applied at once, without waiting for the alert to be
        // closed.
        if (m_indexes.isEmpty()) {
            showEmptyAlert();
            m_rows[0].state = 1;
            m_enabled = {m_rows[0]};
            m_indexes = {0};
            m_enabledIDs = {languageRealID(0)};
        }
        storeSelection(m_indexes);
    }
    refreshChecks();
}

void LanguageController::switchSingleSelectionMode()
{
    const bool on = m_singleModeCheckBox->isChecked();
    cocoa::UserDefaults::standardUserDefaults().setIntegerForKey(on ? 1 : 0, languageSingleKey);
    if (!on || m_enabled.size() <= 1)
        return;
    const int kept = int(m_enabled.first().languageID);
    for (MVLanguage &row : m_rows)
        row.state = row.languageID == kept ? 1 : 0;
    m_enabled = {m_rows[kept]};
    m_indexes = {kept};
    // Both lists take the kept language, so whichever one the next turn reads as previous holds
    // it.
    m_backup = {kept};
    m_enabledIDs = {languageRealID(kept)};
    storeSelection({kept});
    refreshChecks();
}

void LanguageController::showEmptyAlert()
{
    if (!m_prefWindow || m_alert)
        return;
    m_alert = MVMessageBox::messageBoxMessageFirstButtonSecondButtonThirdButton(
        getLocalizedString(QStringLiteral("Select OCR Language:")),
        getLocalizedString(QStringLiteral("Please select at least one language to ensure the accuracy of recognition.")),
        getLocalizedString(QStringLiteral("OK")), QString(), QString());
    QPointer<LanguageController> self(this);
    // The alert is released and deleted later rather than at once, because this runs from its own
    // callback; emptying m_alert also lets the next alert show. The guarded pointer covers a
    // controller that has gone by then.
    m_alert->beginSheetModalForWindow(m_prefWindow, [self](int) {
        if (self && self->m_alert)
            self->m_alert.release()->deleteLater();
    });
}

#include "moc_LanguageController.cpp"
