/*
 * Builds the text of a running number from the prefix, the zero-padded start number and the
 * suffix, which are read from the engine at each call. The last text built stays in m_stringValue,
 * and a set of positions is kept as bits in m_positions; both belong to this wrapper and are not
 * written to the engine object.
 */
#include "GXPDFBatesNumber.h"

#include "core/GXPDFFactory.h"
#include "values/strings/GXPDFString.h"
#include "GXPDFTaggedFactory.h"

#include <vellum/Ref.h>

#include <syslog.h>

using nsVellum::Ref;

std::shared_ptr<GXPDFBatesNumber> GXPDFBatesNumber::pdfObject()
{
    auto shared = GXPDFFactory::shareFactory();
    auto factory = shared ? shared->createTaggedFactory() : nullptr;
    auto made = factory ? factory->createBatesNumber() : nullptr;
    if (made)
        made->fillPositions();
    return made;
}

namespace {
// Takes over the reference passed in. A null engine string gives a null QString, while a string
// that exists but has no text gives an empty, non-null one.
QString textOf(nsVellum::IPDFWideString *engine)
{
    auto held = Ref<nsVellum::IPDFWideString>::adopt(engine);
    if (!held)
        return {};
    auto s = GXPDFString::wideString(held.get());
    QString text = s ? s->string() : QString();
    return text.isNull() ? QStringLiteral("") : text;
}
} // namespace

QString GXPDFBatesNumber::prefix() const { return pdfBatesNumber() ? textOf(pdfBatesNumber()->GetPrefix()) : QString(); }
void GXPDFBatesNumber::setPrefix(const QString &prefix)
{
    auto s = GXPDFString::string(prefix);
    if (pdfBatesNumber())
        pdfBatesNumber()->SetPrefix(s ? s->pdfWideString() : nullptr);
}
QString GXPDFBatesNumber::suffix() const { return pdfBatesNumber() ? textOf(pdfBatesNumber()->GetSuffix()) : QString(); }
void GXPDFBatesNumber::setSuffix(const QString &suffix)
{
    auto s = GXPDFString::string(suffix);
    if (pdfBatesNumber())
        pdfBatesNumber()->SetSuffix(s ? s->pdfWideString() : nullptr);
}
long GXPDFBatesNumber::numberOfDigits() const { return pdfBatesNumber() ? pdfBatesNumber()->GetNumberOfDigits() : 0; }
void GXPDFBatesNumber::setNumberOfDigits(long v)
{
    if (pdfBatesNumber())
        pdfBatesNumber()->SetNumberOfDigits(int32_t(v));
}
long GXPDFBatesNumber::startNumber() const { return pdfBatesNumber() ? pdfBatesNumber()->GetStartNumber() : 0; }
void GXPDFBatesNumber::setStartNumber(long v)
{
    if (pdfBatesNumber())
        pdfBatesNumber()->SetStartNumber(int32_t(v));
}
bool GXPDFBatesNumber::onEveryPage() const { return pdfBatesNumber() && pdfBatesNumber()->GetOnEveryPage(); }
void GXPDFBatesNumber::setOnEveryPage(bool v)
{
    if (pdfBatesNumber())
        pdfBatesNumber()->SetOnEveryPage(v);
}
bool GXPDFBatesNumber::isIncrement() const { return pdfBatesNumber() && pdfBatesNumber()->GetIsIncrement(); }
void GXPDFBatesNumber::setIsIncrement(bool v)
{
    if (pdfBatesNumber())
        pdfBatesNumber()->SetIsIncrement(v);
}

QString GXPDFBatesNumber::batesNumberString()
{
    const long start = startNumber();
    // With prefix A-, start 7, six digits and suffix -X the text is A-000007-X. The width is a
    // minimum: 12345 with three digits stays 12345. A start below 1 leaves the number out and
    // gives A--X.
    if (start < 1)
        m_stringValue = prefix() + suffix();
    else
        m_stringValue = prefix() + QStringLiteral("%1").arg(start, int(numberOfDigits()), 10, QLatin1Char('0')) + suffix();
    return m_stringValue;
}

QString GXPDFBatesNumber::batesBody()
{
    // Rebuilding first makes the stored text agree with the lengths read below. For A-000007-X,
    // ten characters long, mid(2, 10 - 2 - 2) gives 000007; when the number is left out the body
    // is empty.
    batesNumberString();
    const qsizetype p = prefix().size(), s = suffix().size();
    return m_stringValue.mid(p, m_stringValue.size() - p - s);
}

// Positions 0 to 8 map to bits 0 to 8, so adding 0 and 8 to an empty set gives 257. Others are
// ignored, which also keeps the shift within the width of the mask.
void GXPDFBatesNumber::addPosition(long position)
{
    if (position >= 0 && position <= 8)
        m_positions |= uint64_t(1) << position;
}

void GXPDFBatesNumber::removePosition(long position)
{
    if (position >= 0 && position <= 8)
        m_positions &= ~(uint64_t(1) << position);
}

// Answers the bit itself and not 1: position 3 gives 8 when present. Compare the result with zero.
long GXPDFBatesNumber::containsPosition(long position) const
{
    return position >= 0 && position <= 8 ? long(m_positions & (uint64_t(1) << position)) : 0;
}

void GXPDFBatesNumber::debugMessageWithTitle(const QString &title)
{
    // The arg() call with several strings replaces the markers in one pass, so a %2 inside the
    // title or the prefix stays plain text.
    const QByteArray text = QStringLiteral("\n===%1\nprefix: %2\nbody: %3\nsuffix: %4\n")
                                .arg(title, prefix(), batesBody(), suffix())
                                .toUtf8();
    // The text is passed as an argument because percent signs in it would otherwise be read as
    // format directives.
    syslog(LOG_NOTICE, "%s", text.constData());
}

std::shared_ptr<GXPDFTagged> GXPDFBatesNumber::clone() const
{
    auto copy = Ref<nsVellum::IPDFTagged>::adopt(engineClone());
    if (!copy)
        return nullptr;
    auto made = std::make_shared<GXPDFBatesNumber>(static_cast<nsVellum::IPDFBatesNumber *>(copy.get()));
    // The positions live in the wrapper, so the engine's clone does not bring them along. The
    // stored text is not copied and stays empty until batesNumberString() is called on the clone.
    made->m_positions = m_positions;
    return made;
}
