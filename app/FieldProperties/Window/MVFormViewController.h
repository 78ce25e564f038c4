#pragma once
// Base of the field property pages: the field shown, its document, and the
// commit that hands the field to its page's field list, which regenerates
// it and makes the window reload the page. A page writes each change into
// the field at once; the field's setters record undo themselves.

#include "DocumentView/MVViewController.h"

#include <QVariantList>

#include <memory>

class GXPDFDocument;
class GXPDFPageField;
class QLabel;
class QWidget;

class MVFormViewController : public MVViewController {
    Q_OBJECT
public:
    explicit MVFormViewController(QObject *parent = nullptr);
    ~MVFormViewController() override;

    std::shared_ptr<GXPDFPageField> pdfPageField() const { return m_pdfPageField; }
    virtual void setPdfPageField(const std::shared_ptr<GXPDFPageField> &field);
    // The field's document unless one was given.
    GXPDFDocument *pdfDocument() const;
    void setPdfDocument(GXPDFDocument *document) { m_pdfDocument = document; }

    // Commit: the field's page list regenerates and reports it.
    void change();

    // What a tab set calls for its selected page: load from the field, and
    // enable or disable the controls. Each page forwards to its own named
    // operations.
    virtual void loadActiveData() = 0;
    virtual void setActiveEnable(bool enable) = 0;

    // Black when enabled, grey (0.5, 0.5, 0.5) when not.
    static void setTextFieldEnableIsEnable(QLabel *label, bool enable);
    static void setButtonEnableIsEnable(QWidget *control, bool enable);
    // "First responder none": the focused widget of the page's window loses
    // focus, which ends its editing.
    void endEditing();

protected:
    // One operation-log record of the field module: the field's description
    // followed by `params`.
    void logInfo(const QString &message, const QVariantList &params) const;
    // An empty page of the given height.
    static QWidget *emptyPage(const QString &nibName, int height);

    std::shared_ptr<GXPDFPageField> m_pdfPageField;
    GXPDFDocument *m_pdfDocument = nullptr;
};
