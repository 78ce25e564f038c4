#pragma once
// The field list of reset-form and submit-form actions and of calculated
// fields: every named field of the document with a check box. Modal, or a
// sheet on the submit-form dialog.

#include "MVFormWindowController.h"

#include <QStringList>

#include <functional>

class GXPDFAction;
class GXPDFDocument;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QTableWidget;

class MVFieldSelectionWindowController : public MVFormWindowController {
    Q_OBJECT
public:
    // What the list is for; read when the window first loads.
    enum : int { WindowTypeReset = 0, WindowTypeSubmit = 1, WindowTypeCalculate = 2 };

    struct Row {
        QString name;
        QString tooltip;
        bool checked = false;
    };

    MVFieldSelectionWindowController();
    ~MVFieldSelectionWindowController() override;
    QString windowNibName() const override { return QStringLiteral("MVFieldSelectionWindow"); }

    int fieldSelectedFormWindowType() const { return m_windowType; }
    void setFieldSelectedFormWindowType(int type) { m_windowType = type; }

    // Without an action every row starts checked.
    int showSelectFieldWindowWithDocumentWithActionItem(GXPDFDocument *document,
                                                        const std::shared_ptr<GXPDFAction> &action);
    int showSelectFieldWindowWithDocumentWithSelectedArr(GXPDFDocument *document, const QStringList &selected);
    // A sheet on `parent`; `done` gets 1 for OK, 0 for Cancel.
    void showSelectFieldSheetWindowWithWindow(QWidget *parent, GXPDFDocument *document, const QStringList &selected,
                                              std::function<void(int)> done);
    bool isSheet() const { return m_sheet; }

    QStringList selectedFormItemsArray() const;

    void clickSelectAllBtn();
    void clickOKBtn();
    void clickCancelBtn();
    bool windowShouldClose(QWidget *sender) override;

    QList<Row> fieldItemList() const { return m_fieldItemList; }
    QGroupBox *boxFieldList() const { return m_boxFieldList; }
    QTableWidget *tbvFieldList() const { return m_tbvFieldList; }
    QCheckBox *btnSelectAll() const { return m_btnSelectAll; }
    QPushButton *btnOK() const { return m_btnOK; }
    QPushButton *btnCancel() const { return m_btnCancel; }

protected:
    QWidget *windowFromNib(const QString &nibName) override;

private:
    void fill(GXPDFDocument *document, const std::function<bool(const QString &)> &checked, bool selectAll);
    void reloadTable();
    void rowEdited(int row);
    void finish(int code);

    int m_windowType = WindowTypeReset;
    QList<Row> m_fieldItemList;
    QGroupBox *m_boxFieldList = nullptr;
    QTableWidget *m_tbvFieldList = nullptr;
    QCheckBox *m_btnSelectAll = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
    bool m_reloading = false;
    bool m_sheet = false;
};
