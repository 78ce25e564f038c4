/*
 * Builds names for new form fields and finds the fields that share a name. A request gathers the
 * fields of the bound document page by page, reduces them to their names and tests candidates
 * against that list. The bound document is kept in the instance, while the localized base names
 * and the kind of the previous request are process-wide statics shared by all instances. Binding
 * therefore comes before any query, and one naming request can influence the next.
 */
#include "GXPDFFieldGroup.h"

#include "GXPDFAcroForm.h"
#include "document/GXPDFDocument.h"
#include "core/GXPDFInternalInconsistencyException.h"
#include "page/GXPDFPage.h"
#include "GXPDFPageField.h"
#include "GXPDFPageFields.h"
#include "page/GXPDFPageManager.h"

namespace {

// Keyed by the English base name, such as "Check Box". A base without an entry is used as it is.
QMap<QString, QString> &localizedNames()
{
    static QMap<QString, QString> names;
    return names;
}

quint32 &lastKind()
{
    static quint32 kind = 0;
    return kind;
}

} // namespace

// Rebinds the one static instance, so a pointer kept from an earlier call now answers for the
// document given last.
GXPDFFieldGroup *GXPDFFieldGroup::pdfObject(GXPDFDocument *document)
{
    static GXPDFFieldGroup shared;
    shared.setDocument(document);
    return &shared;
}

void GXPDFFieldGroup::setFieldLocalizedNameLocalizedName(const QString &baseName, const QString &localizedName)
{
    if (baseName.isNull() || localizedName.isNull())
        throw GXPDFInternalInconsistencyException(QStringLiteral("setFieldLocalizedName:localizedName:"),
                                                  QStringLiteral("not nil"), QStringLiteral("GXPDFFieldGroup"),
                                                  __LINE__);
    localizedNames().insert(baseName, localizedName);
}

quint32 GXPDFFieldGroup::lastNewFieldKind() { return lastKind(); }
void GXPDFFieldGroup::setLastNewFieldKind(quint32 kind) { lastKind() = kind; }

QString GXPDFFieldGroup::baseFieldName(quint32 kind) const
{
    QString base;
    switch (kind) {
    case GXPDFPageFieldKindButton: base = QStringLiteral("Button"); break;
    case GXPDFPageFieldKindCheckBox: base = QStringLiteral("Check Box"); break;
    case GXPDFPageFieldKindRadioBox: base = QStringLiteral("Group"); break;
    case GXPDFPageFieldKindComboBox: base = QStringLiteral("Dropdown"); break;
    case GXPDFPageFieldKindListBox: base = QStringLiteral("List Box"); break;
    case GXPDFPageFieldKindSignature: base = QStringLiteral("Signature"); break;
    default: base = QStringLiteral("Text Field"); break;
    }
    return localizedNames().value(base, base);
}

GXPDFPageFieldList GXPDFFieldGroup::allFields() const
{
    // A missing document leaves the list empty, and a page without a field list is skipped. A name
    // shared by several widgets appears once per widget.
    GXPDFPageFieldList all;
    auto pages = m_document ? m_document->pageManager() : nullptr;
    const long count = m_document ? m_document->pageCount() : 0;
    for (long i = 0; pages && i < count; ++i)
        if (auto list = GXPDFPageFields::pdfObject(pages->pageAtIndex(i)))
            all += list->pageFields();
    return all;
}

QStringList GXPDFFieldGroup::allNames() const
{
    QStringList names;
    for (const auto &field : allFields())
        names << field->name();
    return names;
}

bool GXPDFFieldGroup::nameTaken(const QStringList &names, const QString &name)
{
    // The dot makes a parent name count as taken: with "Text1.1.2" present "Text1" is refused,
    // while "Text10" leaves "Text1" free.
    const QString prefix = name + QLatin1Char('.');
    for (const QString &taken : names)
        if (taken == name || taken.contains(prefix))
            return true;
    return false;
}

bool GXPDFFieldGroup::fieldNameHasExisted(const QString &name) const { return nameTaken(allNames(), name); }

QString GXPDFFieldGroup::newFieldName(quint32 kind)
{
    const QString base = baseFieldName(kind);
    const QStringList names = allNames();
    // Without a form object the engine test is skipped; the engine refuses
    // only names that clash with a field, so the search ends.
    auto form = m_document ? m_document->docAcroForm() : nullptr;
    // Counting restarts at 1 on each request, so gaps are filled: with Button1 and Button3 present
    // the answer is Button2.
    long n = 1;
    for (;; ++n) {
        const QString candidate = base + QString::number(n);
        if (!nameTaken(names, candidate) && (!form || form->validateFieldNameKind(candidate, kind)))
            break;
    }
    // A radio button drawn right after another joins its group.
    const QString name = kind == GXPDFPageFieldKindRadioBox && lastKind() == GXPDFPageFieldKindRadioBox && n > 1
                             ? base + QString::number(n - 1)
                             : base + QString::number(n);
    // Stored for all kinds, so a request for another kind between two radio buttons ends the run.
    // With Group1 present, a second radio request in a row stops at n = 2 and returns Group1;
    // after a button it returns Group2.
    lastKind() = kind;
    return name;
}

std::optional<QStringList> GXPDFFieldGroup::nameBoxByFieldRowColumn(const std::shared_ptr<GXPDFPageField> &field,
                                                                    qint64 rows, qint64 columns) const
{
    const QString name = field ? field->name() : QString();
    if (name.isEmpty())
        return std::nullopt;
    QStringList result;
    const QStringList names = allNames();
    for (qint64 r = 1; r <= rows; ++r) {
        // Columns restart at 1 in each row, and a taken column pushes the rest of its row along.
        // For a field "A" with A.1.1 taken, a 2 by 2 grid gives A.1.2, A.1.3, A.2.1, A.2.2. Zero
        // rows or columns give an empty list, not null.
        qint64 c = 1;
        for (qint64 i = 0; i < columns; ++i) {
            QString candidate = QStringLiteral("%1.%2.%3").arg(name).arg(r).arg(c);
            while (nameTaken(names, candidate))
                candidate = QStringLiteral("%1.%2.%3").arg(name).arg(r).arg(++c);
            result << candidate;
            ++c;
        }
    }
    return result;
}

GXPDFPageFieldList GXPDFFieldGroup::fieldsAtSameGroup(const std::shared_ptr<GXPDFPageField> &field) const
{
    GXPDFPageFieldList same;
    if (!field)
        return same;
    const QString name = field->name();
    // The field itself is left out by comparing pointers, not names.
    for (const auto &other : allFields())
        if (other != field && other->name() == name)
            same << other;
    return same;
}
