/*
 * Lets the user keep file names or put text around them, and works out the resulting name. Two
 * buttons act as an exclusive pair: each click method sets both states, and the add button's state
 * also governs the two text fields. outputFileName reads the widgets at the moment of the call, so
 * a change made during a run would show in later names.
 */
#include "MVOutputOptionsController.h"

#include "MVBatchPaneStyle.h"
#include "localization/MVLocalization.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

MVOutputOptionsController::MVOutputOptionsController(QWidget *parent)
    : QObject(parent)
    , m_outputOptionsView(new QGroupBox(getLocalizedString(QStringLiteral("Output Options")), parent))
    , m_keepNameButton(new QToolButton(m_outputOptionsView))
    , m_addNameButton(new QToolButton(m_outputOptionsView))
    , m_keepNameLabel(new QLabel(getLocalizedString(QStringLiteral("Keep Original Name")), m_outputOptionsView))
    , m_addNameLabel(new QLabel(getLocalizedString(QStringLiteral("Add to Original Name")), m_outputOptionsView))
    , m_insertBeforeTextField(new QLineEdit(m_outputOptionsView))
    , m_insertAfterTextField(new QLineEdit(m_outputOptionsView))
    , m_originalNameLabel(new QLabel(getLocalizedString(QStringLiteral("Original Name")), m_outputOptionsView))
{
    m_ownsView = parent == nullptr;
    auto *grid = new QGridLayout(m_outputOptionsView);
    grid->addWidget(m_keepNameButton, 0, 0);
    grid->addWidget(m_keepNameLabel, 0, 1, 1, 3);
    grid->addWidget(m_addNameButton, 1, 0);
    grid->addWidget(m_addNameLabel, 1, 1, 1, 3);
    grid->addWidget(m_insertBeforeTextField, 2, 1);
    grid->addWidget(m_originalNameLabel, 2, 2);
    grid->addWidget(m_insertAfterTextField, 2, 3);
    m_keepNameButton->setObjectName(QStringLiteral("keepNameButton"));
    m_addNameButton->setObjectName(QStringLiteral("addNameButton"));
    setButtonImage(m_keepNameButton);
    setButtonImage(m_addNameButton);
    connect(m_keepNameButton, &QAbstractButton::clicked, this, [this] { clickKeepNameButton(); });
    connect(m_addNameButton, &QAbstractButton::clicked, this, [this] { clickAddNameButton(); });
    // Keeping the name is the starting choice; setting the add button to 0 also puts its text
    // fields in the off state.
    setButtonStateState(m_keepNameButton, 1);
    setButtonStateState(m_addNameButton, 0);
}

MVOutputOptionsController::~MVOutputOptionsController()
{
    if (m_ownsView)
        delete m_outputOptionsView;
}

void MVOutputOptionsController::setButtonImage(QAbstractButton *button) { MVBatchPaneStyle::setCheckImages(button); }

void MVOutputOptionsController::clickKeepNameButton()
{
    setButtonStateState(m_keepNameButton, 1);
    setButtonStateState(m_addNameButton, 0);
}

void MVOutputOptionsController::clickAddNameButton()
{
    setButtonStateState(m_addNameButton, 1);
    setButtonStateState(m_keepNameButton, 0);
}

void MVOutputOptionsController::setButtonStateState(QAbstractButton *button, int state)
{
    button->setChecked(state == 1);
    // A button other than the keep button is taken for the add button, so only these two may be
    // passed.
    QLabel *label = button == m_keepNameButton ? m_keepNameLabel : m_addNameLabel;
    MVBatchPaneStyle::setLabelColour(label, state == 1);
    if (button == m_addNameButton) {
        for (QLineEdit *field : {m_insertBeforeTextField, m_insertAfterTextField})
            MVBatchPaneStyle::setFieldEnabled(field, state == 1);
    }
}

// Expects a bare file name: with a folder in front, the first text would land before the folder.
QString MVOutputOptionsController::outputFileName(const QString &name) const
{
    const QFileInfo info(name);
    const QString ext = name.isEmpty() ? QString() : info.suffix();
    // Cuts the extension and its dot: "report.pdf" has 10 characters, so left(10 - 3 - 1) gives
    // "report", while "a.tar.gz" loses only ".gz".
    const QString base = name.isEmpty() ? QString() : (ext.isEmpty() ? name : name.left(name.size() - ext.size() - 1));
    QString before;
    QString after;
    // Text left in the fields is ignored while the name is kept, and the result then equals the
    // input.
    if (m_addNameButton->isChecked()) {
        before = m_insertBeforeTextField->text();
        after = m_insertAfterTextField->text();
    }
    // With "new_" and "_2", "report.pdf" becomes "new_report_2.pdf". The four texts go in through
    // one arg call, so a "%1" inside a file name isn't replaced in turn.
    if (!ext.isEmpty())
        return QStringLiteral("%1%2%3.%4").arg(before, base, after, ext);
    return before + base + after;
}
