// A save leaves out what the document no longer reaches, yet the open
// document keeps it: handles to a removed page or dropped replies still work
// after the save, and putting them back writes them again.

#include "DocTestSupport.h"

#include "vellum/Annot.h"
#include "vellum/Resources.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace detached_objects_save_tests {

using namespace doctest;

namespace {

// A collection over a list of interface pointers, used to hand replies to SetReplies. It borrows
// the pointers and takes no reference of its own, so the caller's Refs must outlive its use.
// GetBegin gives each iterator its own copy of the list, and GetEnd has nothing to offer, so a
// walk has to end on Next.
template <class T>
class Values final : public CPdfUnknown<IPDFReadOnlyCollection<T>> {
public:
    explicit Values(std::vector<T> v) : m_v(std::move(v)) {}
    bool IsEmpty() override { return m_v.empty(); }
    IPDFIterator<T> *GetBegin() override { return new It(m_v); }
    IPDFIterator<T> *GetEnd() override { return nullptr; }
    size_t GetSize() override { return m_v.size(); }

private:
    // Starts before the first element, so Next comes before Get: with one element Next moves to 0
    // and answers true, then to 1 and answers false. Get is valid only after a true answer. Only
    // the forward walk works; the remaining calls answer false or null.
    struct It final : CPdfUnknown<IPDFIterator<T>> {
        explicit It(std::vector<T> v) : v(std::move(v)) {}
        bool Next() override { return ++i < int(v.size()); }
        bool Previous() override { return false; }
        T Get() override
        {
            // The caller adopts what Get returns and later releases it, as repliesOf does, so a
            // reference is added for it here. Without it the release would take away somebody
            // else's reference.
            v[size_t(i)]->AddRef();
            return v[size_t(i)];
        }
        bool Equals(IPDFIterator<T> *) override { return false; }
        bool Assign(IPDFIterator<T> *) override { return false; }
        IPDFIterator<T> *Clone() override { return nullptr; }
        std::vector<T> v;
        int i = -1;
    };
    std::vector<T> m_v;
};

// A missing collection gives an empty list, not a failure. Each reply is adopted into a Ref, so
// the handles stay valid after the iterator and the collection are released, which the tests rely
// on when replies are dropped.
std::vector<Ref<IPDFReply>> repliesOf(IPDFPageAnnot *annot)
{
    std::vector<Ref<IPDFReply>> out;
    auto replies = Ref<IPDFReplyCollection>::adopt(annot->GetReplies());
    auto it = Ref<IPDFIterator<IPDFReply *>>::adopt(replies ? replies->GetBegin() : nullptr);
    while (it && it->Next())
        out.push_back(Ref<IPDFReply>::adopt(it->Get()));
    return out;
}

// The result is usually a temporary, which lives until the end of the statement that passes it on.
Ref<IPDFWideString> wide(const std::u32string &s) { return Ref<IPDFWideString>::adopt(new TestWideString(s)); }

// The adopted string is released only after wideText has returned its text.
std::u32string contentsOf(IPDFReply *reply) { return wideText(Ref<IPDFWideString>::adopt(reply->GetContents()).get()); }

// Page 2 holds a note with its pop-up and a reply to it.
QByteArray notedPdf()
{
    // References count this list from 1: the note is 5, its pop-up 6, the reply 7 and the content
    // stream 8. An entry inserted in the middle shifts the later numbers, and the references have
    // to follow. The distinct texts are what the tests search for in saved files.
    return buildPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 8 0 R /Annots [5 0 R 6 0 R 7 0 R] >>",
        "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (remember me) /P 4 0 R /Popup 6 0 R >>",
        "<< /Type /Annot /Subtype /Popup /Rect [40 40 90 90] /Parent 5 0 R /P 4 0 R >>",
        "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (a reply) /IRT 5 0 R /P 4 0 R >>",
        streamObject("", "BT /F1 12 Tf (DETACHED-PAGE-TEXT) Tj ET"),
    }, {}, "1.7");
}

// Saves through the engine and judges the result with outside tools: qpdf for validity and for the
// links between annotations, mutool for whether a text is anywhere in the file at all.
class DetachedObjectsSave : public ::testing::Test {
protected:
    // Even warnings from qpdf fail the check, since it then exits with a status other than 0. The
    // password is the one needed to open the saved file, empty for an unencrypted one.
    QString save(IPDFDocument *doc, const QString &name, const QString &password = {})
    {
        const QString out = m_dir.filePath(name);
        EXPECT_TRUE(saveFile(doc, out));
        qwtest::keepOutput(out);
        QByteArray log;
        EXPECT_EQ(0, qwtest::runTool("qpdf", {"--check", "--password=" + password, out}, &log)) << log.constData();
        return out;
    }
    // Every object of the file, streams decompressed, reachable or not.
    QByteArray everything(const QString &file, const QString &password = {})
    {
        // Run without a garbage collection option, mutool keeps unreachable objects, so leftovers
        // of a removed page would show. With -d the streams are written uncompressed, and -D drops
        // the encryption; otherwise a search for plain text would miss what is there.
        const QString clean = file + ".clean.pdf";
        QByteArray err;
        QStringList args{"clean", "-d"};
        if (!password.isEmpty())
            args << "-D" << "-p" << password;
        EXPECT_EQ(0, qwtest::runTool("mutool", args << file << clean, nullptr, &err)) << err.constData();
        qwtest::keepOutput(clean);
        return readFile(clean);
    }
    // The annotations of a page of the file by subtype ("Reply" added for a
    // reply, "2" for a second of a kind), as qpdf reads them.
    QMap<QString, QJsonObject> annotsOfPage(const QString &file, int index, QString *pageRef,
                                            const QString &password = {})
    {
        // In version 2 of qpdf's JSON the "qpdf" entry is an array whose second element maps
        // "obj:5 0 R" and the like to the objects. Text strings carry a "u:" prefix there, which
        // the expected values in the tests include.
        QByteArray out;
        qwtest::runTool("qpdf", {"--json=2", "--json-key=pages", "--json-key=qpdf", "--password=" + password, file},
                        &out);
        const QJsonObject root = QJsonDocument::fromJson(out).object();
        *pageRef = root["pages"].toArray().at(index).toObject()["object"].toString();
        const QJsonObject objects = root["qpdf"].toArray().at(1).toObject();
        QMap<QString, QJsonObject> byKind;
        for (const auto &ref : objects["obj:" + *pageRef].toObject()["value"].toObject()["/Annots"].toArray()) {
            QJsonObject annot = objects["obj:" + ref.toString()].toObject()["value"].toObject();
            // Keys taken from the PDF begin with a slash, so "ref" cannot collide with one.
            annot.insert("ref", ref.toString());
            // Keys follow the order of /Annots: the first plain note is "/Text", a later one
            // "/Text2", a reply "/TextReply". The map tells two of a kind apart; a third would
            // replace the second.
            QString key = annot["/Subtype"].toString() + (annot.contains("/IRT") ? "Reply" : "");
            byKind.insert(byKind.contains(key) ? key + "2" : key, annot);
        }
        return byKind;
    }

    QTemporaryDir m_dir;
};

// Runs the same removal, save, reinsertion and second save on four forms of one document: plain,
// packed into object streams, encrypted, and without a cross-reference table. Each stores its
// objects differently, and the handles must survive the first save in all of them.
TEST_F(DetachedObjectsSave, RemovedPageComesBackWholeAfterASave)
{
    const QString plain = m_dir.filePath("plain.pdf");
    ASSERT_TRUE(writeFile(plain, notedPdf()));
    const QString packed = m_dir.filePath("packed.pdf");
    // Puts objects into compressed object streams, so they have no file offset of their own.
    ASSERT_EQ(0, qwtest::runTool("qpdf", {"--object-streams=generate", plain, packed}));
    const QString locked = m_dir.filePath("locked.pdf");
    // "u" is the user password, which the row below passes on, and "o" the owner password.
    ASSERT_EQ(0, qwtest::runTool("qpdf", {"--encrypt", "u", "o", "256", "--", plain, locked}));
    // No cross-reference table to read: the document is rebuilt from a scan.
    const QString damaged = m_dir.filePath("damaged.pdf");
    // Cutting at the first "xref" also drops everything after it.
    QByteArray broken = notedPdf();
    broken.truncate(broken.indexOf("xref"));
    ASSERT_TRUE(writeFile(damaged, broken));
    const struct {
        QString source;
        QString password;
    } rows[] = {{plain, {}}, {packed, {}}, {locked, "u"}, {damaged, {}}};
    for (const auto &[source, password] : rows) {
        SCOPED_TRACE(source.toStdString());
        Ref<IPDFDocument> doc;
        const int32_t status = openFile(source, password.toStdString(), &doc);
        // The damaged file may open with another status, so for that row only a document is
        // required.
        ASSERT_TRUE(doc && (status == IPDFDocument::Opened || source == damaged)) << status;
        auto pages = Ref<IPDFDocPages>::adopt(doc->GetDocPages());
        auto page = Ref<IPDFDocPage>::adopt(pages->GetPage(1));
        // Kept to show that the page returns under the same object number, not as a copy.
        const uint32_t id = page->GetID();
        auto annots = Ref<IPDFPageAnnots>::adopt(GetPdfPageAnnots(page.get()));
        // The page lists three annotations but counts one: the pop-up and the reply are reached
        // through their note.
        ASSERT_EQ(1, annots->GetCount());
        auto note = Ref<IPDFPageAnnot>::adopt(annots->GetAnnot(0));
        // Made in memory only, never in the source file.
        auto fresh = Ref<IPDFPageAnnot>::adopt(annots->CreateAnnot(AnnotKind::Note));
        ASSERT_TRUE(fresh);
        ASSERT_TRUE(Ref<IPDFAnnot>::adopt(fresh->GetAnnot())->SetContents(wide(U"fresh note").get()));
        ASSERT_TRUE(pages->RemovePage(page.get()));

        // The password goes to both helpers because the encrypted row needs it to read back the
        // saved file.
        const QByteArray without = everything(save(doc.get(), QFileInfo(source).baseName() + "-without.pdf", password), password);
        for (const char *gone : {"remember me", "a reply", "fresh note", "/Popup", "DETACHED-PAGE-TEXT"})
            EXPECT_FALSE(without.contains(gone)) << gone;

        // The handles still read the removed page after the save.
        ASSERT_EQ(2, annots->GetCount());
        // The pop-up and the reply hang on the removed note, so reaching them shows that the save
        // left the objects behind the handle in place as well.
        EXPECT_TRUE(Ref<IPDFAnnot>::adopt(note->GetPopup()));
        const auto replies = repliesOf(note.get());
        ASSERT_EQ(1u, replies.size());
        EXPECT_EQ(U"a reply", contentsOf(replies[0].get()));

        // Index 1 is the place the page was removed from.
        auto back = Ref<IPDFDocPage>::adopt(pages->InsertPage(1, page.get()));
        ASSERT_TRUE(back);
        EXPECT_EQ(id, back->GetID());
        const QString restored = save(doc.get(), QFileInfo(source).baseName() + "-restored.pdf", password);
        EXPECT_TRUE(everything(restored, password).contains("DETACHED-PAGE-TEXT"));
        QString pageRef;
        const auto kinds = annotsOfPage(restored, 1, &pageRef, password);
        EXPECT_EQ(QString("%1 0 R").arg(id), pageRef);
        // The note, its pop-up, its reply and the fresh note; stopping here avoids a string of
        // misleading failures below.
        ASSERT_EQ(4, kinds.size()) << QStringList(kinds.keys()).join(' ').toStdString();
        EXPECT_EQ("u:remember me", kinds["/Text"]["/Contents"].toString());
        // Links are compared by object reference in both directions, so a restored copy beside the
        // original would be noticed.
        EXPECT_EQ(kinds["/Popup"]["ref"], kinds["/Text"]["/Popup"]);
        EXPECT_EQ(kinds["/Text"]["ref"], kinds["/Popup"]["/Parent"]);
        EXPECT_EQ("u:a reply", kinds["/TextReply"]["/Contents"].toString());
        EXPECT_EQ(kinds["/Text"]["ref"], kinds["/TextReply"]["/IRT"]);
        EXPECT_EQ("u:fresh note", kinds["/Text2"]["/Contents"].toString());
        for (const auto &annot : kinds)
            EXPECT_EQ(pageRef, annot["/P"].toString()) << annot["ref"].toString().toStdString();
    }
}

// Here the page stays and only the replies of its note are taken away. The handle in replies is
// the one thing the test keeps of the dropped reply, and the second SetReplies puts that very
// object back.
TEST_F(DetachedObjectsSave, DroppedRepliesComeBackFromTheirHandlesAfterASave)
{
    const QString source = m_dir.filePath("noted.pdf");
    ASSERT_TRUE(writeFile(source, notedPdf()));
    Ref<IPDFDocument> doc;
    ASSERT_EQ(IPDFDocument::Opened, openFile(source, "", &doc));
    auto pages = Ref<IPDFDocPages>::adopt(doc->GetDocPages());
    auto page = Ref<IPDFDocPage>::adopt(pages->GetPage(1));
    auto annots = Ref<IPDFPageAnnots>::adopt(GetPdfPageAnnots(page.get()));
    auto note = Ref<IPDFPageAnnot>::adopt(annots->GetAnnot(0));
    auto replies = repliesOf(note.get());
    ASSERT_EQ(1u, replies.size());
    // An empty collection, not a null pointer, is what asks for no replies.
    auto none = Ref<IPDFReplyCollection>::adopt(new Values<IPDFReply *>({}));
    ASSERT_TRUE(note->SetReplies(none.get()));

    EXPECT_FALSE(everything(save(doc.get(), "dropped.pdf")).contains("a reply"));
    EXPECT_EQ(U"a reply", contentsOf(replies[0].get())) << "the handle outlives the save";

    // The collection only borrows the pointer; the Ref in replies keeps the reply alive during the
    // call.
    auto again = Ref<IPDFReplyCollection>::adopt(new Values<IPDFReply *>({replies[0].get()}));
    ASSERT_TRUE(note->SetReplies(again.get()));
    QString pageRef;
    const auto kinds = annotsOfPage(save(doc.get(), "again.pdf"), 1, &pageRef);
    EXPECT_EQ("u:a reply", kinds["/TextReply"]["/Contents"].toString());
    // Being back on the page is not enough: the reply must point to its note again, and the note
    // must still have its pop-up.
    EXPECT_EQ(kinds["/Text"]["ref"], kinds["/TextReply"]["/IRT"]);
    EXPECT_EQ(pageRef, kinds["/TextReply"]["/P"].toString());
    EXPECT_EQ(kinds["/Popup"]["ref"], kinds["/Text"]["/Popup"]);
}

} // namespace

} // namespace detached_objects_save_tests
