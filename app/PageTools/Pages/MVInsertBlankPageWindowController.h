/*
 * Declares a sheet that is run by one call: showInsertPagesWindowDocument takes the target
 * document, shows the sheet and inserts the page if it is confirmed. An initial page number has to
 * be set before that call, because it is read while the controls are being filled. The position
 * methods work from the state of the controls, so they have meaning only once the content is
 * built.
 */
#pragma once
// The sheet that inserts one empty A4 page before the first page, after the
// last page or before or after a page number.

#include "MVPageSheetWindowController.h"

class MVDocument;
class QButtonGroup;
class QComboBox;
class QLabel;

namespace cocoa {
class TextField;
}

class MVInsertBlankPageWindowController : public MVPageSheetWindowController {
    Q_OBJECT
public:
    // These values are the button ids in the radio group, compared with checkedId() and passed to
    // button().
    enum TargetTag { TargetFirstPage = 0, TargetLastPage = 1, TargetPageNumber = 2 };

    MVInsertBlankPageWindowController();
    ~MVInsertBlankPageWindowController() override;

    void setInitialPageNumber(qint64 number) { m_initialPageNumber = number; }
    qint64 initialPageNumber() const { return m_initialPageNumber; }
    void showInsertPagesWindowDocument(QObject *sender, MVDocument *document);
    void selectPageLocation(QObject *sender = nullptr);
    bool checkParams() override;
    void insertPagesDelegateReturnCodeContextInfo(QObject *sheet, int returnCode, void *contextInfo);
    long insertPagesPosition();
    long insertToCustomPageNumber();
    void performInsertPages();

    MVDocument *sourceDocument() const { return m_sourceDocument; }
    QButtonGroup *pageTargetTypeRadio() const { return m_pageTargetTypeRadio; }
    cocoa::TextField *insertPageNumber() const { return m_insertPageNumber; }
    // Returns the same field as insertPageNumber().
    cocoa::TextField *pageTargetNum() const { return m_insertPageNumber; }
    QLabel *totalPageNumber() const { return m_totalPageNumber; }
    QComboBox *insertPageLocationCombox() const { return m_insertPageLocationCombox; }

protected:
    void buildContent(QWidget *body, class QVBoxLayout *layout) override;
    void windowDidLoad() override;

private:
    // Not owned: the sheet keeps a plain pointer, so the document must outlive its use here.
    MVDocument *m_sourceDocument = nullptr;
    qint64 m_initialPageNumber = 0;
    QButtonGroup *m_pageTargetTypeRadio = nullptr;
    cocoa::TextField *m_insertPageNumber = nullptr;
    QLabel *m_totalPageNumber = nullptr;
    QComboBox *m_insertPageLocationCombox = nullptr;
    QLabel *m_labelFirstPage = nullptr;
    QLabel *m_labelLastPage = nullptr;
    QLabel *m_labelCustomPage = nullptr;
    QLabel *m_labelSlash = nullptr;
};
