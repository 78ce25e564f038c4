/*
 * Lays out one reusable dialog and turns each way of leaving it into a choiceMade() signal.
 * showItem() starts a round with empty notes, setReleaseNotesHtml() may fill them afterwards, and
 * a button or a close ends it. m_answered links the two endings, so that closing after a button
 * was pressed does not report a second choice.
 */
#include "MVUpdateWindow.h"

#include "MVReleaseNotesView.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MVUpdateWindow::MVUpdateWindow(QWidget *parent)
    : QDialog(parent)
    , m_heading(new QLabel(this))
    , m_version(new QLabel(this))
    , m_notes(new MVReleaseNotesView(this))
    , m_download(new QPushButton(QStringLiteral("Download"), this))
    , m_skip(new QPushButton(QStringLiteral("Skip This Version"), this))
    , m_later(new QPushButton(QStringLiteral("Later"), this))
{
    setWindowTitle(QStringLiteral("Software Update"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_version->setWordWrap(true);
    m_notes->setMinimumSize(480, 240);
    m_download->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_skip);
    buttons->addStretch(1);
    buttons->addWidget(m_later);
    buttons->addWidget(m_download);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_version);
    layout->addWidget(new QLabel(QStringLiteral("Release Notes:"), this));
    layout->addWidget(m_notes, 1);
    layout->addLayout(buttons);

    connect(m_download, &QPushButton::clicked, this, [this] { choose(QStringLiteral("download")); });
    connect(m_skip, &QPushButton::clicked, this, [this] { choose(QStringLiteral("skip")); });
    connect(m_later, &QPushButton::clicked, this, [this] { choose(QStringLiteral("later")); });
}

void MVUpdateWindow::showItem(const QString &productName, const QString &version, const QString &hostVersion)
{
    // Must be reset for each item, or closing the window in a later round would report nothing.
    m_answered = false;
    m_heading->setText(QStringLiteral("A new version of %1 is available.").arg(productName));
    m_version->setText(QStringLiteral("Version %1 is available; you have version %2.").arg(version, hostVersion));
    // Notes can arrive later or not at all; the previous item's must not stay visible.
    m_notes->clear();
    show();
    raise();
}

void MVUpdateWindow::setReleaseNotesHtml(const QString &html)
{
    m_notes->setHtml(html);
}

void MVUpdateWindow::choose(const QString &choice)
{
    m_answered = true;
    hide();
    emit choiceMade(choice);
}

void MVUpdateWindow::closeEvent(QCloseEvent *event)
{
    // The flag is set before the signal, so a receiver that closes the window again causes no
    // second "later".
    if (!m_answered) {
        m_answered = true;
        emit choiceMade(QStringLiteral("later"));
    }
    QDialog::closeEvent(event);
}
