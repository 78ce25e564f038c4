#pragma once
// A PDF action: what a link, a bookmark or a form field trigger does. Every
// property is read from and written to the engine action on each use. The
// accessors of each kind live in a unit of their own (GXPDFAction+Goto.cpp
// ...) and raise GXPDFInternalInconsistencyException on an action of
// another kind, changing nothing.

#include "core/GXPDFObject.h"

#include <vellum/Action.h>
#include <vellum/Ref.h>

#include <QPointF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class GXPDFDestination;
class GXPDFDocument;
class GXPDFFileSpecification;

// Posted by trigger: the object is the action itself, no user information.
extern const QString GXPDFActionTriggerNotification;

class GXPDFAction : public GXPDFObject {
public:
    // Adds a reference to the engine action.
    explicit GXPDFAction(nsVellum::IPDFAction *pdfObject);

    using GXPDFObject::pdfObject;
    // A new action of the kind for the document; null when the engine refuses.
    static std::shared_ptr<GXPDFAction> pdfObjectKind(GXPDFDocument *document, long kind);

    nsVellum::IPDFAction *pdfAction() const { return pdfObjectAs<nsVellum::IPDFAction>(); }
    uint32_t kind() const;
    bool isGotoAction() const { return kind() == 0; }
    bool isLaunchAction() const { return kind() == 1; }
    bool isURLAction() const { return kind() == 2; }
    bool isHideAction() const { return kind() == 3; }
    bool isSubmitFormAction() const { return kind() == 5; }
    bool isResetFormAction() const { return kind() == 6; }
    bool isImportDataAction() const { return kind() == 7; }
    bool isJavaScriptAction() const { return kind() == 8; }

    // Posts GXPDFActionTriggerNotification synchronously on this thread.
    void trigger();

    // Goto
    nsVellum::IPDFActionGoTo *pdfActionGoTo() const;
    std::shared_ptr<GXPDFDestination> dest() const;
    void setDest(const std::shared_ptr<GXPDFDestination> &dest);
    int64_t pageNum() const;
    void setPageNum(int64_t pageNum);
    QPointF position() const;
    void setPosition(const QPointF &position);

    // Launch
    nsVellum::IPDFActionLaunch *pdfActionLaunch() const;
    bool openWithNewWindow() const;
    void setOpenWithNewWindow(bool newWindow);
    // Every ":" of the stored name answered as "/".
    QString fileName() const;
    void setFileName(const QString &fileName);
    std::shared_ptr<GXPDFFileSpecification> fileSpec() const;
    void setFileSpec(const std::shared_ptr<GXPDFFileSpecification> &fileSpec);
    std::shared_ptr<GXPDFFileSpecification> newFileSpec();

    // URI
    nsVellum::IPDFActionURI *pdfActionURI() const;
    QString uri() const;
    void setUri(const QString &uri);
    bool map() const;
    void setMap(bool isMap);

    // Hide
    nsVellum::IPDFActionHide *pdfActionHide() const;
    bool isHide() const;
    void setIsHide(bool hide);
    std::optional<QStringList> fields() const;
    void setFields(const QStringList &fields);

    // Named
    nsVellum::IPDFActionNamed *pdfActionNamed() const;
    QString name() const;
    void setName(const QString &name);

    // SubmitForm
    nsVellum::IPDFActionSubmitForm *pdfActionSubmitForm() const;
    QString submitFile() const;
    void setSubmitFile(const QString &url);
    uint32_t submitFlag() const;
    void setSubmitFlag(uint32_t flags);
    std::optional<QStringList> submitFields() const;
    void setSubmitFields(const QStringList &fields);
    // No list at all: the action submits every field.
    void setSubmitFields(std::nullopt_t);
    bool submitIncludeFlag() const;
    bool submitIncludeEmptyFields() const;
    // 3 PDF, 2 XFDF, 1 HTML, 0 FDF.
    int submitFileType() const;
    bool submitIncrementalChageFlag() const;
    bool submitCommentsFlag() const;
    bool submitConvertDataFlag() const;
    bool submitFieldDataFlag() const;

    // ResetForm
    nsVellum::IPDFActionResetForm *pdfActionResetForm() const;
    bool isInclude() const;
    void setIsInclude(bool include);
    std::optional<QStringList> resetFields() const;
    void setResetFields(const QStringList &fields);

    // ImportData
    nsVellum::IPDFActionImportData *pdfActionImportData() const;
    std::shared_ptr<GXPDFFileSpecification> importFile() const;
    void setImportFile(const std::shared_ptr<GXPDFFileSpecification> &fileSpec);

    // JavaScript
    nsVellum::IPDFActionJavaScript *pdfActionJavaScript() const;
    QString javaScript() const;
    void setJavaScript(const QString &script);

protected:
    // Raises the internal-consistency failure unless kind() is `expected`.
    void checkKind(uint32_t expected, const char *method, const char *unit, int line) const;
    // Field names through the engine's name collections.
    static std::optional<QStringList> namesFrom(nsVellum::IPDFWideStringCollection *names);
    static nsVellum::Ref<nsVellum::IPDFWideStringCollection> namesTo(const QStringList &fields);
};
