#include "MVUserGuideViewController.h"

#include "MVDocumentController.h"
#include "MVLocalization.h"
#include "MVUtils.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MVUserGuideViewController::MVUserGuideViewController()
    : cocoa::ViewController(QStringLiteral("MVUserGuideView"))
{
}

QWidget *MVUserGuideViewController::viewFromNib(const QString &)
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("MVUserGuideView"));
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, QColor(229, 229, 229));
    view->setPalette(palette);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(60, 40, 60, 40);
    m_openFileButton = new QPushButton(getLocalizedString(QStringLiteral("Open File...")));
    m_openFileButton->setObjectName(QStringLiteral("openFileButton"));
    m_openFileButton->setFixedSize(180, 36);
    connect(m_openFileButton, &QPushButton::clicked, this, [this] { clickOpenPDFButton(); });
    layout->addWidget(m_openFileButton, 0, Qt::AlignLeft);
    auto *title = new QLabel(getLocalizedString(QStringLiteral("Recent Files")));
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    font.setBold(true);
    title->setFont(font);
    layout->addSpacing(24);
    layout->addWidget(title);
    m_recentView = new QWidget;
    m_recentView->setObjectName(QStringLiteral("recentView"));
    m_recentLayout = new QVBoxLayout(m_recentView);
    m_recentLayout->setContentsMargins(0, 0, 0, 0);
    m_recentLayout->setSpacing(2);
    layout->addWidget(m_recentView);
    layout->addStretch(1);
    // The view exists before the list is laid out.
    QMetaObject::invokeMethod(this, [this] { relayoutRecentView(); }, Qt::QueuedConnection);
    return view;
}

void MVUserGuideViewController::relayoutRecentView()
{
    if (!isViewLoaded())
        return;
    // A cell may be rebuilding the list from its own click.
    for (QPushButton *cell : std::as_const(m_recentCells)) {
        cell->hide();
        m_recentLayout->removeWidget(cell);
        cell->deleteLater();
    }
    m_recentCells.clear();
    m_recentPaths.clear();
    for (const QUrl &url : MVDocumentController::share()->recentDocumentURLs()) {
        const QString path = url.toLocalFile();
        if (!QFileInfo(path).isFile())
            continue;
        const QFileInfo info(path);
        auto *cell = new QPushButton(QStringLiteral("%1\n%2").arg(MVUtils::shortenStringToLength(info.fileName(), 24),
                                                                  info.absolutePath()));
        cell->setObjectName(QStringLiteral("recentFileView"));
        cell->setFlat(true);
        cell->setToolTip(path);
        cell->setStyleSheet(QStringLiteral("text-align: left; padding: 6px;"));
        connect(cell, &QPushButton::clicked, this, [this, path] {
            if (m_delegateUserGuide)
                m_delegateUserGuide->openFileWithRecentCellFilePath(path);
            relayoutRecentView();
        });
        m_recentLayout->addWidget(cell);
        m_recentCells.append(cell);
        m_recentPaths.append(path);
        if (m_recentCells.size() == maximumRecentCells)
            break;
    }
}

void MVUserGuideViewController::clearRecentView()
{
    MVDocumentController::share()->clearRecentDocuments();
}

void MVUserGuideViewController::clickOpenPDFButton()
{
    if (m_delegateUserGuide)
        m_delegateUserGuide->openFIleWithOpenPDFButton();
}
