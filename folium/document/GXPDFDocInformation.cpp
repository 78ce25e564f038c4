/*
 * Reads and changes a document's descriptive entries, such as title, author and dates. The public
 * accessors pass the matching engine methods as member pointers to shared helpers: wide() and
 * setWide() for wide strings, bytes() and setBytes() for the dates. The setters read the present
 * value first, to skip pointless writes and, for four of the text entries, to register an undo
 * step. Without an engine object, reads give empty values and writes do nothing.
 */
#include "GXPDFDocInformation.h"

#include "GXPDFDocument.h"
#include "values/strings/GXPDFString.h"

#include <vellum/Ref.h>

using nsVellum::IPDFDocInformation;
using nsVellum::Ref;

GXPDFDocInformation::GXPDFDocInformation(IPDFDocInformation *pdfObject)
    : GXPDFDocObject(pdfObject)
{
}

GXPDFDocInformation::GXPDFDocInformation(IPDFDocInformation *pdfObject, GXPDFDocument *document)
    : GXPDFDocObject(pdfObject, document)
{
}

GXPDFDocInformation::~GXPDFDocInformation() = default;

// Hands out what the document itself provides rather than building another wrapper; a null
// document gives null.
std::shared_ptr<GXPDFDocInformation> GXPDFDocInformation::pdfObject(GXPDFDocument *document)
{
    return document ? document->docInformation() : nullptr;
}

// 0 stands for no engine object.
int32_t GXPDFDocInformation::version() const
{
    return pdfInformationObject() ? pdfInformationObject()->GetVersion() : 0;
}

bool GXPDFDocInformation::isTagged() const
{
    return pdfInformationObject() && pdfInformationObject()->IsTagged();
}

bool GXPDFDocInformation::isLinearized() const
{
    return pdfInformationObject() && pdfInformationObject()->IsLinearized();
}

// The getter is chosen by the caller, so one body serves the text entries. The result is a null
// QString if the text can't be obtained, and setWide() depends on the difference between null and
// empty.
QString GXPDFDocInformation::wide(WideGetter getter) const
{
    if (!pdfInformationObject())
        return QString();
    auto s = Ref<nsVellum::IPDFWideString>::adopt((pdfInformationObject()->*getter)());
    auto text = GXPDFString::wideString(s.get());
    return text ? text->string() : QString();
}

QString GXPDFDocInformation::bytes(ByteGetter getter) const
{
    if (!pdfInformationObject())
        return QString();
    auto s = Ref<nsVellum::IPDFByteString>::adopt((pdfInformationObject()->*getter)());
    auto text = GXPDFString::byteString(s.get());
    return text ? text->string() : QString();
}

// Common path of the text setters. Pass null for undo to make a change that can't be undone. The
// function returns nothing, so a refused write shows up in the log alone.
void GXPDFDocInformation::setWide(WideGetter getter, WideSetter setter,
                                  void (GXPDFDocInformation::*undo)(const QString &), const QString &text)
{
    if (!pdfInformationObject())
        return;
    // Must be read before the write, or the undo step would hold the new text.
    const QString previous = wide(getter);
    // Clearing an entry that was not there changes nothing, so no undo step is registered. With a
    // title "A", by contrast, setTitle("") goes on and writes.
    if (previous.isNull() && text.isEmpty())
        return;
    // The undo method is the public setter itself, so running it comes back through here and
    // registers the opposite step. Changing "A" to "B" registers setTitle("A"), which on running
    // registers setTitle("B").
    if (undo)
        registerUndoRedo(undo, previous);
    auto value = GXPDFString::string(text);
    if (!(pdfInformationObject()->*setter)(value ? value->pdfWideString() : nullptr))
        logEngineFailure("setInformation");
}

// Same rule for empty text as in setWide(), but without an undo step. The text is passed on
// without a check of its date format.
void GXPDFDocInformation::setBytes(ByteGetter getter, ByteSetter setter, const QString &text)
{
    if (!pdfInformationObject())
        return;
    if (bytes(getter).isNull() && text.isEmpty())
        return;
    auto value = GXPDFString::string(text);
    if (!(pdfInformationObject()->*setter)(value ? value->pdfByteString() : nullptr))
        logEngineFailure("setInformation");
}

// The text entries come as wide strings and the two dates as byte strings, so a new getter must
// use the helper that matches its engine type.
QString GXPDFDocInformation::author() const { return wide(&IPDFDocInformation::GetAuthor); }
QString GXPDFDocInformation::title() const { return wide(&IPDFDocInformation::GetTitle); }
QString GXPDFDocInformation::subject() const { return wide(&IPDFDocInformation::GetSubject); }
QString GXPDFDocInformation::keywords() const { return wide(&IPDFDocInformation::GetKeywords); }
QString GXPDFDocInformation::creator() const { return wide(&IPDFDocInformation::GetCreator); }
QString GXPDFDocInformation::producer() const { return wide(&IPDFDocInformation::GetProducer); }
QString GXPDFDocInformation::creationDate() const { return bytes(&IPDFDocInformation::GetCreationDate); }
QString GXPDFDocInformation::modifyDate() const { return bytes(&IPDFDocInformation::GetModifyDate); }

void GXPDFDocInformation::setAuthor(const QString &text)
{
    setWide(&IPDFDocInformation::GetAuthor, &IPDFDocInformation::SetAuthor, &GXPDFDocInformation::setAuthor, text);
}

void GXPDFDocInformation::setTitle(const QString &text)
{
    setWide(&IPDFDocInformation::GetTitle, &IPDFDocInformation::SetTitle, &GXPDFDocInformation::setTitle, text);
}

void GXPDFDocInformation::setSubject(const QString &text)
{
    setWide(&IPDFDocInformation::GetSubject, &IPDFDocInformation::SetSubject, &GXPDFDocInformation::setSubject, text);
}

void GXPDFDocInformation::setKeywords(const QString &text)
{
    setWide(&IPDFDocInformation::GetKeywords, &IPDFDocInformation::SetKeywords, &GXPDFDocInformation::setKeywords,
            text);
}

// No undo method is given for creator and producer, so changing them leaves no undo step, unlike
// author, title, subject and keywords.
void GXPDFDocInformation::setCreator(const QString &text)
{
    setWide(&IPDFDocInformation::GetCreator, &IPDFDocInformation::SetCreator, nullptr, text);
}

void GXPDFDocInformation::setProducer(const QString &text)
{
    setWide(&IPDFDocInformation::GetProducer, &IPDFDocInformation::SetProducer, nullptr, text);
}

void GXPDFDocInformation::setCreationDate(const QString &date)
{
    setBytes(&IPDFDocInformation::GetCreationDate, &IPDFDocInformation::SetCreationDate, date);
}

void GXPDFDocInformation::setModifyDate(const QString &date)
{
    setBytes(&IPDFDocInformation::GetModifyDate, &IPDFDocInformation::SetModifyDate, date);
}
