/*
 * Implements the engine's choice item interface over two QStrings, so that items made by the model
 * can be handed to the engine. The getters turn a QString into an engine string and keep it in the
 * item, and the setters copy the text out of the string they are given.
 */
#include "GXPDFChoiceItemImp.h"

#include "values/strings/GXPDFString.h"

#include <atomic>

namespace nsVellum {
namespace {
// Raised in the constructor and lowered in the destructor; atomic, so items may be made and
// released on different threads without losing a count.
std::atomic<int> g_live{0};
} // namespace

int GXPDFChoiceItemImp::liveCount() { return g_live.load(); }

GXPDFChoiceItemImp::GXPDFChoiceItemImp(const QString &exportValue, const QString &text)
    : m_exportValue(exportValue), m_id(text)
{
    ++g_live;
}

GXPDFChoiceItemImp::~GXPDFChoiceItemImp() { --g_live; }

// The reference has to be kept in held, since the local wrapper lets go of its own on return.
// Assigning to held releases the string of the previous call, which is why a borrowed pointer does
// not outlast the next one. A null text is lent as an empty string.
IPDFWideString *GXPDFChoiceItemImp::lent(const QString &text, Ref<IPDFWideString> &held)
{
    auto s = GXPDFString::string(text.isNull() ? QStringLiteral("") : text);
    held = Ref<IPDFWideString>::retain(s ? s->pdfWideString() : nullptr);
    return held.get();
}

bool GXPDFChoiceItemImp::SetExportValue(IPDFWideString *value)
{
    auto s = GXPDFString::wideString(value);
    // A null argument stores a null QString, which the getter then lends as an empty string.
    m_exportValue = s ? s->string() : QString();
    return true;
}

bool GXPDFChoiceItemImp::SetID(IPDFWideString *text)
{
    auto s = GXPDFString::wideString(text);
    m_id = s ? s->string() : QString();
    return true;
}

} // namespace nsVellum
