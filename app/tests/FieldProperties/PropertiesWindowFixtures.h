#pragma once
// A saved form with one field of each of the seven kinds, made through the
// form model, opened again for the field properties window's tests; the
// field layer's refresh after each commit; qpdf's view of a saved widget.

#include "FieldFixtures.h"

#include "FieldProperties/Window/MVFormsPropertiesWindowController.h"
#include "defaults/UserDefaults.h"
#include "form/GXPDFFieldGroup.h"
#include "form/GXPDFPageFieldsDelegate.h"
#include "log/GXPDFHeapLog.h"
#include "testsupport/TestSupport.h"
#include "undo/UndoManager.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace propertieswindow {

inline const QList<quint32> &allKinds()
{
    static const QList<quint32> kinds{GXPDFPageFieldKindButton,   GXPDFPageFieldKindCheckBox,
                                      GXPDFPageFieldKindRadioBox, GXPDFPageFieldKindComboBox,
                                      GXPDFPageFieldKindListBox,  GXPDFPageFieldKindTextBox,
                                      GXPDFPageFieldKindSignature};
    return kinds;
}

// What the page view does when its field list reports a change: refresh
// the window when the changed field is the one it shows.
class WindowRefresh : public GXPDFPageFieldsDelegate {
public:
    void pdfPageFieldsModifyFields(GXPDFPageFields *, GXPDFPageFieldList fields) override
    {
        auto *window = MVFormsPropertiesWindowController::share();
        for (const auto &f : fields)
            if (f && window->pdfPageField() && f->equal(window->pdfPageField().get()))
                window->freshCurrSelectedFormsData();
    }
};

inline QByteArray logBytes()
{
    QFile file(GXPDFHeapLog::pdfHeapLog()->logFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The saved widget of a field named `name`, as qpdf reads it: its own
// dictionary merged over its parent's (/T, /Ff and /DV may sit on either).
inline QJsonObject savedWidget(const QString &pdf, const QString &name)
{
    QByteArray out;
    qwtest::runTool(QStringLiteral("qpdf"), {"--json=2", "--json-key=qpdf", pdf}, &out);
    const QJsonArray top = QJsonDocument::fromJson(out).object().value("qpdf").toArray();
    const QJsonObject objects = top.size() > 1 ? top[1].toObject() : QJsonObject();
    auto dict = [&](const QJsonValue &ref) {
        return objects.value(QStringLiteral("obj:") + ref.toString()).toObject().value("value").toObject();
    };
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QJsonObject d = it.value().toObject().value("value").toObject();
        if (d.value("/Subtype").toString() != QLatin1String("/Widget"))
            continue;
        QJsonObject merged = d.contains("/Parent") ? dict(d.value("/Parent")) : QJsonObject();
        for (auto k = d.begin(); k != d.end(); ++k)
            merged.insert(k.key(), k.value());
        if (merged.value("/T").toString() == QStringLiteral("u:") + name)
            return merged;
    }
    return {};
}

inline bool hasQpdf() { return qwtest::runTool(QStringLiteral("qpdf"), {"--version"}) == 0; }

class PropertiesWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        cocoa::UserDefaults::standardUserDefaults().setSettingsPath(dir.filePath(QStringLiteral("settings.ini")));
        const QString made = dir.filePath(QStringLiteral("made.pdf"));
        ASSERT_TRUE(fieldfixtures::writeFile(made, fieldfixtures::textFieldsPdf({})));
        {
            auto doc = fieldfixtures::openDocument(made);
            ASSERT_TRUE(doc);
            auto list = GXPDFPageFields::pdfObject(doc->pageManager()->pageAtIndex(0));
            ASSERT_TRUE(list);
            GXPDFFieldGroup *group = GXPDFFieldGroup::pdfObject(doc.get());
            int row = 0;
            for (quint32 kind : allKinds()) {
                auto field = list->newPageFieldName(kind, group->newFieldName(kind));
                ASSERT_TRUE(field) << kind;
                field->setRect(QRectF(60, 60 + 70 * row++, 180, kind == GXPDFPageFieldKindListBox ? 50 : 26));
            }
            path = dir.filePath(QStringLiteral("seven.pdf"));
            ASSERT_TRUE(doc->saveToPathSecurityProgress(path, nullptr, nullptr));
        }
        doc = fieldfixtures::openDocument(path);
        ASSERT_TRUE(doc);
        page = doc->pageManager()->pageAtIndex(0);
        list = GXPDFPageFields::pdfObject(page);
        ASSERT_TRUE(list);
        for (const auto &f : list->pageFields())
            if (!byKind.contains(f->kind()))
                byKind.insert(f->kind(), f);
        ASSERT_EQ(allKinds().size(), byKind.size());
        list->addDelegate(&refresh);
        window = MVFormsPropertiesWindowController::share();
    }
    void TearDown() override
    {
        if (window)
            window->clickCloseBtn();
        if (list)
            list->removeDelegate(&refresh);
        QApplication::processEvents();
    }
    // Saves the document under `name`; the saved file's path.
    QString saveAs(const QString &name)
    {
        const QString out = dir.filePath(name);
        EXPECT_TRUE(doc->saveToPathSecurityProgress(out, nullptr, nullptr));
        qwtest::keepOutput(out);
        return out;
    }
    void show(quint32 kind) { window->showFormsPropertiesWindowPageView(byKind.value(kind), nullptr); }
    // Ends the current event-loop turn's undo step.
    void endStep() { doc->undoManager()->closeAutomaticGroup(); }

    QTemporaryDir dir;
    QString path;
    std::shared_ptr<GXPDFDocument> doc;
    std::shared_ptr<GXPDFPage> page;
    std::shared_ptr<GXPDFPageFields> list;
    QMap<quint32, std::shared_ptr<GXPDFPageField>> byKind;
    WindowRefresh refresh;
    MVFormsPropertiesWindowController *window = nullptr;
};

} // namespace propertieswindow
