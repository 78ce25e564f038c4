#pragma once
// A text of a decoration element: a literal, a number the engine fills in
// per page, or a container of further texts.

#include "core/GXPDFObject.h"

#include <vellum/Decoration.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class GXPDFTaggedText : public GXPDFObject {
public:
    explicit GXPDFTaggedText(nsVellum::IPDFTaggedText *pdfObject) : GXPDFObject(pdfObject) {}

    nsVellum::IPDFTaggedText *pdfTaggedText() const { return pdfObjectAs<nsVellum::IPDFTaggedText>(); }
    nsVellum::IPDFTaggedTextString *pdfTaggedTextString() const { return pdfObjectAs<nsVellum::IPDFTaggedTextString>(); }
    nsVellum::IPDFTaggedTextNumber *pdfTaggedTextNumber() const { return pdfObjectAs<nsVellum::IPDFTaggedTextNumber>(); }
    nsVellum::IPDFTaggedTextContainer *pdfTaggedTextContainer() const
    {
        return pdfObjectAs<nsVellum::IPDFTaggedTextContainer>();
    }

    long kind() const;
    std::shared_ptr<GXPDFTaggedText> clone() const;

    // string text (kind 1)
    QString string() const;
    void setString(const QString &text);
    // number text (kind 0)
    long numberType() const;
    long width() const;
    void setWidth(long width);
    long number() const;
    void setNumber(long number);
    // containers
    std::optional<QList<std::shared_ptr<GXPDFTaggedText>>> texts();
    void setTexts(const QList<std::shared_ptr<GXPDFTaggedText>> &texts);

private:
    void requireKind(long kind, const char *method) const;
    std::optional<QList<std::shared_ptr<GXPDFTaggedText>>> m_pdfTexts;
};
