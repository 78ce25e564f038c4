/*
 * Maps names to engine fonts and engine fonts back to system faces. fontWithNSFont() tries the
 * standard names, then the fonts this manager has loaded, then asks the engine for a local font.
 * fontWithPDFFont() goes the other way, falling back from an installed face to the font's own name
 * and then to the default family. Installed families and matched faces sit in one process-wide
 * cache behind a mutex, reset when Qt reports a font change, while loaded fonts and answered face
 * names belong to each manager.
 */
#include "GXPDFFontManager.h"

#include <vellum/Ref.h>

#include "GXPDFDocResources.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QMutex>
#include <QHash>
#include <QSet>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLocale>
#include <QRawFont>
#include <QTextLayout>

using nsVellum::Ref;

namespace {
// Engine index and name of the 14 standard fonts: each name means that
// font, unembedded, with its standard metrics.
const struct {
    int index;
    const char *name;
} kStandard[] = {{0, "Courier"},        {1, "Courier-Bold"},        {2, "Courier-Oblique"},
                 {3, "Courier-BoldOblique"}, {4, "Helvetica"},       {5, "Helvetica-Bold"},
                 {6, "Helvetica-Oblique"}, {7, "Helvetica-BoldOblique"}, {8, "Times-Roman"}, {9, "Times-Bold"},
                 {10, "Times-Italic"},     {11, "Times-BoldItalic"},  {12, "Symbol"},
                 {13, "ZapfDingbats"}};
constexpr int kStandardEncoding = 2;

bool systemHasFont(const QString &name) { return GXPDFFontManager::hasSystemFamily(name); }

// The installed families, exactly and folded to lower case.
struct FamilyCache {
    // Guards the fields below. QMutex is not recursive, so code holding it must not call
    // hasSystemFamily(), which locks it too.
    QMutex lock;
    // While false, the next hasSystemFamily() reads the families again and faces is neither read
    // nor filled.
    bool valid = false;
    // Set when the change signal is connected, so that it is connected once.
    bool watching = false;
    QSet<QString> exact, folded;
    QHash<QString, QString> faces; // a name and style: the face the system gives
};

FamilyCache &familyCache()
{
    static FamilyCache cache;
    return cache;
}
} // namespace

bool GXPDFFontManager::hasSystemFamily(const QString &name, Qt::CaseSensitivity cs)
{
    if (name.isEmpty())
        return false;
    FamilyCache &cache = familyCache();
    QMutexLocker locker(&cache.lock);
    // Tested on each call until it succeeds, because the first lookup may come before a
    // QGuiApplication exists.
    if (!cache.watching && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        cache.watching = true;
        // The direct connection resets the cache before the signal's emission returns, whichever
        // thread emits it. The lambda captures nothing and fetches the static cache itself.
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] {
            FamilyCache &c = familyCache();
            QMutexLocker l(&c.lock);
            c.valid = false;
            c.faces.clear();
        }, Qt::DirectConnection);
    }
    if (!cache.valid) {
        const QStringList families = QFontDatabase::families();
        cache.exact = QSet<QString>(families.begin(), families.end());
        cache.folded.clear();
        for (const QString &f : families)
            cache.folded.insert(f.toCaseFolded());
        // Without an application to tell of changes, the list is read each time.
        cache.valid = cache.watching;
    }
    // With "Arial" installed, "arial" is found only by the case-insensitive lookup.
    return cs == Qt::CaseSensitive ? cache.exact.contains(name) : cache.folded.contains(name.toCaseFolded());
}

GXPDFFontManager::GXPDFFontManager(nsVellum::IPDFFontResources *pdfObject, GXPDFDocument *document)
    : GXPDFDocObject(pdfObject, document)
{
    // Names only: a font dictionary is made on first use, so that a document
    // is not saved with standard fonts nothing shows.
    for (const auto &s : kStandard)
        m_standardFontList.insert(QString::fromLatin1(s.name), nullptr);
}

std::shared_ptr<GXPDFFont> GXPDFFontManager::standardFont(const QString &name)
{
    auto it = m_standardFontList.find(name);
    if (it == m_standardFontList.end())
        return nullptr;
    // A null entry means not made yet. If the engine refuses, the entry stays null and the next
    // request tries again.
    if (!it.value()) {
        for (const auto &s : kStandard) {
            if (name == QLatin1String(s.name))
                it.value() = addStandardFontEncoding(s.index, kStandardEncoding);
        }
    }
    return it.value();
}

std::shared_ptr<GXPDFFont> GXPDFFontManager::wrap(nsVellum::IPDFFont *font) const
{
    // Takes over the caller's reference, so pass only a pointer that the engine call has handed
    // over, not a borrowed one.
    auto held = Ref<nsVellum::IPDFFont>::adopt(font);
    return held ? std::make_shared<GXPDFFont>(held.get()) : nullptr;
}

QString GXPDFFontManager::processFontName(const QString &name)
{
    // Cuts at the first comma, then drops every hyphen: "Courier-Bold,Italic" becomes
    // "CourierBold". Letter case is kept.
    QString n = name;
    const qsizetype comma = n.indexOf(QLatin1Char(','));
    if (comma >= 0)
        n = n.left(comma);
    return n.remove(QLatin1Char('-'));
}

bool GXPDFFontManager::compareFontNameWith(const QString &a, const QString &b)
{
    // "Times-Roman" and "TimesRoman,Bold" match, both reduced to "TimesRoman"; a style after the
    // comma does not count.
    return processFontName(a) == processFontName(b);
}

QString GXPDFFontManager::findFontName(const QString &name) const
{
    // Loaded fonts come first, so a font already in use wins over a standard or text name that
    // reduces to the same form. The answer is the list's own spelling, usable as a key.
    for (const auto *list : {&m_loadedFontList, &m_standardFontList, &m_textFontList}) {
        for (auto it = list->cbegin(); it != list->cend(); ++it) {
            if (compareFontNameWith(name, it.key()))
                return it.key();
        }
    }
    return QString();
}

std::shared_ptr<GXPDFFont> GXPDFFontManager::fontWithNSFont(const QString &name)
{
    // The exact standard spelling is settled before the looser match, so a loaded font with a
    // similar name cannot take its place.
    if (m_standardFontList.contains(name))
        return standardFont(name);
    QString key = findFontName(name);
    if (key.isNull())
        key = name;
    if (auto loaded = m_loadedFontList.value(key))
        return loaded;
    // Whatever font the system gives for the name goes to the engine; a
    // refusal caches nothing, so the next call asks again.
    QFont system(key);
    // The QFont carries a name alone, so regular weight and upright style are requested; a bold or
    // italic face has to be spelled out in the name.
    auto font = addLocalFontVertical(system, false);
    if (font)
        m_loadedFontList.insert(key, font);
    return font;
}

QString GXPDFFontManager::faceNameFormPDFFont(const std::shared_ptr<GXPDFFont> &font) const
{
    if (!font)
        return QString();
    const QString name = font->fontName();
    // The empty answer tells fontWithPDFFont() to use its own fallbacks; without this test Qt
    // would answer with a substitute family.
    if (name.isEmpty() || !systemHasFont(name))
        return QString();
    // Both flags enter the cache key: a bold upright Arial is kept under "Arial|b-", a bold italic
    // one under "Arial|bi".
    const bool bold = font->isBold(), italic = font->isItalic();
    // The system's match for a name and style, asked once while its fonts
    // stay as they are.
    const QString key = name + QLatin1Char('|') + QLatin1Char(bold ? 'b' : '-') + QLatin1Char(italic ? 'i' : '-');
    {
        FamilyCache &cache = familyCache();
        QMutexLocker locker(&cache.lock);
        if (cache.valid)
            if (auto it = cache.faces.constFind(key); it != cache.faces.cend())
                return *it;
    }
    // The cache is unlocked while Qt matches the font. The size of 12 serves the match only and
    // does not enter the answer.
    QFont system(name, 12);
    system.setBold(bold);
    system.setItalic(italic);
    const QFontInfo info(system);
    QString face = info.family();
    // A plain font answers its family alone, such as "Arial"; a bold one adds the style Qt
    // reports, giving "Arial Bold".
    if (bold || italic) {
        const QString style = info.styleName();
        if (!style.isEmpty())
            face += QLatin1Char(' ') + style;
    }
    // Locked and tested again, since a font change may have reset the cache during the match; the
    // face is then returned but not kept.
    FamilyCache &cache = familyCache();
    QMutexLocker locker(&cache.lock);
    if (cache.valid)
        cache.faces.insert(key, face);
    return face;
}

QString GXPDFFontManager::fontWithPDFFont(const std::shared_ptr<GXPDFFont> &font) const
{
    if (font) {
        // The map is keyed by address, and a new font can reuse the address of a destroyed one.
        // The weak pointer must still lead to this very font for the entry to count.
        const auto known = m_faceNames.constFind(font.get());
        if (known != m_faceNames.cend() && known->first.lock() == font)
            return known->second;
    }
    QString answer = faceNameFormPDFFont(font);
    // The font's own name comes next even though it is not installed; the default family serves
    // only a null or nameless font.
    if (answer.isEmpty()) {
        const QString name = font ? font->fontName() : QString();
        answer = !name.isEmpty() ? name : defaultFont().family();
    }
    if (font)
        m_faceNames.insert(font.get(), {font, answer});
    return answer;
}

std::shared_ptr<GXPDFFont> GXPDFFontManager::addStandardFontEncoding(qint64 index, qint64 encoding)
{
    return resources() ? wrap(resources()->AddStandardFont(int32_t(index), int32_t(encoding))) : nullptr;
}

std::shared_ptr<GXPDFFont> GXPDFFontManager::addLocalFontVertical(const QFont &font, bool vertical)
{
    if (!resources())
        return nullptr;
    // The requested name and style go to the engine's fontconfig lookup,
    // which knows PostScript and full names; Qt would read them as unknown
    // families and answer its default face.
    const QByteArray name = font.family().toUtf8();
    // The weight is passed on Qt's scale, where 400 is normal and 700 bold. The pointer is into
    // name, which must outlive the call.
    return wrap(resources()->AddLocalFont(name.constData(), int32_t(font.weight()), font.italic() ? 1 : 0,
                                          vertical ? 1 : 0));
}

std::shared_ptr<GXPDFFont> GXPDFFontManager::addFontCharsetVertical(const std::shared_ptr<GXPDFExternalFont> &font,
                                                                    qint64 charset, bool vertical)
{
    if (!resources() || !font)
        return nullptr;
    return wrap(resources()->AddFont(font->pdfObjectAs<nsVellum::IFTFont>(), int32_t(charset), vertical ? 1 : 0));
}

qint64 GXPDFFontManager::count() const { return resources() ? resources()->GetCount() : 0; }

std::shared_ptr<GXPDFFont> GXPDFFontManager::fontAtIndex(qint64 index) const
{
    return resources() ? wrap(resources()->GetFont(int32_t(index))) : nullptr;
}

bool GXPDFFontManager::removAtIndex(qint64 index) { return resources() && resources()->RemoveAt(int32_t(index)); }

QStringList GXPDFFontManager::standardFontNames()
{
    // The table runs from 0 to 13 without gaps, so a name's place in this list is also its engine
    // index.
    QStringList names;
    for (const auto &s : kStandard)
        names << QString::fromLatin1(s.name);
    return names;
}

QStringList GXPDFFontManager::availableFontNames() { return QFontDatabase::families(); }

QStringList GXPDFFontManager::faceNamesAtFamily(const QString &family)
{
    QStringList faces;
    // A family "Arial" with styles "Regular" and "Bold" gives "Arial Regular" and "Arial Bold"; an
    // unknown family gives an empty list.
    for (const QString &style : QFontDatabase::styles(family))
        faces << family + QLatin1Char(' ') + style;
    return faces;
}

qint64 GXPDFFontManager::fontTrait(const QString &name)
{
    // The face itself, found by its PostScript, full or family name: Qt
    // knows families only, and answers the style it was asked for.
    const QByteArray utf8 = name.toUtf8();
    auto program = Ref<nsVellum::IFTFont>::adopt(name.isEmpty() ? nullptr : CreateFTFontFromSystemName(utf8.constData()));
    if (!program)
        return 0;
    // Italic counts 1 and bold 2, so a bold italic face gives 3. A plain face gives 0, the same
    // answer as a name that was not found.
    const bool bold = program->IsBold();
    const bool italic = program->IsItalic();
    // Font programs here are horizontal: no vertical trait (4).
    return bold && italic ? 3 : bold ? 2 : italic ? 1 : 0;
}

QFont GXPDFFontManager::defaultFontForLanguage(const QString &language)
{
    const QString wanted = language == QLatin1String("ja")       ? QStringLiteral("MS Mincho")
                           : language.contains(QLatin1String("zh-")) ? QStringLiteral("SimSun")
                                                                     : QStringLiteral("Calibri");
    // The replacement takes the point size of the system's general font. If neither the wanted
    // family nor Helvetica is installed, that system font itself is the answer.
    const int size = QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSize();
    if (systemHasFont(wanted))
        return QFont(wanted, size);
    if (systemHasFont(QStringLiteral("Helvetica")))
        return QFont(QStringLiteral("Helvetica"), size);
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

QFont GXPDFFontManager::defaultFont()
{
    const QStringList languages = QLocale().uiLanguages();
    // With no language listed, the null string matches neither test and leads to the Calibri
    // choice.
    return defaultFontForLanguage(languages.isEmpty() ? QString() : languages.first());
}

std::shared_ptr<GXPDFFontManager> GXPDFFontManager::pdfObject(GXPDFDocument *document)
{
    auto resources = GXPDFDocResources::resourceManagerOf(document);
    return resources ? resources->fontManager() : nullptr;
}

QStringList GXPDFFontManager::textFontNames(GXPDFDocument *document)
{
    auto manager = pdfObject(document);
    return manager ? manager->textFontNames() : QStringList();
}

QFont GXPDFFontManager::matchFontString(const QString &name, const QString &string)
{
    // An uninstalled name starts from the default font, so the result can differ from the request
    // even before glyphs are considered.
    QFont font = systemHasFont(name) ? QFont(name, 12) : defaultFont();
    if (string.isEmpty())
        return font;
    // Lay the text out as a text view would: Qt's font merging puts a font
    // that has the glyphs in place of one that lacks them.
    QTextLayout layout(string, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    // Only the run of the first character is examined: in text that starts with Latin letters and
    // goes on in Chinese, the Latin run decides.
    const QList<QGlyphRun> runs = layout.glyphRuns(0, 1);
    if (runs.isEmpty())
        return font;
    const QRawFont raw = runs.first().rawFont();
    // The same family in another letter case is no substitution, so the font is returned
    // unchanged.
    if (!raw.isValid() || raw.familyName().compare(font.family(), Qt::CaseInsensitive) == 0)
        return font;
    // Keeps the point size and takes family and style name from the face Qt really used for the
    // glyphs.
    QFont substitute(raw.familyName(), font.pointSize());
    substitute.setStyleName(raw.styleName());
    return substitute;
}
