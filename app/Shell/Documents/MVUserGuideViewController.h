#pragma once
// The Home tab: the open button and the list of up to eight recently opened
// files that still exist, most recent first.

#include "ViewController.h"

#include <QList>
#include <QString>

class QPushButton;
class QVBoxLayout;

class MVUserGuideViewControllerDelegate {
public:
    virtual ~MVUserGuideViewControllerDelegate() = default;
    // 0 open PDF files for editing, 1 convert, 2 create, 3 combine.
    virtual void openFileWithOtherFormat(int) {}
    virtual void openFileWithRecentCellFilePath(const QString &) {}
    virtual void openFIleWithOpenPDFButton() {}
};

class MVUserGuideViewController : public cocoa::ViewController {
    Q_OBJECT
public:
    MVUserGuideViewController();

    static constexpr int maximumRecentCells = 8;

    void setDelegateUserGuide(MVUserGuideViewControllerDelegate *delegate) { m_delegateUserGuide = delegate; }
    MVUserGuideViewControllerDelegate *delegateUserGuide() const { return m_delegateUserGuide; }

    // Rebuilds the list from the document controller's recent documents.
    void relayoutRecentView();
    void clearRecentView();
    // The paths the list shows, top to bottom.
    QStringList recentPaths() const { return m_recentPaths; }
    QList<QPushButton *> recentCells() const { return m_recentCells; }
    QPushButton *openFileButton() const { return m_openFileButton; }

    void clickOpenPDFButton();

protected:
    QWidget *viewFromNib(const QString &nibName) override;

private:
    MVUserGuideViewControllerDelegate *m_delegateUserGuide = nullptr;
    QWidget *m_recentView = nullptr;
    QVBoxLayout *m_recentLayout = nullptr;
    QPushButton *m_openFileButton = nullptr;
    QList<QPushButton *> m_recentCells;
    QStringList m_recentPaths;
};
