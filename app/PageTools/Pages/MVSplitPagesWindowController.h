#pragma once
// The shared sheet that cuts the whole document into files (every N pages,
// even and odd pages, top-level bookmarks, or custom ranges and the rest),
// writes them into a new folder and shows that folder.

#include "MVPageSheetWindowController.h"

#include <QList>

#include <memory>

class GXPDFPage;
class MVCustomPageRangeViewController;
class MVDocument;
class MVPathChooser;
class QButtonGroup;
class QLabel;

namespace cocoa {
class FilePanel;
class TextField;
}

// One file of a split: its pages in document order and its full path.
struct MVSplitPart {
    QList<std::shared_ptr<GXPDFPage>> pageRangeArray; // "KPageRangeArray"
    QString outputFileName;                            // "KOutputFileName"
};

class MVSplitPagesWindowController : public MVPageSheetWindowController {
    Q_OBJECT
public:
    enum Row { RowEveryPages = 0, RowNone = 1, RowEvenAndOdd = 2, RowBookmarks = 3, RowCustomPages = 4 };

    MVSplitPagesWindowController();
    ~MVSplitPagesWindowController() override;
    QString windowNibName() const override { return QStringLiteral("MVSplitPagesWindow"); }

    void setSelectedPages(const QList<std::shared_ptr<GXPDFPage>> &pages) { m_selectedPages = pages; }
    QList<std::shared_ptr<GXPDFPage>> selectedPages() const { return m_selectedPages; }
    // Runs the sheet; answers its code (1 once the split ran).
    int showSplitPagesWindowDocument(QObject *sender, MVDocument *document);
    void updateUIStatus();
    void clickSelectButton(QObject *sender = nullptr);
    void clickPageRangeRadio(QObject *sender = nullptr);
    bool checkParams() override;
    void splitPagesDelegateReturnCodeContextInfo(QObject *sheet, int returnCode, void *contextInfo);
    // The parts of the chosen kind, without their file names.
    QList<MVSplitPart> caleSplitePages();
    QList<MVSplitPart> splitByEveryXPages();
    QList<MVSplitPart> splitByMaxpage(long maxPages);
    QList<MVSplitPart> splitByEvenAndOdd();
    QList<MVSplitPart> splitByBookmark();
    QList<MVSplitPart> splitByCustomizePage();
    // Makes the output folder and names the parts; false when the folder
    // could not be made.
    bool setOutputFileName(QList<MVSplitPart> &parts);
    bool createNewDocuemntPages(const QString &path, const QList<std::shared_ptr<GXPDFPage>> &pages);
    // Answers whether every part was written.
    bool performSplitPages();

    // The window the sheet attaches to when the document has none (an unshown copy).
    void setHostWindow(QWidget *window) { m_hostWindow = window; }
    MVDocument *sourceDocument() const { return m_sourceDocument; }
    void setSourceDocument(MVDocument *document) { m_sourceDocument = document; }
    QButtonGroup *radioSplitType() const { return m_radioSplitType; }
    cocoa::TextField *edtMaxPages() const { return m_edtMaxPages; }
    MVCustomPageRangeViewController *customPageRangeViewController() const
    {
        return m_customPageRangeViewController.get();
    }
    MVPathChooser *pathChooser() const { return m_pathChooser.get(); }
    QString outputDir() const { return m_outputDir; }
    QLabel *labelNumOfPages() const { return m_labelNumOfPages; }

protected:
    void buildContent(QWidget *body, class QVBoxLayout *layout) override;
    void windowDidLoad() override;

private:
    QList<MVSplitPart> partsOf(const QList<QList<std::shared_ptr<GXPDFPage>>> &lists) const;

    MVDocument *m_sourceDocument = nullptr;
    QList<std::shared_ptr<GXPDFPage>> m_selectedPages;
    QButtonGroup *m_radioSplitType = nullptr;
    cocoa::TextField *m_edtMaxPages = nullptr;
    std::unique_ptr<MVCustomPageRangeViewController> m_customPageRangeViewController;
    std::unique_ptr<MVPathChooser> m_pathChooser;
    std::unique_ptr<cocoa::FilePanel> m_panel;
    QString m_outputDir;
    QPointer<QWidget> m_hostWindow;
    QLabel *m_labelNumOfPages = nullptr;
    QLabel *m_labelMaxPages = nullptr;
    QLabel *m_labelEvenOddPages = nullptr;
    QLabel *m_labelTopLevelBookmarks = nullptr;
    QLabel *m_labelPageRange = nullptr;
};
