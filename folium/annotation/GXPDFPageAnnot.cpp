/*
 * Wraps one annotation of a page so that the application can read and edit its identity, text,
 * dates and flags. Readers go down a chain from the engine's page element to its annotation
 * object, then to the markup description or the appearance block, and fall back to an empty or
 * neutral value where a link of that chain is absent. Writers hand the new value, the current one
 * and a write step to setValue or setValueUndo, which registers the undo before running the write.
 * The annotation, the popup and the default-style utility are looked up on first use and cached. A
 * property scope adds one held reading that kind, contents and the flags answer from, until a
 * setter drops it or the outermost scope ends.
 */
#include "GXPDFPageAnnot.h"

#include "resources/GXPDFAPDefaultStyleUtility.h"
#include "form/GXPDFAcroForm.h"
#include "GXPDFAnnotSupport.h"
#include "common/GXPDFCommon.h"
#include "document/GXPDFDocument.h"
#include "resources/GXPDFFontManager.h"
#include "GXPDFFreeTextDesc.h"
#include "GXPDFMarkupDesc.h"
#include "page/GXPDFPage.h"
#include "GXPDFPageAnnots.h"

#include <vellum/Ref.h>

#include <QFontDatabase>
#include <QTimeZone>

#include <cmath>

using nsVellum::Ref;


GXPDFPageAnnot::GXPDFPageAnnot(nsVellum::IPDFPageAnnot *pdfObject) : GXPDFIdentity(pdfObject) {}

GXPDFPageAnnot::GXPDFPageAnnot(nsVellum::IPDFPageAnnot *pdfObject, std::shared_ptr<GXPDFPage> page)
    : GXPDFIdentity(pdfObject, std::move(page))
{
}

GXPDFPageAnnot::~GXPDFPageAnnot() = default;

// A null page, or a page that gives no annotation list, yields null instead of a new annotation.
std::shared_ptr<GXPDFPageAnnot> GXPDFPageAnnot::pdfObjectKind(const std::shared_ptr<GXPDFPage> &page, quint32 kind)
{
    auto list = page ? page->pdfPageAnnots() : nullptr;
    return list ? list->newAnnot(kind) : nullptr;
}

std::shared_ptr<GXPDFPageAnnot> GXPDFPageAnnot::wrap(nsVellum::IPDFPageAnnot *pdfObject,
                                                     std::shared_ptr<GXPDFPage> page)
{
    return pdfObject ? wrapKind(pdfObject, pdfObject->GetKind(), std::move(page)) : nullptr;
}

std::shared_ptr<GXPDFPageAnnot> GXPDFPageAnnot::wrapKind(nsVellum::IPDFPageAnnot *pdfObject, quint32 kind,
                                                         std::shared_ptr<GXPDFPage> page)
{
    if (!pdfObject)
        return nullptr;
    // caret() and strikeOut() exist only on the subclass, so a wrong kind passed here would hide
    // them for the life of the wrapper. Every other kind, known or not, gets the plain class.
    if (kind == GXPDFPageAnnotKindReplace)
        return std::make_shared<GXPDFPageAnnotReplace>(pdfObject, std::move(page));
    return std::make_shared<GXPDFPageAnnot>(pdfObject, std::move(page));
}

std::optional<GXPDFPageAnnot::Properties> GXPDFPageAnnot::properties() const
{
    // Nothing in this struct is used unless GetProperties succeeds. The colour and text it returns
    // each carry a reference, so each has to be adopted exactly once below.
    nsVellum::PDFPageAnnotProperties read;
    if (!pdfPageAnnot() || !pdfPageAnnot()->GetProperties(&read))
        return std::nullopt;
    Properties out;
    out.kind = read.kind;
    out.apKind = read.apKind;
    out.flags = read.flags;
    out.rect = GXPDFCommon::convertPDFRectToNSRect(read.rect);
    out.rotate = read.rotate;
    out.opacity = read.opacity;
    // Both adopt the references the engine handed over.
    out.color = annotsupport::adoptedColor(read.color);
    out.contents = GXPDFString::adoptedText(read.contents);
    return out;
}

GXPDFPageAnnot::PropertyScope::PropertyScope(GXPDFPageAnnot &annot) : m_annot(annot)
{
    // Only the step from 0 to 1 takes a reading, so nested scopes share it. If a setter drops the
    // reading inside the scope, a further nested scope does not take a new one; getters then ask
    // the engine until the outermost scope has closed.
    if (m_annot.m_scopes++ == 0)
        m_annot.m_held = m_annot.properties();
}

GXPDFPageAnnot::PropertyScope::~PropertyScope()
{
    // The reading goes with the last scope, not with the inner ones, so an outer reader keeps its
    // values after a nested helper returns.
    if (--m_annot.m_scopes == 0)
        m_annot.m_held.reset();
}

quint32 GXPDFPageAnnot::kind() const
{
    // 0 is not one of the kinds, which start at 1, so it stands for an annotation without an
    // engine element.
    if (m_held)
        return m_held->kind;
    return pdfPageAnnot() ? pdfPageAnnot()->GetKind() : 0;
}

std::shared_ptr<GXPDFAnnot> GXPDFPageAnnot::annot()
{
    // Only a found annotation is cached; while the engine gives none, the next call asks again.
    // adopt takes over the reference that GetAnnot returns, so no extra release is needed here.
    if (!m_annot && pdfPageAnnot())
        if (auto engine = Ref<nsVellum::IPDFAnnot>::adopt(pdfPageAnnot()->GetAnnot()))
            m_annot = std::make_shared<GXPDFAnnot>(engine.get(), pdfPage());
    return m_annot;
}

std::shared_ptr<GXPDFAnnot> GXPDFPageAnnot::popup()
{
    if (!m_popup && pdfPageAnnot())
        if (auto engine = Ref<nsVellum::IPDFAnnot>::adopt(pdfPageAnnot()->GetPopup()))
            m_popup = std::make_shared<GXPDFAnnot>(engine.get(), pdfPage());
    return m_popup;
}

std::shared_ptr<GXPDFAP> GXPDFPageAnnot::annotAP()
{
    auto a = annot();
    return a ? a->appearance() : nullptr;
}

int GXPDFPageAnnot::pageNumber()
{
    auto a = annot();
    return a ? a->pageNumber() : -1;
}

quint32 GXPDFPageAnnot::commentKind()
{
    auto a = annot();
    // State and state mode are read for notes alone. The result 0 therefore also covers other
    // kinds and a missing annotation.
    return a && a->kind() == GXPDFAnnotSubtypeNote ? a->stateMode() : 0;
}

quint32 GXPDFPageAnnot::reviewState()
{
    auto a = annot();
    return a && a->kind() == GXPDFAnnotSubtypeNote ? a->state() : 0;
}

std::shared_ptr<GXPDFAPDefaultStyleUtility> GXPDFPageAnnot::pdfAPUtility()
{
    // Kinds other than free text, callout and typewriter, and annotations without a page, get
    // null. Once the utility is cached, this returns it as it is and does not load the style
    // again.
    if (m_pdfAPUtility || !isTextBoxKind(kind()) || !pdfPage())
        return m_pdfAPUtility;
    m_pdfAPUtility = GXPDFAPDefaultStyleUtility::pdfObject(pdfPage()->pdfDocument());
    auto ap = annotAP();
    auto desc = ap ? ap->freeTextDesc() : nullptr;
    // An empty style is not loaded, so the utility then stays as the document handed it out.
    if (m_pdfAPUtility && desc && !desc->defaultStyle().isEmpty())
        m_pdfAPUtility->load(desc->defaultStyle());
    return m_pdfAPUtility;
}

QString GXPDFPageAnnot::fontDefaultStyle()
{
    auto ap = annotAP();
    auto desc = ap ? ap->freeTextDesc() : nullptr;
    // A missing description gives a null string without trying the default font. The default below
    // is built only when the description exists but its style is empty.
    if (!desc)
        return QString();
    QString style = desc->defaultStyle();
    if (style.isEmpty() && pdfPage()) {
        // The default is answered, not stored: a document that is only read
        // saves as it was. The first setter stores it (changeDefaultStyle).
        GXPDFDocument *document = pdfPage()->pdfDocument();
        auto utility = GXPDFAPDefaultStyleUtility::pdfObject(document);
        auto fonts = GXPDFFontManager::pdfObject(document);
        if (utility && fonts && utility->load(QString())) {
            const QFont font = GXPDFFontManager::defaultFont();
            utility->setFontName(fonts->fontWithPDFFont(fonts->fontWithNSFont(font.family())));
            // Qt answers -1 here for a font sized in pixels, so the default font has to carry a
            // point size.
            utility->setFontSize(font.pointSizeF());
            style = utility->data();
        }
    }
    return style;
}

void GXPDFPageAnnot::notify(const char *selector)
{
    // The selector string is what tells delegates which attribute changed, for example
    // "setAuthor:". Renaming a setter must not change it unless the delegates that compare it
    // change too.
    commitParams(&GXPDFPageAnnotDelegate::pdfPageAnnotUpdateAttribute, this, QString::fromLatin1(selector));
}

// ---- text and identity ----

QString GXPDFPageAnnot::contents()
{
    if (m_held)
        return m_held->contents;
    auto a = annot();
    return a ? a->contents() : QString();
}

void GXPDFPageAnnot::setContents(const QString &contents)
{
    // Null becomes an empty string before the comparison. Qt treats null and empty strings as
    // equal, so clearing text that is already absent is a no-op and registers no undo.
    const QString value = contents.isNull() ? QStringLiteral("") : contents;
    // The current value is read before setValue drops the held reading, and it becomes the undo
    // value. The write step may capture locals by reference because it runs before setValue
    // returns.
    setValue(&GXPDFPageAnnot::setContents, "setContents:", value, this->contents(), {},
             [&] { annot()->setContents(value); });
}

QString GXPDFPageAnnot::richContents()
{
    auto ap = annotAP();
    auto desc = ap ? ap->freeTextDesc() : nullptr;
    return desc ? desc->textContents() : QString();
}

void GXPDFPageAnnot::setRichContents(const QString &text)
{
    const QString value = text.isNull() ? QStringLiteral("") : text;
    // Delegates are not told about this change, but it is still undoable.
    setValue(&GXPDFPageAnnot::setRichContents, "setRichContents:", value, richContents(), {.notify = false}, [&] {
        auto ap = annotAP();
        if (auto desc = ap ? ap->freeTextDesc() : nullptr)
            desc->setTextContents(value);
    });
}

QString GXPDFPageAnnot::modifyDate()
{
    auto a = annot();
    const QDateTime date = a ? GXPDFCommon::convertPdfStringToNSDate(a->modifyDate()) : QDateTime();
    if (!date.isValid())
        return QString();
    // The offset is in seconds, and its sign is written separately from its size. For example,
    // -12600 gives 210 minutes, which is 3 hours and 30 minutes, shown as "-0330".
    const int offset = date.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss "))
           + QStringLiteral("%1%2%3")
                 .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                 .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                 .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

void GXPDFPageAnnot::setModifyDate(const QString &pdfDate)
{
    auto a = annot();
    // Unlike the text setters, a null date is ignored rather than turned into an empty string.
    if (pdfDate.isNull() || !a)
        return;
    // The undo entry carries the stored PDF date, not the shown text.
    setValueUndo(&GXPDFPageAnnot::setModifyDate, "setModifyDate:", pdfDate == modifyDate(), a->modifyDate(), {},
                 [&] { a->setModifyDate(pdfDate); });
}

QString GXPDFPageAnnot::createDate()
{
    auto a = annot();
    auto markup = a ? a->markupDesc() : nullptr;
    const QString date = markup ? markup->createDate() : QString();
    // An absent date is answered as empty, not null, because this value becomes the undo value in
    // setCreateDate. That setter returns early on null, so a null inverse would leave the new date
    // in place on undo.
    return date.isNull() ? QStringLiteral("") : date;
}

void GXPDFPageAnnot::setCreateDate(const QString &pdfDate)
{
    if (pdfDate.isNull())
        return;
    setValue(&GXPDFPageAnnot::setCreateDate, "setCreateDate:", pdfDate, createDate(), {.notify = false}, [&] {
        if (auto markup = annot() ? annot()->markupDesc() : nullptr)
            markup->setCreateDate(pdfDate);
    });
}

QString GXPDFPageAnnot::subject()
{
    auto markup = annot() ? annot()->markupDesc() : nullptr;
    return markup ? markup->subject() : QString();
}

void GXPDFPageAnnot::setSubject(const QString &subject)
{
    const QString value = subject.isNull() ? QStringLiteral("") : subject;
    setValue(&GXPDFPageAnnot::setSubject, "setSubject:", value, this->subject(), {}, [&] {
        if (auto markup = annot() ? annot()->markupDesc() : nullptr)
            markup->setSubject(value);
    });
}

QString GXPDFPageAnnot::author()
{
    auto markup = annot() ? annot()->markupDesc() : nullptr;
    return markup ? markup->author() : QString();
}

void GXPDFPageAnnot::setAuthor(const QString &author)
{
    const QString value = author.isNull() ? QStringLiteral("") : author;
    setValue(&GXPDFPageAnnot::setAuthor, "setAuthor:", value, this->author(), {}, [&] {
        if (auto markup = annot() ? annot()->markupDesc() : nullptr)
            markup->setAuthor(value);
    });
}

QString GXPDFPageAnnot::name()
{
    return apRead<QString>([](GXPDFAP &ap) { return ap.name(); });
}

void GXPDFPageAnnot::setName(const QString &name)
{
    const QString value = name.isNull() ? QStringLiteral("") : name;
    setValue(&GXPDFPageAnnot::setName, "setName:", value, this->name(), {.notify = false},
             [&] { apWrite([&](GXPDFAP &ap) { ap.setName(value); }); });
}

// ---- flags ----

bool GXPDFPageAnnot::flag(quint32 bit)
{
    if (m_held)
        return m_held->flags & bit;
    // Without an annotation the bit reads as clear, so getters with an inverted sense, such as
    // isVisable, answer true.
    auto a = annot();
    return a && (a->annotFlag() & bit);
}

void GXPDFPageAnnot::setFlag(void (GXPDFPageAnnot::*setter)(bool), quint32 bit, bool setMeansYes, bool value)
{
    // Translates the raw bit into the sense of the public property, so that the comparison and the
    // undo value are in the terms the setter takes.
    const bool current = flag(bit) == setMeansYes;
    setValue(setter, "", value, current, {.notify = false}, [&] {
        auto a = annot();
        if (!a)
            return;
        // The whole flag word is read from the annotation and written back with one bit changed,
        // which preserves the other flags.
        const quint32 flags = a->annotFlag();
        a->setAnnotFlag(value == setMeansYes ? flags | bit : flags & ~bit);
    });
}

// Each flag needs a setter of its own because undo calls it back with a single bool; the bit and
// its sense are fixed inside the generated method.
#define QW_FLAG(getter, setter, bit, setMeansYes)                                                                      \
    bool GXPDFPageAnnot::getter() { return flag(bit) == setMeansYes; }                                                 \
    void GXPDFPageAnnot::setter(bool value) { setFlag(&GXPDFPageAnnot::setter, bit, setMeansYes, value); }

// The last argument says whether a set bit means yes. With false the bit is a "no":
// setIsZoomed(false) finds value equal to setMeansYes and sets 0x8, after which isZoomed answers
// false.
QW_FLAG(isVisable, setIsVisable, 0x1, false)
QW_FLAG(isHidden, setIsHidden, 0x2, true)
QW_FLAG(isPrinted, setIsPrinted, 0x4, true)
QW_FLAG(isZoomed, setIsZoomed, 0x8, false)
QW_FLAG(isRotated, setIsRotated, 0x10, false)
QW_FLAG(isViewed, setIsViewed, 0x20, false)
QW_FLAG(isReadOnly, setIsReadOnly, 0x40, true)
QW_FLAG(isLocked, setIsLocked, 0x80, true)
QW_FLAG(isToggleNoView, setIsToggleNoView, 0x100, true)
QW_FLAG(isLockedContents, setIsLockedContents, 0x200, true)
#undef QW_FLAG

bool GXPDFPageAnnot::isInitialOpenStatus()
{
    // The open state belongs to the popup, not to the annotation itself; without a popup it reads
    // as closed.
    auto p = popup();
    return p && p->openStatus();
}

void GXPDFPageAnnot::setIsInitialOpenStatus(bool open)
{
    setValue(&GXPDFPageAnnot::setIsInitialOpenStatus, "setIsInitialOpenStatus:", open, isInitialOpenStatus(), {},
             [&] {
                 if (auto p = popup())
                     p->setOpenStatus(open);
             });
}

// ---- kind sets and descriptions ----

bool GXPDFPageAnnot::isBorderKind(quint32 kind)
{
    // Link, free text, callout and the run from line to cloud. Typewriter, kind 5, is a text box
    // but has no place in this set.
    return kind == 2 || kind == 3 || kind == 4 || (kind >= 6 && kind <= 12);
}

bool GXPDFPageAnnot::isColorKind(quint32 kind)
{
    return kind == 1 || kind == 13 || kind == 14 || kind == 16 || kind == 17 || kind == 20 || kind == 21;
}

bool GXPDFPageAnnot::isLineKind(quint32 kind)
{
    // Line, arrow and polyline, the shapes with two loose ends; the closed polygon and cloud on
    // either side of polyline are left out.
    return kind == 6 || kind == 7 || kind == 11;
}

bool GXPDFPageAnnot::isTextBoxKind(quint32 kind)
{
    return kind >= 3 && kind <= 5;
}

QString GXPDFPageAnnot::annotKindDescription()
{
    static const char *const texts[] = {"Comment",   "Link",      "FreeText",  "Callout",   "Writer", "Line",
                                        "Arrow",     "Square",    "Circle",    "Polygon",   "PolyLine", "Cloud",
                                        "Highlight", "Underline", "Squiggly",  "StrikeOut", "Stamp",  "Caret",
                                        "Replace",   "Ink",       "Attachment", "Watermark"};
    const quint32 k = kind();
    // Kinds start at 1 and the table at 0, so kind 8 reads texts[7], "Square". The upper bound
    // must match the table's length; 0 and values above 22, redaction marks included, give
    // "Unknown".
    return k >= 1 && k <= 22 ? QString::fromLatin1(texts[k - 1]) : QStringLiteral("Unknown");
}

QString GXPDFPageAnnot::description()
{
    return QStringLiteral("%1,%2")
        .arg(QStringLiteral("<GXPDFPageAnnot: 0x%1>").arg(quintptr(this), 0, 16), annotKindDescription());
}

// ---- replace mark ----

std::shared_ptr<GXPDFAnnot> GXPDFPageAnnotReplace::caret()
{
    // GetAnnot, the call annot() also makes, supplies the caret of a replace mark. This path
    // bypasses the cached wrapper.
    auto engine = Ref<nsVellum::IPDFAnnot>::adopt(pdfPageAnnotReplace() ? pdfPageAnnotReplace()->GetAnnot() : nullptr);
    return engine ? std::make_shared<GXPDFAnnot>(engine.get(), pdfPage()) : nullptr;
}

std::shared_ptr<GXPDFAnnot> GXPDFPageAnnotReplace::strikeOut()
{
    // The strike-out is the group annotation of the same element, so the two halves of the mark
    // are edited through separate wrappers.
    auto engine =
        Ref<nsVellum::IPDFAnnot>::adopt(pdfPageAnnotReplace() ? pdfPageAnnotReplace()->GetGroupAnnot() : nullptr);
    return engine ? std::make_shared<GXPDFAnnot>(engine.get(), pdfPage()) : nullptr;
}
