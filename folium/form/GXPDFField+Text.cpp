// Text fields.
#include "GXPDFField.h"

#include "annotation/GXPDFAnnotSupport.h"

// Every method below is for text boxes alone, and reads or writes through pdfFieldText(). No value
// is kept on this side, so a getter shows what the engine holds at that moment.
#define NEED_TEXT() GXPDFFIELD_NEED("GXPDFField+Text", GXPDFPageFieldKindTextBox)

qint64 GXPDFField::maxLength() const
{
    NEED_TEXT();
    return pdfFieldText()->GetMaxLength();
}

void GXPDFField::setMaxLength(qint64 length)
{
    NEED_TEXT();
    // The engine takes a 32-bit length, so the value must fit in int32_t. It is passed on
    // unchanged, zero and negative values included.
    pdfFieldText()->SetMaxLength(int32_t(length));
}

QString GXPDFField::richTextString() const
{
    NEED_TEXT();
    // This string is handed over with a reference, unlike the lent strings of a choice item, so it
    // is read with adoptedText, which releases it.
    return GXPDFString::adoptedText(pdfFieldText()->GetRichTextString());
}

void GXPDFField::setRichTextString(const QString &text)
{
    NEED_TEXT();
    // The engine string is made for this one call by withWide; the lambda must not keep the
    // pointer. The engine's result is not passed on to the caller.
    annotsupport::withWide(text, [&](nsVellum::IPDFWideString *s) { return pdfFieldText()->SetRichTextString(s); });
}

bool GXPDFField::multilineStatus() const
{
    NEED_TEXT();
    return pdfFieldText()->GetMultilineStatus();
}

void GXPDFField::setMultilineStatus(bool on)
{
    NEED_TEXT();
    // The text flags from here on are passed to the engine one by one. No setter here adjusts
    // another flag, so a caller that needs a certain combination sets each of them.
    pdfFieldText()->SetMultilineStatus(on);
}

bool GXPDFField::passwordStatus() const
{
    NEED_TEXT();
    return pdfFieldText()->GetPasswordStatus();
}

void GXPDFField::setPasswordStatus(bool on)
{
    NEED_TEXT();
    pdfFieldText()->SetPasswordStatus(on);
}

bool GXPDFField::fileSelectStatus() const
{
    NEED_TEXT();
    return pdfFieldText()->GetFileSelectStatus();
}

void GXPDFField::setFileSelectStatus(bool on)
{
    NEED_TEXT();
    pdfFieldText()->SetFileSelectStatus(on);
}

bool GXPDFField::scrollStatus() const
{
    NEED_TEXT();
    return pdfFieldText()->GetScrollStatus();
}

void GXPDFField::setScrollStatus(bool on)
{
    NEED_TEXT();
    pdfFieldText()->SetScrollStatus(on);
}

bool GXPDFField::comboStatus() const
{
    NEED_TEXT();
    return pdfFieldText()->GetComboStatus();
}

void GXPDFField::setComboStatus(bool on)
{
    NEED_TEXT();
    pdfFieldText()->SetComboStatus(on);
}

bool GXPDFField::richTextStatus() const
{
    NEED_TEXT();
    return pdfFieldText()->GetRichTextStatus();
}

void GXPDFField::setRichTextStatus(bool on)
{
    NEED_TEXT();
    // Sets the flag alone; the rich text itself is set with setRichTextString.
    pdfFieldText()->SetRichTextStatus(on);
}
