/*
 * Declares a modal controller that keeps its own copy of an action's settings while the user edits
 * them. One show call loads the fields and the action's state, and the two selected getters are
 * read after it returns. The widget accessors give null until the window has been built.
 */
#pragma once
// The show/hide dialog of a field action: whether the action shows or hides,
// and the named fields of the document it acts on, one check box each.

#include "MVFormWindowController.h"

#include <QStringList>

class GXPDFAction;
class GXPDFDocument;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTableWidget;

class MVFieldShowWindowController : public MVFormWindowController {
    Q_OBJECT
public:
    // The radio cells' tags.
    enum : int { TagShow = 0, TagHide = 1 };

    // One table line: name is what gets returned for a checked row, tooltip holds the field's
    // description and may be empty.
    struct Row {
        QString name;
        QString tooltip;
        bool checked = false;
    };

    MVFieldShowWindowController();
    ~MVFieldShowWindowController() override;
    QString windowNibName() const override { return QStringLiteral("MVFieldShowWinodw"); }

    int showFieldShowWindowWithDocumentWithActionItem(GXPDFDocument *document,
                                                      const std::shared_ptr<GXPDFAction> &action);
    int selectedShowOrHide() const;
    QStringList selectedActionFormitems() const;

    void clickSelectedAllBtn();
    void clickOKBtn();
    void clickCancelBtn();

    GXPDFDocument *pdfDocument() const { return m_pdfDocument; }
    QList<Row> fieldListArr() const { return m_fieldListArr; }
    QGroupBox *boxSelectField() const { return m_boxSelectField; }
    QTableWidget *tblFieldList() const { return m_tblFieldList; }
    QRadioButton *radioCell(int tag) const;
    QCheckBox *btnSelectedAll() const { return m_btnSelectedAll; }
    QPushButton *btnOK() const { return m_btnOK; }
    QPushButton *btnCancel() const { return m_btnCancel; }

protected:
    QWidget *windowFromNib(const QString &nibName) override;

private:
    void reloadTable();
    void rowEdited(int row);

    // Borrowed from the last show call and not owned, so the document must outlive its use here.
    GXPDFDocument *m_pdfDocument = nullptr;
    QList<Row> m_fieldListArr;
    QGroupBox *m_boxSelectField = nullptr;
    QTableWidget *m_tblFieldList = nullptr;
    QButtonGroup *m_mtrShowOrHide = nullptr;
    QCheckBox *m_btnSelectedAll = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
    // True while reloadTable() writes items, so their change signals are not taken for user edits.
    bool m_reloading = false;
};
