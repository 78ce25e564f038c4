/*
 * Reads and writes a signature's entries through the engine object. Descriptive text travels as
 * wide strings, the filter names as byte strings, and lists as engine collections that are walked
 * with an iterator or built for a single call. Nothing is kept between calls, so a getter asks the
 * engine anew, and description() gathers several of them into one text. pdfSignature() is used
 * untested, so the wrapper must have been made with an engine object.
 */
#include "GXPDFSignature.h"

#include "annotation/GXPDFAnnotSupport.h"
#include "values/collections/GXPDFCollections.h"
#include "values/strings/GXPDFByteStringImp.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

namespace {

// Copies an engine collection into a QList and releases the collection, whose reference the caller
// hands over; a null one gives an empty list. It fits elements that are plain values, such as
// integers. certificateChain() has a loop of its own because its elements are references that must
// be released one by one.
template <class Value, class Collection>
QList<Value> signatureValues(Collection *adopted)
{
    auto list = Ref<Collection>::adopt(adopted);
    QList<Value> out;
    auto it = Ref<nsVellum::IPDFIterator<typename Collection::Element>>::adopt(list ? list->GetBegin() : nullptr);
    // Next() moves to the first element on its first call, so it must run before Get().
    while (it && it->Next())
        out << Value(it->Get());
    return out;
}

// Turns the engine's signed span into an unsigned range. A negative start or a length of 0 or less
// gives the default range, since a cast of -1 to uint64_t would make a huge number. A start of 0
// is valid: location 0 with length 840 passes.
GXPDFRange signatureRange(const nsVellum::TPDFByteSpan &span)
{
    if (span.location < 0 || span.length <= 0)
        return {};
    return {uint64_t(span.location), uint64_t(span.length)};
}

QString signatureRangeText(const GXPDFRange &range)
{
    return QStringLiteral("{%1, %2}").arg(range.location).arg(range.length);
}

} // namespace

QString GXPDFSignature::location() const { return GXPDFString::adoptedText(pdfSignature()->GetLocation()); }
void GXPDFSignature::setLocation(const QString &text)
{
    // The lambda gets the text as an engine string and makes the actual call. The other setters
    // for text follow the same pattern, and none of them reports a result to its caller.
    annotsupport::withWide(text, [&](nsVellum::IPDFWideString *s) { return pdfSignature()->SetLocation(s); });
}
QString GXPDFSignature::reason() const { return GXPDFString::adoptedText(pdfSignature()->GetReason()); }
void GXPDFSignature::setReason(const QString &text)
{
    annotsupport::withWide(text, [&](nsVellum::IPDFWideString *s) { return pdfSignature()->SetReason(s); });
}
QString GXPDFSignature::signedTime() const { return GXPDFString::adoptedText(pdfSignature()->GetSignedTime()); }
void GXPDFSignature::setSignedTime(const QString &text)
{
    annotsupport::withWide(text, [&](nsVellum::IPDFWideString *s) { return pdfSignature()->SetSignedTime(s); });
}
QString GXPDFSignature::contactInfo() const { return GXPDFString::adoptedText(pdfSignature()->GetContactInfo()); }
void GXPDFSignature::setContactInfo(const QString &text)
{
    annotsupport::withWide(text, [&](nsVellum::IPDFWideString *s) { return pdfSignature()->SetContactInfo(s); });
}
QString GXPDFSignature::filter() const { return GXPDFString::adoptedText(pdfSignature()->GetFilter()); }
void GXPDFSignature::setFilter(const QString &name)
{
    // Filter and sub-filter are names in a PDF, not free text, so they go through withBytes.
    annotsupport::withBytes(name, [&](nsVellum::IPDFByteString *s) { return pdfSignature()->SetFilter(s); });
}
QString GXPDFSignature::subFilter() const { return GXPDFString::adoptedText(pdfSignature()->GetSubFilter()); }
void GXPDFSignature::setSubFilter(const QString &name)
{
    annotsupport::withBytes(name, [&](nsVellum::IPDFByteString *s) { return pdfSignature()->SetSubFilter(s); });
}
QString GXPDFSignature::author() const { return GXPDFString::adoptedText(pdfSignature()->GetAuthor()); }
void GXPDFSignature::setAuthor(const QString &text)
{
    annotsupport::withWide(text, [&](nsVellum::IPDFWideString *s) { return pdfSignature()->SetAuthor(s); });
}

QList<qint64> GXPDFSignature::changes() const
{
    return signatureValues<qint64>(pdfSignature()->GetChanges());
}

void GXPDFSignature::setChanges(const QList<qint64> &changes)
{
    // The integer collection is built from QVariants, so the numbers are wrapped first; their
    // order is kept.
    QList<QVariant> numbers;
    for (qint64 c : changes)
        numbers << QVariant(c);
    auto collection = Ref<GXPDFIntegerCollectionImp>::adopt(new GXPDFIntegerCollectionImp(numbers));
    pdfSignature()->SetChanges(collection.get());
}

QList<QByteArray> GXPDFSignature::certificateChain() const
{
    auto list = Ref<nsVellum::IPDFByteStringCollection>::adopt(pdfSignature()->GetCertificateChain());
    QList<QByteArray> out;
    auto it = Ref<nsVellum::IPDFIterator<nsVellum::IPDFByteString *>>::adopt(list ? list->GetBegin() : nullptr);
    while (it && it->Next()) {
        // Each element comes with a reference, which s releases at the end of the turn, after the
        // bytes have been copied.
        auto s = Ref<nsVellum::IPDFByteString>::adopt(it->Get());
        // The length is given explicitly because certificate bytes are binary and may contain
        // zeros. An element without a buffer adds an empty entry, so the positions still match the
        // engine's list.
        out << (s && s->GetBuffer() ? QByteArray(s->GetBuffer(), qsizetype(s->GetLength())) : QByteArray());
    }
    return out;
}

void GXPDFSignature::setCertificateChain(const QList<QByteArray> &certificates)
{
    QList<std::shared_ptr<GXPDFString>> strings;
    for (const QByteArray &der : certificates) {
        // The collection takes GXPDFString objects, so the bytes are wrapped twice: as an engine
        // byte string, then in a GXPDFString. The local reference ends with each turn, so that
        // wrapper has to hold its own.
        auto bytes = Ref<nsVellum::IPDFByteString>::adopt(new nsVellum::GXPDFByteStringImp(der));
        strings << std::make_shared<GXPDFString>(bytes.get());
    }
    auto collection = Ref<GXPDFByteStringCollectionImp>::adopt(new GXPDFByteStringCollectionImp(strings));
    pdfSignature()->SetCertificateChain(collection.get());
}

// The numbers come as the signature stores them, in pairs of start and length. For example 0, 840,
// 960, 240 covers bytes 0 to 839 and 960 to 1199, and the gap of 120 bytes between them is where
// the signature's contents lie.
QList<qint64> GXPDFSignature::byteRange() const
{
    return signatureValues<qint64>(pdfSignature()->GetByteRange());
}

GXPDFRange GXPDFSignature::byteRangeOffset() const { return signatureRange(pdfSignature()->GetByteRangeOffset()); }
GXPDFRange GXPDFSignature::contentsOffset() const { return signatureRange(pdfSignature()->GetContentsOffset()); }

QByteArray GXPDFSignature::content() const
{
    auto buffer = Ref<nsVellum::IPDFBuffer>::adopt(pdfSignature()->GetContent());
    if (!buffer || !buffer->GetBytePtr())
        return {};
    // Copied with its explicit size before the buffer is released on return, as the contents are
    // binary.
    return QByteArray(reinterpret_cast<const char *>(buffer->GetBytePtr()), qsizetype(buffer->Size()));
}

quint32 GXPDFSignature::signVerifyModify() const { return pdfSignature()->GetModificationStatus(); }

QString GXPDFSignature::description() const
{
    QStringList range;
    for (qint64 v : byteRange())
        range << QString::number(v);
    QStringList chain;
    // Certificates are written out whole in hex, two characters a byte, so a chain can make this
    // text long. Of the contents only the length is given.
    for (const QByteArray &c : certificateChain())
        chain << QString::fromLatin1(c.toHex());
    // Each arg() call fills the lowest-numbered markers still left, so the calls must stay in
    // marker order: the first takes %1 to %3, the next three one each, and the last %7 to %9. A
    // new entry in the middle means renumbering the markers after it.
    return QStringLiteral("byteRange:(%1)\nbyteRangeOffset:%2\ncontentsOffset:%3\ncontent length:%4\nsignedTime:%5\n"
                          "signVerifyModify:%6\ncertificateChain:(%7)\nfilter:%8\nsubFilter:%9")
        .arg(range.join(QStringLiteral(", ")), signatureRangeText(byteRangeOffset()), signatureRangeText(contentsOffset()))
        .arg(content().size())
        .arg(signedTime())
        .arg(signVerifyModify())
        .arg(chain.join(QStringLiteral(", ")), filter(), subFilter());
}
