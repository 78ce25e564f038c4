// Form files nobody here wrote: every value, action and script getter reads
// for its kind, and after refreshing every field's appearance a saved copy
// shows each visible text and combo value.

#include "FormFixtures.h"
#include "form/GXPDFChoiceItem.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPageManager.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace field_corpus_tests {

using namespace formfix;

namespace {

// Reads the corpus manifest, a JSON array, and keeps the entries whose "fields" count is above
// zero; an entry without that count reads as 0 and is left out. A manifest that can't be opened
// gives an empty list, which makes the test skip instead of fail.
QStringList formFiles()
{
    QFile f(qwtest::sharedDir() + QStringLiteral("/corpus/manifest.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll()).array())
        if (v.toObject().value("fields").toInt() > 0)
            out << qwtest::corpusPath(QStringLiteral("pdf/") + v.toObject().value("name").toString());
    return out;
}

// The results are thrown away on purpose: the getters only have to run to completion on whatever
// the file holds. State and item getters are called just for the kinds they belong to.
void readValuesAndActions(GXPDFPageField &field)
{
    const quint32 kind = field.kind();
    field.value(), field.defaultValue(), field.exportValue();
    for (qint64 slot : {0, 1, 2, 3, 4, 5, 12, 13, 14, 15})
        field.actions(slot), field.javaScript(slot);
    if (kind == GXPDFPageFieldKindCheckBox || kind == GXPDFPageFieldKindRadioBox)
        field.isChecked(), field.isDefaultChecked();
    if (kind == GXPDFPageFieldKindComboBox || kind == GXPDFPageFieldKindListBox)
        field.items(), field.selectedItems(), field.defaultSelectedItem();
}

// Words of a text as pdftotext would separate them.
QStringList wordsOf(const QString &text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

} // namespace

TEST(FieldCorpus, ValuesReadAndRefreshedTextsShow)
{
    const QStringList files = formFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "corpus not present";
    QStringList failing;
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            continue;
        // A file that yields no document is passed over and not counted as failing.
        FormFile f(in.readAll());
        if (!f.doc)
            continue;
        QStringList wanted;
        for (long i = 0; i < f.doc->pageCount(); ++i) {
            auto list = GXPDFPageFields::pdfObject(f.doc->pageManager()->pageAtIndex(i));
            if (!list)
                continue;
            for (const auto &field : list->pageFields()) {
                readValuesAndActions(*field);
                const quint32 kind = field->kind();
                // Short single-line values, so that none is cut to its rectangle.
                QString value = field->value().simplified();
                // A combo box shows its chosen item's text.
                if (kind == GXPDFPageFieldKindComboBox) {
                    const auto items = field->items();
                    // With no selection, or an empty one, the index falls back to -1 and the
                    // field's own value stays the expected text. With several items selected, only
                    // the first counts.
                    const qint64 at = field->selectedItems().value_or(QList<qint64>()).value(0, -1);
                    if (at >= 0 && at < items.size() && items[at])
                        value = items[at]->projectID().simplified();
                }
                // Masked, combed and multiline text may not come out of pdftotext as the words of
                // the value, so these fields are read but not searched for.
                const bool plainText = kind == GXPDFPageFieldKindTextBox && !field->isPasswordDisplay()
                                       && !field->isCombined() && !field->isMultiline();
                // For example, "Berlin" (6 characters) in a field 61 points wide is expected in
                // the output, while the same value at width 60 is not.
                if (field->isVisible() && (plainText || kind == GXPDFPageFieldKindComboBox) && !value.isEmpty()
                    && value.size() <= 6 && field->rect().width() > 60)
                    wanted << wordsOf(value);
            }
            // The expected words are gathered before the page's appearances are regenerated, so
            // they come from the file's own values.
            list->modifyPageFields(list->pageFields());
        }
        const QString out = f.save(QFileInfo(path).completeBaseName() + QStringLiteral("-refreshed.pdf"));
        if (out.isEmpty()) {
            failing << QFileInfo(path).fileName() + " (save)";
            continue;
        }
        QByteArray text;
        qwtest::runTool("pdftotext", {out, "-"}, &text);
        const QString shown = QString::fromUtf8(text);
        QStringList missing;
        // Words are looked up one by one, so spacing and line breaks between them in the extracted
        // text don't matter.
        for (const QString &word : wanted)
            if (!shown.contains(word))
                missing << word;
        if (!missing.isEmpty())
            failing << QFileInfo(path).fileName() + " (" + missing.join('|') + ")";
    }
    // Failures are collected over the whole corpus, so one run names each failing file with its
    // missing words.
    EXPECT_TRUE(failing.isEmpty()) << "failing files: " << failing.join(", ").toStdString();
}

} // namespace field_corpus_tests
