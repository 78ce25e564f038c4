/*
 * Declares one wrapper class for the four kinds of element instead of a subclass for each. The
 * kind is a property of the engine object, so the accessors check it at run time and throw when
 * they don't fit. An element usually starts in one of the static makers or in clone(), is filled
 * through the setters of its kind, and passes its engine object on through the pointer getters.
 * The text wrapper is the one piece of state kept on this side.
 */
#pragma once
// The content of a decoration: a text, a page of another PDF file, an image
// or a filled path. The accessors of each kind live in their own group.

#include "core/GXPDFObject.h"
#include "GXPDFTaggedText.h"

#include <vellum/Decoration.h>

#include <QColor>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Forward declarations are enough for shared_ptr in signatures; GXPDFTaggedText is included in
// full instead.
class GXPDFFont;
class GXPDFStream;
class GXPDFImage;
class GXPDFPath;
class GXPDFFactory;

// Calling an accessor of another kind is a programming error and raises
// GXPDFInternalInconsistencyException. For example, image() on an element whose kind() is 3
// throws, as it wants 2.
class GXPDFTaggedElement : public GXPDFObject {
public:
    explicit GXPDFTaggedElement(nsVellum::IPDFTaggedElement *pdfObject) : GXPDFObject(pdfObject) {}

    // These getters do no kind check themselves. Code that uses one of the specific interfaces
    // should go through requireKind() first, as the accessors do.
    nsVellum::IPDFTaggedElement *pdfTaggedElement() const { return pdfObjectAs<nsVellum::IPDFTaggedElement>(); }
    nsVellum::IPDFTaggedElementText *pdfTaggedElementText() const { return pdfObjectAs<nsVellum::IPDFTaggedElementText>(); }
    nsVellum::IPDFTaggedElementFile *pdfTaggedElementFile() const { return pdfObjectAs<nsVellum::IPDFTaggedElementFile>(); }
    nsVellum::IPDFTaggedElementImage *pdfTaggedElementImage() const { return pdfObjectAs<nsVellum::IPDFTaggedElementImage>(); }
    nsVellum::IPDFTaggedElementPath *pdfTaggedElementPath() const { return pdfObjectAs<nsVellum::IPDFTaggedElementPath>(); }

    // 0 is text, 1 file, 2 image and 3 path. A wrapper without an engine object also answers 0.
    long kind() const;
    std::shared_ptr<GXPDFTaggedElement> clone() const;

    static std::shared_ptr<GXPDFTaggedElement> pdfObjectForText();
    static std::shared_ptr<GXPDFTaggedElement> pdfObjectForPDFFile();
    static std::shared_ptr<GXPDFTaggedElement> pdfObjectForImage();
    static std::shared_ptr<GXPDFTaggedElement> pdfObjectForPath();

    // Text (kind 0): GXPDFTaggedElement+Text
    long textStyle() const;
    void setTextStyle(long style);
    // Not const, because the first successful call fills the cache.
    std::shared_ptr<GXPDFTaggedText> contents();
    void setContents(const std::shared_ptr<GXPDFTaggedText> &text);
    std::shared_ptr<GXPDFFont> font() const;
    void setFont(const std::shared_ptr<GXPDFFont> &font);
    long fontStyle() const;
    void setFontStyle(long style);
    double fontSize() const;
    void setFontSize(double size);
    // nullopt means that the engine has no pattern, which is not the same as an empty list.
    std::optional<QList<long>> underlineDashPattern() const;
    void setUnderlineDashPattern(const QList<long> &pattern);
    std::optional<QList<long>> borderDashPattern() const;
    void setBorderDashPattern(const QList<long> &pattern);
    long underlineWidth() const;
    void setUnderlineWidth(long width);
    long borderWidth() const;
    void setBorderWidth(long width);
    QColor color() const;
    void setColor(const QColor &color);
    QColor borderStrokeColor() const;
    void setBorderStrokeColor(const QColor &color);
    QColor borderFillColor() const;
    void setBorderFillColor(const QColor &color);

    // File (kind 1): GXPDFTaggedElement+File
    long fileType() const;
    std::shared_ptr<GXPDFStream> fileStream() const;
    void setFileStream(const std::shared_ptr<GXPDFStream> &stream);
    QString password() const;
    void setPassword(const QString &password);
    long pageNumber() const;
    void setPageNumber(long number);
    bool loadContent(const std::shared_ptr<GXPDFFactory> &factory);

    // Image (kind 2): GXPDFTaggedElement+Image
    std::shared_ptr<GXPDFImage> image() const;
    void setImage(const std::shared_ptr<GXPDFImage> &image);

    // Path (kind 3): GXPDFTaggedElement+Path
    std::shared_ptr<GXPDFPath> path() const;
    void setPath(const std::shared_ptr<GXPDFPath> &path);
    QColor fillColor() const;
    void setFillColor(const QColor &color);

protected:
    // Throws unless kind() equals the wanted kind; method and unit serve only to describe the
    // caller in the exception.
    void requireKind(long kind, const char *method, const char *unit) const;

private:
    // Wrapper made by contents() and cleared by setContents(). Null means not read yet or no text
    // in the engine.
    std::shared_ptr<GXPDFTaggedText> m_pdfTaggedText;
};
