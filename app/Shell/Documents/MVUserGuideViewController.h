#pragma once
// The Home tab: four task buttons (edit, convert, create, combine), the open
// button and the list of up to eight recently opened files that still
// exist, most recent first, in eight equal rows from the top, over the
// dotted backdrop that opens dropped PDF files.

#include "Shell/Home/TemplateCellView.h"
#include "controllers/ViewController.h"

#include "controls/AttributedString.h"

#include <QList>
#include <QString>
#include <QTextCharFormat>

#include <memory>
#include <vector>

class MVBackgroundView;
class MVGeneralButton;
class MVMaskButton;
class MVRecentCellViewController;
class QFrame;

class MVUserGuideViewControllerDelegate {
public:
    virtual ~MVUserGuideViewControllerDelegate() = default;
    // 0 open PDF files for editing, 1 convert, 2 create, 3 combine.
    virtual void openFileWithOtherFormat(int) {}
    virtual void openFileWithRecentCellFilePath(const QString &) {}
    virtual void openFIleWithOpenPDFButton() {}
};

// The identifier of every recent-file entry.
extern const QString kMVStartPageRecentFileView;

class MVUserGuideViewController : public cocoa::ViewController, public TemplateCellViewDelegate {
    Q_OBJECT
public:
    MVUserGuideViewController();
    ~MVUserGuideViewController() override;

    static constexpr int maximumRecentCells = 8;

    void setDelegateUserGuide(MVUserGuideViewControllerDelegate *delegate) { m_delegateUserGuide = delegate; }
    MVUserGuideViewControllerDelegate *delegateUserGuide() const { return m_delegateUserGuide; }

    // Text formats of the titles and of the mask texts' headings and bodies.
    static QTextCharFormat attributes();
    static QTextCharFormat attributesGuideTitle();
    static QTextCharFormat attributesGuideBody();
    static cocoa::AttributedString attributeStringAttr(const QString &string, const QTextCharFormat &format);
    static cocoa::AttributedString attributeStringAttrs(const QStringList &strings,
                                                        const QList<QTextCharFormat> &formats);

    // Rebuilds the list from the document controller's recent documents.
    void relayoutRecentView();
    // Empties the list and the recent documents of every window.
    void clearRecentView();
    void translateUI();
    // 1 shows the default pane, 0 the custom one.
    void clickChangeCurrentView(int tag);

    // TemplateCellViewDelegate: an entry was clicked.
    void adjustTmpCellViewStatesCellView(const QString &identifier, TemplateCellView *cell) override;

    void clickEditTextAndImage();
    void clickExportPDF();
    void clickCreatePDF();
    void clickCombinePDF();
    void clickOpenPDFButton();

    // The paths the list shows, top to bottom.
    QStringList recentPaths() const;
    QList<TemplateCellView *> recentCells() const;
    QWidget *recentView() const { return m_recentView; }
    MVMaskButton *editButton() const { return m_editButton; }
    MVMaskButton *exportButton() const { return m_exportButton; }
    MVMaskButton *createButton() const { return m_createButton; }
    MVMaskButton *combineButton() const { return m_combineButton; }
    MVGeneralButton *openFileButton() const { return m_openFileButton; }
    QFrame *defaultUserGuideView() const { return m_defaultUserGuideView; }
    QFrame *customUserGuideView() const { return m_customUserGuideView; }
    MVBackgroundView *backgroundView() const;

protected:
    QWidget *viewFromNib(const QString &nibName) override;

private:
    void awakeFromNib();
    void layoutPanes();
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::vector<std::unique_ptr<MVRecentCellViewController>> m_recentCellViewCtlArray;
    MVMaskButton *m_editButton = nullptr;
    MVMaskButton *m_exportButton = nullptr;
    MVMaskButton *m_createButton = nullptr;
    MVMaskButton *m_combineButton = nullptr;
    MVGeneralButton *m_openFileButton = nullptr;
    QWidget *m_recentView = nullptr;
    QFrame *m_customUserGuideView = nullptr;
    QFrame *m_defaultUserGuideView = nullptr;
    MVUserGuideViewControllerDelegate *m_delegateUserGuide = nullptr;
};
