/*
 * Asks for a web address in an editable combo box that offers earlier entries, and returns whether
 * the user confirmed. The history lives in the user defaults: the show method reads it into the
 * list, and clickOKBtn() writes it back before ending the run. Cancel leaves it as it was.
 * editorURLValue() gives the text as typed, with no check of its form.
 */
#include "MVFormEditorURLWindowController.h"

#include "defaults/UserDefaults.h"
#include "localization/MVLocalization.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

const char *const MVFormEditorURLWindowController::kMVEditorURL = "kMVEditorURL";

namespace {
constexpr qsizetype kHistoryLength = 5;
}

MVFormEditorURLWindowController::MVFormEditorURLWindowController() = default;

MVFormEditorURLWindowController::~MVFormEditorURLWindowController() = default;

QWidget *MVFormEditorURLWindowController::windowFromNib(const QString &nibName)
{
    auto *w = new QWidget(nullptr, Qt::Dialog);
    w->setObjectName(nibName);
    w->setWindowTitle(getLocalizedString(QStringLiteral("Open a web link")));
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(20, 16, 20, 14);
    m_txtLabEnterURL = new QLabel(getLocalizedString(QStringLiteral("Enter a URL for this link:")), w);
    layout->addWidget(m_txtLabEnterURL);
    m_combShowAllURL = new QComboBox(w);
    m_combShowAllURL->setEditable(true);
    // The history is kept by clickOKBtn(), so Return must not add entries to the list by itself.
    m_combShowAllURL->setInsertPolicy(QComboBox::NoInsert);
    m_combShowAllURL->setMinimumWidth(380);
    layout->addWidget(m_combShowAllURL);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnCancel = new QPushButton(getLocalizedString(QStringLiteral("Cancel")), w);
    m_btnOK = new QPushButton(getLocalizedString(QStringLiteral("OK")), w);
    m_btnOK->setDefault(true);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnOK);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    connect(m_btnOK, &QPushButton::clicked, this, [this] { clickOKBtn(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { clickCancelBtn(); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), w);
    connect(escape, &QShortcut::activated, this, [this] { clickCancelBtn(); });
    return w;
}

bool MVFormEditorURLWindowController::showEditorURLWindowWithURL(const QString &url)
{
    window();
    centerWindow();
    m_buttonType = 0;
    m_combShowAllURL->clear();
    const QStringList history
        = cocoa::UserDefaults::standardUserDefaults().stringArrayForKey(QString::fromLatin1(kMVEditorURL));
    if (!history.isEmpty())
        m_combShowAllURL->addItems(history);
    // Comes after addItems(), because filling an empty combo box selects its first entry and would
    // replace the text.
    m_combShowAllURL->setEditText(url);
    m_combShowAllURL->lineEdit()->selectAll();
    m_combShowAllURL->setFocus();
    return runModal() == 1;
}

QString MVFormEditorURLWindowController::editorURLValue() const { return m_combShowAllURL->currentText(); }

// Works out the list to store without touching the defaults. Empty text gives an empty list, and
// an invalid variant, meaning nothing stored yet, gives just the new text. An address already in
// the list keeps its place.
QStringList MVFormEditorURLWindowController::historyAfterEntering(const QString &text, const QVariant &stored)
{
    if (text.isEmpty())
        return {};
    if (!stored.isValid())
        return {text};
    QStringList list = stored.toStringList();
    if (!list.contains(text))
        list.prepend(text);
    // Drops the oldest end: with a to e stored, entering f gives f, a, b, c, d.
    return list.mid(0, kHistoryLength);
}

void MVFormEditorURLWindowController::clickOKBtn()
{
    auto &defaults = cocoa::UserDefaults::standardUserDefaults();
    const QString key = QString::fromLatin1(kMVEditorURL);
    // Passes the raw variant, so that a key that was never set can be told from an empty list.
    defaults.setStringArrayForKey(historyAfterEntering(editorURLValue(), defaults.objectForKey(key)), key);
    endWithButton(1);
}

void MVFormEditorURLWindowController::clickCancelBtn() { endWithButton(0); }

#include "moc_MVFormEditorURLWindowController.cpp"
