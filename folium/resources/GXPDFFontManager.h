#pragma once
// The document's fonts by name, and the system's font services.

#include "core/GXPDFDocObject.h"
#include "font/GXPDFFont.h"

#include <vellum/Font.h>

#include <QFont>
#include <QHash>
#include <QStringList>

#include <memory>

class GXPDFFontManager : public GXPDFDocObject {
public:
    // Registers the standard font names; each font is added to the document
    // when it is first asked for.
    GXPDFFontManager(nsVellum::IPDFFontResources *pdfObject, GXPDFDocument *document);

    using GXPDFDocObject::pdfObject;
    // The font manager of the document's resource manager.
    static std::shared_ptr<GXPDFFontManager> pdfObject(GXPDFDocument *document);

    std::shared_ptr<GXPDFFont> fontWithNSFont(const QString &name);
    QString fontWithPDFFont(const std::shared_ptr<GXPDFFont> &font) const;
    QString findFontName(const QString &name) const;
    static bool compareFontNameWith(const QString &a, const QString &b);
    static QString processFontName(const QString &name);
    bool isStandardFont(const QString &name) const { return m_standardFontList.contains(name); }
    bool isTextFont(const QString &name) const { return m_textFontList.contains(name); }
    QStringList standardFontNamesOfDocument() const { return m_standardFontList.keys(); }
    QStringList textFontNames() const { return m_textFontList.keys(); }
    QString faceNameFormPDFFont(const std::shared_ptr<GXPDFFont> &font) const;
    std::shared_ptr<GXPDFFont> addStandardFontEncoding(qint64 index, qint64 encoding);
    std::shared_ptr<GXPDFFont> addLocalFontVertical(const QFont &font, bool vertical);
    std::shared_ptr<GXPDFFont> addFontCharsetVertical(const std::shared_ptr<GXPDFExternalFont> &font, qint64 charset,
                                                      bool vertical);
    qint64 count() const;
    std::shared_ptr<GXPDFFont> fontAtIndex(qint64 index) const;
    bool removAtIndex(qint64 index);

    // Process-wide services.
    static QStringList standardFontNames();
    static QStringList availableFontNames();
    // Whether an installed family has the name. The family list is read once
    // and again after the application's fonts change; any thread.
    static bool hasSystemFamily(const QString &name, Qt::CaseSensitivity cs = Qt::CaseInsensitive);
    static QStringList faceNamesAtFamily(const QString &family);
    static qint64 fontTrait(const QString &name);
    static QFont defaultFont();
    static QFont defaultFontForLanguage(const QString &language);
    // textFontNames() of the document's font manager.
    static QStringList textFontNames(GXPDFDocument *document);
    // The font the text system draws the start of the string with when it is
    // set in the named font (defaultFont() when the name gives none) at 12
    // points: that font, or the one standing in for it.
    static QFont matchFontString(const QString &name, const QString &string);

private:
    nsVellum::IPDFFontResources *resources() const { return pdfObjectAs<nsVellum::IPDFFontResources>(); }
    std::shared_ptr<GXPDFFont> wrap(nsVellum::IPDFFont *font) const;
    // The standard font of that name, added on first use; null when the name
    // is not a standard one or the engine refuses.
    std::shared_ptr<GXPDFFont> standardFont(const QString &name);

    QHash<QString, std::shared_ptr<GXPDFFont>> m_standardFontList;
    QHash<QString, std::shared_ptr<GXPDFFont>> m_loadedFontList;
    QHash<QString, std::shared_ptr<GXPDFFont>> m_textFontList;
    // fontWithPDFFont's answers, by font: reading a font's name loads it in
    // the engine, and every text-box appearance asks.
    mutable QHash<const GXPDFFont *, std::pair<std::weak_ptr<GXPDFFont>, QString>> m_faceNames;
};
