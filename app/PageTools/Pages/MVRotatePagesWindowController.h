/*
 * Declares a sheet with two independent radio groups, whose checked ids are the only record of the
 * user's choice. A caller gives any selected pages first and then shows the sheet with a document;
 * the remaining methods read the groups and that document. The widget pointers are null until
 * buildContent has run.
 */
#pragma once
// The sheet that turns the current, all, even, odd or chosen pages by a
// quarter or a half turn, as one undoable step.

#include "MVPageSheetWindowController.h"

#include <QList>

#include <memory>

class GXPDFPage;
class MVCustomPageRangeViewController;
class MVDocument;
class QButtonGroup;
class QLabel;

class MVRotatePagesWindowController : public MVPageSheetWindowController {
    Q_OBJECT
public:
    // The values serve both as button ids and as indexes into the table in caleRotatePages, so
    // they must stay consecutive from 0.
    enum Row { RowCurrentPage = 0, RowAllPages = 1, RowEvenPages = 2, RowOddPages = 3, RowCustomPages = 4 };
    // The turn's columns: 90 clockwise, 270 (a quarter the other way), 180.
    enum Column { Column90 = 0, Column270 = 1, Column180 = 2 };

    MVRotatePagesWindowController();
    ~MVRotatePagesWindowController() override;

    // Takes effect at the next showRotatePagesWindowDocument, which reads the list to preset the
    // rows.
    void selectPages(const QList<std::shared_ptr<GXPDFPage>> &pages) { m_selectPages = pages; }
    void showRotatePagesWindowDocument(QObject *sender, MVDocument *document);
    void clickPageRangeRadio(QObject *sender = nullptr);
    bool checkParams() override;
    void rotatePagesDelegateReturnCodeContextInfo(QObject *sheet, int returnCode, void *contextInfo);
    // Clockwise degrees: 90, 180 or 270.
    int degressValue() const;
    // Works out the list anew from the checked row and the current source document at each call.
    QList<std::shared_ptr<GXPDFPage>> caleRotatePages();
    void performRotatePages();

    MVDocument *sourceDocument() const { return m_sourceDocument; }
    QButtonGroup *radioRotateDegree() const { return m_radioRotateDegree; }
    QButtonGroup *pageRangeTypeRadio() const { return m_pageRangeTypeRadio; }
    MVCustomPageRangeViewController *customPageRangeViewController() const
    {
        return m_customPageRangeViewController.get();
    }
    QLabel *labelCurrentX() const { return m_labelCurrentX; }
    QLabel *labelAllPagesX() const { return m_labelAllPagesX; }

protected:
    void buildContent(QWidget *body, class QVBoxLayout *layout) override;
    void windowDidLoad() override;

private:
    // Borrowed; the document must live as long as the sheet may use it.
    MVDocument *m_sourceDocument = nullptr;
    QList<std::shared_ptr<GXPDFPage>> m_selectPages;
    QButtonGroup *m_radioRotateDegree = nullptr;
    QButtonGroup *m_pageRangeTypeRadio = nullptr;
    std::unique_ptr<MVCustomPageRangeViewController> m_customPageRangeViewController;
    // The labels are set through their addresses while the rows are built. The first two get new
    // text for each document.
    QLabel *m_labelCurrentX = nullptr;
    QLabel *m_labelAllPagesX = nullptr;
    QLabel *m_labelEvenPages = nullptr;
    QLabel *m_labelOddPages = nullptr;
    QLabel *m_labelCustomPages = nullptr;
};
