/*
 * Makes engine actions, posts their trigger notification and holds what the accessors of the
 * separate kinds share: the kind check and the conversion of field names. An accessor calls
 * checkKind before it touches the engine action, so on a mismatch the exception leaves the action
 * as it was.
 */
#include "GXPDFAction.h"

#include "values/collections/GXPDFCollections.h"
#include "document/GXPDFDocument.h"
#include "core/GXPDFInternalInconsistencyException.h"
#include "values/strings/GXPDFString.h"

#include "notifications/NotificationCenter.h"

using nsVellum::Ref;

const QString GXPDFActionTriggerNotification = QStringLiteral("GXPDFActionTriggerNotification");

GXPDFAction::GXPDFAction(nsVellum::IPDFAction *pdfObject)
    : GXPDFObject(pdfObject)
{
}

std::shared_ptr<GXPDFAction> GXPDFAction::pdfObjectKind(GXPDFDocument *document, long kind)
{
    // The range is checked before the cast to 32 bits: with a 64-bit long, 4294967296 would
    // otherwise turn into kind 0.
    if (!document || kind < 0 || kind > 0xFFFFFFFFL)
        return nullptr;
    auto action = Ref<nsVellum::IPDFAction>::adopt(
        nsVellum::CreatePdfAction(document->pdfDocumentObject(), uint32_t(kind)));
    if (!action) {
        logEngineFailure("CreatePdfAction");
        return nullptr;
    }
    // The wrapper adds its own reference, so the one from CreatePdfAction can go when action
    // leaves scope.
    return std::make_shared<GXPDFAction>(action.get());
}

uint32_t GXPDFAction::kind() const
{
    nsVellum::IPDFAction *action = pdfAction();
    return action ? action->GetKind() : nsVellum::IPDFAction::KindOther;
}

void GXPDFAction::trigger()
{
    cocoa::Notification note;
    note.name = GXPDFActionTriggerNotification;
    note.object = this;
    // Null when no shared_ptr holds this action; note.object is set either way.
    note.objectRef = weak_from_this().lock();
    cocoa::NotificationCenter::defaultCenter().postNotification(note);
}

void GXPDFAction::checkKind(uint32_t expected, const char *method, const char *unit, int line) const
{
    // With no engine action kind() is KindOther, which fails the accessors' checks as well.
    if (kind() == expected)
        return;
    throw GXPDFInternalInconsistencyException(QString::fromLatin1(method),
                                              QStringLiteral("GXPDFAction kind %1").arg(kind()),
                                              QStringLiteral("GXPDFAction+%1.cpp").arg(QLatin1String(unit)), line);
}

std::optional<QStringList> GXPDFAction::namesFrom(nsVellum::IPDFWideStringCollection *names)
{
    if (!names)
        return std::nullopt;
    QStringList result;
    auto it = Ref<nsVellum::IPDFIterator<nsVellum::IPDFWideString *>>::adopt(names->GetBegin());
    // Next comes before the first Get; without an iterator the result is an empty list, not
    // nullopt.
    while (it && it->Next()) {
        auto text = Ref<nsVellum::IPDFWideString>::adopt(it->Get());
        auto string = GXPDFString::wideString(text.get());
        // An entry without text keeps its place as a null QString, so positions match the
        // engine's.
        result.append(string ? string->string() : QString());
    }
    return result;
}

Ref<nsVellum::IPDFWideStringCollection> GXPDFAction::namesTo(const QStringList &fields)
{
    // A null field name is replaced by an empty one, so each field gives an entry.
    QList<std::shared_ptr<GXPDFString>> strings;
    for (const QString &field : fields)
        strings.append(GXPDFString::string(field.isNull() ? QStringLiteral("") : field));
    return Ref<nsVellum::IPDFWideStringCollection>::adopt(new GXPDFWideStringCollectionImp(strings));
}
