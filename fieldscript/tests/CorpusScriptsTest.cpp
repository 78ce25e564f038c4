// Field scripts of form files nobody here wrote, read through the form
// model: each parses as the kind its slot asks for, plain code comes back
// byte for byte, and a recognised call writes back an equal one.

#include "FacadeDescription.h"
#include "document/GXPDFDocument.h"
#include "fieldscript/MVJavaScriptData.h"
#include "form/GXPDFAnnotWidget.h"
#include "form/GXPDFFieldControl.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "action/GXPDFAction.h"
#include "testsupport/TestSupport.h"
#include "values/strings/GXPDFStream.h"

#include <quillcalc/Quillcalc.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <gtest/gtest.h>

#include <iostream>

namespace corpus_scripts_tests {

// Lists the corpus files whose manifest entry counts at least one form field. A manifest that
// cannot be opened gives an empty list, which makes the test skip instead of fail.
QStringList formFiles()
{
    QFile f(qwtest::sharedDir() + QStringLiteral("/corpus/manifest.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    // Broken JSON gives an empty array, and a missing field count reads as 0, so neither stops the
    // loop.
    for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll()).array())
        if (v.toObject().value("fields").toInt() > 0)
            out << qwtest::corpusPath(QStringLiteral("pdf/") + v.toObject().value("name").toString());
    return out;
}

// Pairs an action slot with the script type and keystroke flag its script is parsed with: type 0
// is format, 1 validate and 2 calculate.
struct Slot {
    qint64 slot, type;
    bool keystroke;
};

// Slots 12 keystroke, 13 format, 14 validate, 15 calculate, as form filling
// and the field pages read them; the widget's activation and its own
// triggers (0-5) hold plain code, read here as every type.
const Slot FieldSlots[] = {{12, 0, true}, {13, 0, false}, {14, 1, true}, {15, 2, true}};

// Names the kind for the printed totals. The first query with an answer in range decides, which
// works because the queries of the other types answer -1; the range tests also keep the array
// indexes valid.
QString kindName(const MVJavaScriptData &d)
{
    static const char *formats[] = {"number", "percent", "date", "time", "special", "custom"};
    static const char *validates[] = {"range", "customized validate"};
    static const char *calculates[] = {"evaluate", "simplified", "customized calculate"};
    if (d.formatType() >= 0 && d.formatType() <= 5)
        return formats[d.formatType()];
    if (d.validateType() >= 0 && d.validateType() <= 1)
        return validates[d.validateType()];
    if (d.calculateType() >= 0 && d.calculateType() <= 2)
        return calculates[d.calculateType()];
    return QStringLiteral("none");
}

// The last kind of each script type, which holds free code rather than a recognised call. Its text
// must come back unchanged, so check() compares it directly.
bool isCustom(const MVJavaScriptData &d)
{
    return d.formatType() == 5 || d.validateType() == 1 || d.calculateType() == 2;
}

// Parses one script and checks it; answers a failure, empty when none.
QString check(const QString &script, qint64 type, bool keystroke, QMap<QString, int> &counts)
{
    // The type is given by the slot, not found from the text, so a number call read as type 1
    // still has to come back as a validate script.
    const auto d
        = MVJavaScriptData::javaScriptDataWithJavaScriptStringFormatTypeCheckOnKeyStroke(script, type, keystroke);
    // A facade without a library object also answers type 0, so the type alone would not show a
    // failed parse of a format script. Failures return before the count is raised.
    if (!d->quillcalc() || d->javaScriptType() != type)
        return QStringLiteral("type %1 asked, %2 given").arg(type).arg(d->javaScriptType());
    ++counts[kindName(*d)];
    if (isCustom(*d))
        return d->javaScriptString() == script ? QString() : QStringLiteral("custom text changed");
    // A recognised call may be written differently from its source, so the two parses are compared
    // by kind and parameters instead of by text.
    const auto again = MVJavaScriptData::javaScriptDataWithJavaScriptStringFormatTypeCheckOnKeyStroke(
        d->javaScriptString(), type, keystroke);
    return fieldscript_test::describe(*again) == fieldscript_test::describe(*d) ? QString()
                                                                                : QStringLiteral("call not equal");
}

// Walks files, pages, fields and their actions, and gathers faults in a list so that one run
// reports them all.
TEST(FieldScriptCorpus, EveryScriptParsesAsItsSlotAsks)
{
    const QStringList files = formFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus";
    QStringList failing;
    int opened = 0;
    for (const QString &path : files) {
        const QString name = QFileInfo(path).fileName();
        auto doc = GXPDFDocument::newDocument();
        // Files that do not open with an empty password are passed over; the count of opened files
        // at the end keeps the test from passing on nothing.
        if (!doc || doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
            continue;
        ++opened;
        QMap<QString, int> counts;
        int scripts = 0;
        for (long i = 0; i < doc->pageCount(); ++i) {
            auto fields = GXPDFPageFields::pdfObject(doc->pageManager()->pageAtIndex(i));
            if (!fields)
                continue;
            for (const auto &field : fields->pageFields()) {
                // Checks each JavaScript action once per reading in the list. The script total
                // rises once per action but the kind counts once per successful reading, so one
                // activation script adds 1 to the first and up to 3 to the second.
                auto read = [&](const GXPDFPageField::ActionList &actions, const QString &where,
                                std::initializer_list<Slot> as) {
                    for (const auto &action : actions) {
                        if (!action || !action->isJavaScriptAction())
                            continue;
                        ++scripts;
                        for (const Slot &s : as)
                            if (const QString fault = check(action->javaScript(), s.type, s.keystroke, counts);
                                !fault.isEmpty())
                                failing << name + ": " + where + ": " + fault;
                    }
                };
                auto readSlot = [&](qint64 slot, std::initializer_list<Slot> as) {
                    read(field->actions(slot).value_or(GXPDFPageField::ActionList()), "slot " + QString::number(slot),
                         as);
                };
                const auto control = field->fieldControl();
                // The -1 only fills the slot member, since an activation has no slot number;
                // read() uses just the type and the flag.
                if (const auto widget = control ? control->widget() : nullptr)
                    read(widget->actions().value_or(GXPDFPageField::ActionList()), QStringLiteral("activation"),
                         {{-1, 0, false}, {-1, 1, true}, {-1, 2, true}});
                for (const Slot &s : FieldSlots)
                    readSlot(s.slot, {s});
                // These slots do not settle a script type, so each script is read as all three.
                for (qint64 slot = 0; slot <= 5; ++slot)
                    readSlot(slot, {{slot, 0, false}, {slot, 1, true}, {slot, 2, true}});
            }
        }
        if (scripts) {
            QStringList line;
            // QMap iterates in key order, so the kinds are printed alphabetically.
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                line << QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
            std::cout << name.toStdString() << ": " << scripts << " scripts; parsed as "
                      << line.join(", ").toStdString() << std::endl;
        }
    }
    EXPECT_GT(opened, 0);
    EXPECT_TRUE(failing.isEmpty()) << failing.join("\n").toStdString();
    // The facades live only inside check(), so none should hold a library object here.
    EXPECT_EQ(nsQuillcalc::LiveObjectCount(), 0);
}

} // namespace corpus_scripts_tests
