#pragma once
// The document information dictionary and the PDF version; every value is
// asked from the engine on each call.

#include "core/GXPDFDocObject.h"

#include <vellum/DocInformation.h>

#include <QString>

#include <cstdint>
#include <memory>

class GXPDFDocInformation : public GXPDFDocObject {
public:
    explicit GXPDFDocInformation(nsVellum::IPDFDocInformation *pdfObject);
    GXPDFDocInformation(nsVellum::IPDFDocInformation *pdfObject, GXPDFDocument *document);
    ~GXPDFDocInformation() override;

    using GXPDFObject::pdfObject;
    nsVellum::IPDFDocInformation *pdfInformationObject() const { return pdfObjectAs<nsVellum::IPDFDocInformation>(); }
    // The document's docInformation.
    static std::shared_ptr<GXPDFDocInformation> pdfObject(GXPDFDocument *document);

    // The PDF version times ten (17 for 1.7).
    int32_t version() const;
    // A tagged document (catalog /MarkInfo /Marked true).
    bool isTagged() const;
    // The file as opened was linearised (fast web view).
    bool isLinearized() const;

    // Null when the entry is absent. Setting null removes the entry. Author,
    // title, subject and keywords record undo.
    QString author() const;
    void setAuthor(const QString &text);
    QString title() const;
    void setTitle(const QString &text);
    QString subject() const;
    void setSubject(const QString &text);
    QString keywords() const;
    void setKeywords(const QString &text);
    QString creator() const;
    void setCreator(const QString &text);
    QString producer() const;
    void setProducer(const QString &text);
    // PDF date strings.
    QString creationDate() const;
    void setCreationDate(const QString &date);
    QString modifyDate() const;
    void setModifyDate(const QString &date);

private:
    using WideGetter = nsVellum::IPDFWideString *(nsVellum::IPDFDocInformation::*)();
    using WideSetter = bool (nsVellum::IPDFDocInformation::*)(nsVellum::IPDFWideString *);
    using ByteGetter = nsVellum::IPDFByteString *(nsVellum::IPDFDocInformation::*)();
    using ByteSetter = bool (nsVellum::IPDFDocInformation::*)(nsVellum::IPDFByteString *);

    QString wide(WideGetter getter) const;
    QString bytes(ByteGetter getter) const;
    void setWide(WideGetter getter, WideSetter setter, void (GXPDFDocInformation::*undo)(const QString &),
                 const QString &text);
    void setBytes(ByteGetter getter, ByteSetter setter, const QString &text);
};
