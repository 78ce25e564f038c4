#pragma once
// The default-style string of free-text annotations: one reusable parser per
// document. Callers load a string, then read one field, or change fields and
// take the string back with data().

#include "core/GXPDFDocObject.h"

#include <vellum/Resources.h>

#include <QColor>
#include <QString>

#include <memory>

class GXPDFAPDefaultStyleUtility : public GXPDFDocObject {
public:
    explicit GXPDFAPDefaultStyleUtility(nsVellum::IPDFAPDefaultStyleUtility *pdfObject) : GXPDFDocObject(pdfObject) {}

    using GXPDFDocObject::pdfObject;
    // The utility of the document's resource manager.
    static std::shared_ptr<GXPDFAPDefaultStyleUtility> pdfObject(GXPDFDocument *document);

    // False for a malformed string; the fields then stay as they were.
    bool load(const QString &style);
    // Null on failure.
    QString data() const;
    QString fontName() const;
    void setFontName(const QString &name);
    double fontSize() const;
    void setFontSize(double size);
    // Invalid on failure.
    QColor fontColor() const;
    void setFontColor(const QColor &color);
    quint32 align() const;
    void setAlign(quint32 align);
    bool isBold() const;
    void setBold(bool bold);
    bool isItalic() const;
    void setItalic(bool italic);

private:
    nsVellum::IPDFAPDefaultStyleUtility *utility() const
    {
        return pdfObjectAs<nsVellum::IPDFAPDefaultStyleUtility>();
    }
};
