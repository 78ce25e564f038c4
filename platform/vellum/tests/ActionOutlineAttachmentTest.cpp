// Actions, destinations, trigger tables, the outline and attached files of
// the engine, checked after a save both by reopening and with outside tools.

#include "DocTestSupport.h"

#include "vellum/Action.h"
#include "vellum/Bookmark.h"
#include "vellum/FileSpec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace action_outline_attachment_tests {

using namespace nsVellum;
using namespace doctest;

namespace {

// Lists and destinations the model would hand to the engine.
class TestActionList final : public CPdfUnknown<IPDFActionList> {
    // The cursor starts before the first item, so Next must succeed once before Get. With two
    // items Next gives true at positions 0 and 1, then false while the position stays at 1; with
    // none it is false at once, since 0 < 0 fails.
    class Iter final : public CPdfUnknown<IPDFIterator<IPDFAction *>> {
    public:
        explicit Iter(std::vector<IPDFAction *> items) : m_items(std::move(items)) {}
        bool Next() override { return size_t(m_pos + 1) < m_items.size() ? (++m_pos, true) : false; }
        bool Previous() override { return m_pos > 0 ? (--m_pos, true) : false; }
        IPDFAction *Get() override
        {
            // The caller receives a reference of its own: listActions adopts what Get returns, and
            // without this AddRef its release would take away the reference held by the list.
            m_items[size_t(m_pos)]->AddRef();
            return m_items[size_t(m_pos)];
        }
        bool Equals(IPDFIterator *) override { return false; }
        bool Assign(IPDFIterator *) override { return false; }
        // A clone starts again before the first item; it does not carry over the current position.
        IPDFIterator *Clone() override { return new Iter(m_items); }

    private:
        // Borrowed pointers with no reference held, so the TestActionList must outlive its
        // iterators.
        std::vector<IPDFAction *> m_items;
        long m_pos = -1;
    };

public:
    explicit TestActionList(std::vector<Ref<IPDFAction>> items) : m_items(std::move(items)) {}
    bool IsEmpty() override { return m_items.empty(); }
    Iterator *GetBegin() override { return new Iter(raw()); }
    // There is no end iterator to compare with, and Equals is false for every argument, so a
    // consumer has to walk with Next until it returns false.
    Iterator *GetEnd() override { return nullptr; }
    size_t GetSize() override { return m_items.size(); }

private:
    // Strips the references for the iterator. The pointers stay valid because m_items goes on
    // holding one reference to each action.
    std::vector<IPDFAction *> raw() const
    {
        std::vector<IPDFAction *> out;
        for (const auto &a : m_items)
            out.push_back(a.get());
        return out;
    }
    std::vector<Ref<IPDFAction>> m_items;
};

// A read-only collection of names. Reading works through GetBegin and Next, while everything that
// would change the collection returns false.
class TestNames final : public CPdfUnknown<IPDFWideStringCollection> {
    class Iter final : public CPdfUnknown<IPDFIterator<IPDFWideString *>> {
    public:
        explicit Iter(const std::vector<std::u32string> &names) : m_names(names) {}
        bool Next() override { return size_t(m_pos + 1) < m_names.size() ? (++m_pos, true) : false; }
        bool Previous() override { return false; }
        // Makes a new string on every call and hands it over to the caller, as names does by
        // passing it to wide. Like the action iterator, it needs a successful Next first.
        IPDFWideString *Get() override { return new TestWideString(m_names[size_t(m_pos)]); }
        bool Equals(IPDFIterator *) override { return false; }
        bool Assign(IPDFIterator *) override { return false; }
        IPDFIterator *Clone() override { return new Iter(m_names); }

    private:
        // A copy of the names, unlike the borrowed pointers of the action iterator, so this
        // iterator does not depend on the life of its collection.
        std::vector<std::u32string> m_names;
        long m_pos = -1;
    };

public:
    explicit TestNames(std::vector<std::u32string> names) : m_names(std::move(names)) {}
    bool IsEmpty() override { return m_names.empty(); }
    Iterator *GetBegin() override { return new Iter(m_names); }
    Iterator *GetEnd() override { return nullptr; }
    size_t GetSize() override { return m_names.size(); }
    bool Clear() override { return false; }
    bool Set(Iterator *, IPDFWideString *) override { return false; }
    bool Insert(Iterator *, IPDFWideString *) override { return false; }
    bool Remove(Iterator *) override { return false; }

private:
    std::vector<std::u32string> m_names;
};

// Holds both forms of a destination, a record with page and view and a name. An empty name is
// reported as null, which marks the destination as explicit.
class TestDestination final : public CPdfUnknown<IPDFDestination> {
public:
    explicit TestDestination(const PDFDestination &r, std::string name = {}) : m_record(r), m_name(std::move(name)) {}
    PDFDestination GetPdfDestination() override { return m_record; }
    IPDFByteString *GetName() override { return m_name.empty() ? nullptr : new TestByteString(m_name); }

private:
    PDFDestination m_record;
    std::string m_name;
};

// Takes over a reference the caller already owns, without adding one. Giving T explicitly, as in
// adopt<IPDFDestination>(new TestDestination(r)), yields a Ref to the interface instead of the
// test class.
template <class T>
Ref<T> adopt(T *p)
{
    return Ref<T>::adopt(p);
}

// Consumes the reference passed in, so it suits the fresh result of a getter and not a pointer
// that is still held elsewhere. Null becomes the text "<null>", which makes a comparison fail
// readably instead of crashing.
std::string bytes(IPDFByteString *s)
{
    auto r = adopt(s);
    return r ? std::string(r->GetBuffer(), r->GetLength()) : std::string("<null>");
}

// Consumes its argument in the same way as bytes.
std::u32string wide(IPDFWideString *s)
{
    auto r = adopt(s);
    return wideText(r.get());
}

// Borrows the list, unlike names and bytes. Callers write listActions(adopt(x).get()): the
// temporary Ref lives to the end of the full expression and releases the list after the walk. A
// null list gives an empty vector, so the size checks of the callers catch it.
std::vector<Ref<IPDFAction>> listActions(IPDFActionList *list)
{
    std::vector<Ref<IPDFAction>> out;
    if (!list)
        return out;
    auto it = adopt(list->GetBegin());
    while (it && it->Next())
        out.push_back(adopt(it->Get()));
    return out;
}

// Consumes the collection. A null one gives a single "<null>" entry, which keeps it apart from a
// collection that exists but is empty.
std::vector<std::u32string> names(IPDFWideStringCollection *c)
{
    std::vector<std::u32string> out;
    auto list = adopt(c);
    if (!list)
        return {U"<null>"};
    auto it = adopt(list->GetBegin());
    while (it && it->Next())
        out.push_back(wide(it->Get()));
    return out;
}

// Adds a reference for the list, so the typed Ref and the list entry each own one and either can
// go first.
template <class T>
Ref<IPDFAction> asAction(const Ref<T> &action)
{
    return Ref<IPDFAction>::retain(action.get());
}

Ref<IPDFActionList> makeList(std::vector<Ref<IPDFAction>> actions)
{
    return Ref<IPDFActionList>::adopt(new TestActionList(std::move(actions)));
}

// Three Letter pages; page 1 has a link annotation; the name "chapter2"
// leads to page 2 through the Dests name tree.
QByteArray fixturePdf()
{
    // Objects are numbered by their position, starting at 1: catalog 1, page tree 2, font 3, pages
    // 4 to 6, link annotation 7, page contents 8 to 10. Inserting an object anywhere but at the
    // end shifts the references written into the strings below.
    QList<QByteArray> objects;
    objects << "<< /Type /Catalog /Pages 2 0 R /Names << /Dests << /Names [(chapter2) [5 0 R /XYZ 0 650 0]] >> >> >>";
    objects << "<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R] /Count 3 >>";
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    for (int i = 0; i < 3; ++i) {
        // The first page alone gets the annotation, so annotation index 0 on page index 0 is the
        // one valid target in the tests.
        QByteArray annots = i == 0 ? " /Annots [7 0 R]" : "";
        // Page i takes its contents from object 8 + i, so the loop that appends the streams must
        // run after the annotation has become object 7.
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >>"
                       + annots + " /Contents " + QByteArray::number(8 + i) + " 0 R >>";
    }
    objects << "<< /Type /Annot /Subtype /Link /Rect [72 72 200 100] /Border [0 0 0] >>";
    for (int i = 0; i < 3; ++i)
        objects << streamObject("", "BT /F1 24 Tf 72 700 Td (Page " + QByteArray::number(i + 1) + ") Tj ET");
    return buildPdf(objects);
}

// Members are destroyed in reverse order, so doc is released before dir removes the temporary
// folder with the opened file in it.
struct Fixture {
    QTemporaryDir dir;
    Ref<IPDFDocument> doc;

    QString path(const QString &name) const { return dir.filePath(name); }
    void open(const QString &file)
    {
        // A fatal failure here returns from open alone; the calling test carries on, with whatever
        // openFile left in doc.
        ASSERT_EQ(IPDFDocument::Opened, openFile(file, "", &doc));
    }
    void openFixture()
    {
        ASSERT_TRUE(writeFile(path("in.pdf"), fixturePdf()));
        open(path("in.pdf"));
    }
    // Saves, then reopens the saved file.
    QString saveAndReopen(const QString &name)
    {
        const QString out = path(name);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(saveFile(doc.get(), out));
        // Gives up the fixture's reference before the reopening, so that what follows reads the
        // file written and not the document edited in memory. Page, tree and file handles of a
        // test belong to the old document and must be fetched anew afterwards.
        doc = {};
        open(out);
        return out;
    }
    // The index counts from 0, while pageNumber in a destination counts from 1. Without a page
    // collection the result is an empty Ref.
    Ref<IPDFDocPage> page(int index)
    {
        auto pages = adopt(doc->GetDocPages());
        return pages ? adopt(pages->GetPage(index)) : Ref<IPDFDocPage>();
    }
    // Creates an action of the given kind and hands it out as T. The cast is unchecked, so T must
    // be the interface that belongs to kind.
    template <class T>
    Ref<T> action(uint32_t kind)
    {
        auto a = adopt(CreatePdfAction(doc.get(), kind));
        EXPECT_TRUE(a);
        // The 99 stands in when creation failed; no kind used here has that number, so the
        // comparison fails instead of reading through null.
        EXPECT_EQ(kind, a ? a->GetKind() : 99u);
        // Moves the one reference from the base Ref to the typed Ref: detach gives it up without
        // releasing it and adopt takes it without adding.
        return Ref<T>::adopt(static_cast<T *>(a.detach()));
    }
};

// Returns the standard output of a tool. A non-zero exit code gives a text with the error output
// instead, which then turns up in the failure message of the caller's check.
QString tool(const QString &program, const QStringList &args)
{
    QByteArray out;
    QByteArray err;
    const int rc = qwtest::runTool(program, args, &out, &err);
    return rc == 0 ? QString::fromUtf8(out) : QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(err));
}

// mutool show of a path whose numeric parts pick an element of an array of
// references ("trailer/Root/Pages/Kids/0/Annots/0/A").
QString showPath(const QString &file, const QString &path)
{
    // For trailer/Root/Pages/Kids/0/Annots/0/A on the fixture, the path grows to
    // trailer/Root/Pages/Kids, whose element 0 is object 4. It goes on as 4/Annots, whose element
    // 0 is object 7, and ends as 7/A.
    QStringList parts = path.split('/');
    QString current;
    while (!parts.isEmpty()) {
        const QString part = parts.takeFirst();
        bool numeric = false;
        const int index = part.toInt(&numeric);
        // Names are collected until a number comes up; the path so far must then lead to an array.
        if (!numeric) {
            current += (current.isEmpty() ? "" : "/") + part;
            continue;
        }
        const QString array = tool("mutool", {"show", file, current});
        // Matches references of generation 0, and the index counts these matches. Direct elements
        // of an array, such as numbers, are not counted.
        QRegularExpression ref("(\\d+) 0 R");
        auto it = ref.globalMatch(array);
        QString picked;
        for (int i = 0; it.hasNext(); ++i) {
            auto m = it.next();
            if (i == index)
                picked = m.captured(1);
        }
        // An index past the last reference ends the search with a text that includes the array as
        // shown, so the failing check tells what was there.
        if (picked.isEmpty())
            return QStringLiteral("<no element %1 in %2>").arg(index).arg(array);
        // The object number replaces the whole path so far, and the remaining names are resolved
        // from that object.
        current = picked;
    }
    return tool("mutool", {"show", file, current});
}

} // namespace

// Puts one action of each kind, 0 to 8 in that order, on a single outline item, saves, and checks
// the chain with outside tools and then through the engine. As position and kind agree, read[k]
// can be cast to the interface of kind k.
TEST(EngineActions, EveryKindSurvivesSaveOnAnOutlineItem)
{
    Fixture f;
    f.openFixture();
    auto tree = adopt(GetPdfBookmarkTree(f.doc.get()));
    ASSERT_TRUE(tree);
    // A null parent means the top level, and a null second argument means the front of the
    // siblings.
    auto item = adopt(tree->CreateBookmark(nullptr, nullptr));
    ASSERT_TRUE(item);
    TestWideString title(U"Everything");
    item->SetTitle(&title);

    auto go = f.action<IPDFActionGoTo>(IPDFAction::KindGoTo);
    IPDFDestination::PDFDestination r;
    r.type = IPDFDestination::DestXYZ;
    // Page numbers in destinations count from 1, so this is the last of the three pages; qpdf
    // reports the same 3 as destpageposfrom1 below.
    r.pageNumber = 3;
    r.left = 10;
    r.top = 20;
    r.zoom = 1.5f;
    auto dest = adopt<IPDFDestination>(new TestDestination(r));
    EXPECT_TRUE(go->SetDest(dest.get()));

    auto launch = f.action<IPDFActionLaunch>(IPDFAction::KindLaunch);
    TestWideString launchName(U"Disk:Folder:report.txt");
    EXPECT_TRUE(launch->SetFileName(&launchName));
    EXPECT_TRUE(launch->SetNewWindow(true));

    auto uri = f.action<IPDFActionURI>(IPDFAction::KindURI);
    TestByteString address("https://example.com/a?b=1");
    EXPECT_TRUE(uri->SetURI(&address));
    EXPECT_TRUE(uri->SetIsMap(true));

    auto hide = f.action<IPDFActionHide>(IPDFAction::KindHide);
    auto hideNames = adopt<IPDFWideStringCollection>(new TestNames({U"name", U"address.street"}));
    EXPECT_TRUE(hide->SetFieldNames(hideNames.get()));
    // False is the value worth testing: in PDF a hide action without the entry hides, so a setting
    // lost on saving would read back as true.
    EXPECT_TRUE(hide->SetHide(false));

    auto named = f.action<IPDFActionNamed>(IPDFAction::KindNamed);
    TestByteString command("NextPage");
    EXPECT_TRUE(named->SetName(&command));

    auto submit = f.action<IPDFActionSubmitForm>(IPDFAction::KindSubmitForm);
    TestByteString target("https://example.com/submit");
    EXPECT_TRUE(submit->SetURL(&target));
    // 260 is 256 + 4, two separate bits with one above the lowest byte, so flags cut down to eight
    // bits would come back as 4.
    EXPECT_TRUE(submit->SetFlags(260));
    auto submitNames = adopt<IPDFWideStringCollection>(new TestNames({U"x", U"y"}));
    EXPECT_TRUE(submit->SetFieldNames(submitNames.get()));

    auto reset = f.action<IPDFActionResetForm>(IPDFAction::KindResetForm);
    EXPECT_TRUE(reset->SetInclude(false));
    auto resetNames = adopt<IPDFWideStringCollection>(new TestNames({U"z"}));
    EXPECT_TRUE(reset->SetFieldNames(resetNames.get()));

    auto import = f.action<IPDFActionImportData>(IPDFAction::KindImportData);
    auto fileSpec = adopt(CreatePdfFileSpecification(f.doc.get()));
    TestWideString dataName(U"data.fdf");
    ASSERT_TRUE(fileSpec);
    EXPECT_TRUE(fileSpec->SetLocalFileName(&dataName));
    EXPECT_TRUE(import->SetFileSpec(fileSpec.get()));

    auto script = f.action<IPDFActionJavaScript>(IPDFAction::KindJavaScript);
    // The two Chinese characters don't fit any one-byte encoding and the accented letter is
    // outside ASCII, so the script survives only if it is stored as Unicode text.
    TestWideString code(U"app.alert('h\u00e9llo \u4e16\u754c');");
    EXPECT_TRUE(script->SetJavaScript(&code));

    // The order must stay that of the kind numbers, since the checks after reopening pick each
    // action by its position.
    auto list = makeList({asAction(go), asAction(launch), asAction(uri), asAction(hide),
                          asAction(named), asAction(submit), asAction(reset),
                          asAction(import), asAction(script)});
    ASSERT_TRUE(item->SetActions(list.get()));
    // These variables are emptied before the save; item and tree are filled again below from the
    // reopened document, so the checks read the saved state.
    go = {}; launch = {}; uri = {}; hide = {}; named = {}; submit = {}; reset = {}; import = {}; script = {};
    fileSpec = {};
    item = {};
    tree = {};

    const QString out = f.saveAndReopen("actions.pdf");

    // From outside: the chain is a real PDF action chain.
    const QString shown = tool("mutool", {"show", out, "trailer/Root/Outlines/First/A/Next/Next/Next/Next/Next"});
    // The path takes A for kind 0 and follows Next five times, which arrives at kind 5, the form
    // submission.
    EXPECT_TRUE(shown.contains("/S /SubmitForm")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("/Flags 260")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("/FS /URL")) << shown.toStdString();
    const QString json = tool("qpdf", {"--json", "--json-key=outlines", out});
    EXPECT_TRUE(json.contains("\"destpageposfrom1\": 3")) << json.toStdString();

    tree = adopt(GetPdfBookmarkTree(f.doc.get()));
    item = adopt(tree->GetFirstChild(nullptr));
    ASSERT_TRUE(item);
    EXPECT_EQ(U"Everything", wide(item->GetTitle()));
    auto read = listActions(adopt(item->GetActions()).get());
    // Fatal, because the indexes 0 to 8 are used without further checks below.
    ASSERT_EQ(9u, read.size());
    for (uint32_t k = 0; k < 9; ++k)
        EXPECT_EQ(k, read[k]->GetKind());

    auto readDest = adopt(static_cast<IPDFActionGoTo *>(read[0].get())->GetDest());
    ASSERT_TRUE(readDest);
    const auto rr = readDest->GetPdfDestination();
    EXPECT_EQ(3u, rr.pageNumber);
    EXPECT_EQ(IPDFDestination::DestXYZ, rr.type);
    EXPECT_FLOAT_EQ(10, rr.left);
    EXPECT_FLOAT_EQ(20, rr.top);
    EXPECT_FLOAT_EQ(1.5f, rr.zoom);
    // The destination was given as page and view, so no name may appear on reading.
    EXPECT_EQ(nullptr, adopt(readDest->GetName()).get());

    auto *l = static_cast<IPDFActionLaunch *>(read[1].get());
    EXPECT_EQ(U"Disk:Folder:report.txt", wide(l->GetFileName()));
    EXPECT_TRUE(l->GetNewWindow());
    auto *u = static_cast<IPDFActionURI *>(read[2].get());
    EXPECT_EQ("https://example.com/a?b=1", bytes(u->GetURI()));
    EXPECT_TRUE(u->GetIsMap());
    auto *h = static_cast<IPDFActionHide *>(read[3].get());
    // The extra parentheses keep the commas of the braced list from being taken as separators of
    // macro arguments.
    EXPECT_EQ((std::vector<std::u32string>{U"name", U"address.street"}), names(h->GetFieldNames()));
    EXPECT_FALSE(h->GetHide());
    EXPECT_EQ("NextPage", bytes(static_cast<IPDFActionNamed *>(read[4].get())->GetName()));
    auto *s = static_cast<IPDFActionSubmitForm *>(read[5].get());
    EXPECT_EQ("https://example.com/submit", bytes(s->GetURL()));
    EXPECT_EQ(260u, s->GetFlags());
    EXPECT_EQ((std::vector<std::u32string>{U"x", U"y"}), names(s->GetFieldNames()));
    auto *rs = static_cast<IPDFActionResetForm *>(read[6].get());
    EXPECT_FALSE(rs->GetInclude());
    EXPECT_EQ((std::vector<std::u32string>{U"z"}), names(rs->GetFieldNames()));
    auto importSpec = adopt(static_cast<IPDFActionImportData *>(read[7].get())->GetFileSpec());
    ASSERT_TRUE(importSpec);
    EXPECT_EQ(U"data.fdf", wide(importSpec->GetLocalFileName()));
    EXPECT_EQ(U"app.alert('h\u00e9llo \u4e16\u754c');",
              wide(static_cast<IPDFActionJavaScript *>(read[8].get())->GetJavaScript()));
}

// Chains a named and an explicit destination on one link and checks that the name itself is stored
// while the engine still resolves it to a page and a position.
TEST(EngineActions, LinkChainsResolveNamedAndExplicitDestinations)
{
    Fixture f;
    f.openFixture();
    auto named = f.action<IPDFActionGoTo>(IPDFAction::KindGoTo);
    // The record stays empty, so the page and top read back later can come only from looking the
    // name up in the document.
    auto byName = adopt<IPDFDestination>(new TestDestination({}, "chapter2"));
    ASSERT_TRUE(named->SetDest(byName.get()));
    auto explicitGo = f.action<IPDFActionGoTo>(IPDFAction::KindGoTo);
    IPDFDestination::PDFDestination r;
    r.type = IPDFDestination::DestFitH;
    r.pageNumber = 3;
    r.top = 500;
    auto byView = adopt<IPDFDestination>(new TestDestination(r));
    ASSERT_TRUE(explicitGo->SetDest(byView.get()));
    {
        // The block ends the life of the page and the list before the document is saved and
        // reopened.
        auto page = f.page(0);
        auto list = makeList({asAction(named), asAction(explicitGo)});
        ASSERT_TRUE(SetPdfAnnotActions(page.get(), 0, list.get()));
        // No annotation at that index: refused.
        EXPECT_FALSE(SetPdfAnnotActions(page.get(), 5, list.get()));
    }
    named = {};
    explicitGo = {};
    const QString out = f.saveAndReopen("link.pdf");
    const QString d = showPath(out, "trailer/Root/Pages/Kids/0/Annots/0/A/D");
    EXPECT_TRUE(d.contains("chapter2")) << d.toStdString();

    auto page = f.page(0);
    auto read = listActions(adopt(GetPdfAnnotActions(page.get(), 0)).get());
    ASSERT_EQ(2u, read.size());
    auto first = adopt(static_cast<IPDFActionGoTo *>(read[0].get())->GetDest());
    ASSERT_TRUE(first);
    EXPECT_EQ("chapter2", bytes(first->GetName()));
    // The fixture maps chapter2 to [5 0 R /XYZ 0 650 0]. Object 5 is the second entry of Kids,
    // hence page 2, and 650 is the top.
    EXPECT_EQ(2u, first->GetPdfDestination().pageNumber);
    EXPECT_FLOAT_EQ(650, first->GetPdfDestination().top);
    auto second = adopt(static_cast<IPDFActionGoTo *>(read[1].get())->GetDest());
    ASSERT_TRUE(second);
    EXPECT_EQ(3u, second->GetPdfDestination().pageNumber);
    EXPECT_EQ(IPDFDestination::DestFitH, second->GetPdfDestination().type);
    EXPECT_FLOAT_EQ(500, second->GetPdfDestination().top);
}

// Stores a different script under each trigger number and reads all of them back. A single table,
// obtained for one annotation, also reaches the triggers kept on its page and in the catalog.
TEST(EngineActions, EveryTriggerKindRoundTrips)
{
    Fixture f;
    f.openFixture();
    {
        auto page = f.page(0);
        auto table = adopt(GetPdfAnnotAdditionalActions(page.get(), 0));
        ASSERT_TRUE(table);
        for (uint32_t kind = 0; kind < IPDFAdditionalActions::TriggerCount; ++kind) {
            // A trigger without actions reads as null and not as an empty list.
            EXPECT_EQ(nullptr, adopt(table->GetActions(kind)).get());
            auto js = f.action<IPDFActionJavaScript>(IPDFAction::KindJavaScript);
            std::u32string text = U"trigger=";
            // Each script carries its own number, for example "trigger=14" for kind 14, so a
            // trigger stored under the key of another shows up as a wrong text.
            for (char c : std::to_string(kind))
                text += char32_t(c);
            TestWideString code(text);
            js->SetJavaScript(&code);
            auto list = makeList({asAction(js)});
            EXPECT_TRUE(table->SetActions(kind, list.get())) << kind;
        }
        auto list = makeList({});
        // Valid kinds run from 0 to TriggerCount - 1, which makes TriggerCount itself the first
        // value to be refused.
        EXPECT_FALSE(table->SetActions(IPDFAdditionalActions::TriggerCount, list.get()));
        EXPECT_FALSE(table->Clear(IPDFAdditionalActions::TriggerCount));
    }
    const QString out = f.saveAndReopen("triggers.pdf");
    // Each group in its own dictionary: annotation, page, catalog.
    EXPECT_TRUE(showPath(out, "trailer/Root/Pages/Kids/0/Annots/0/AA/Fo/JS").contains("trigger=4"));
    EXPECT_TRUE(showPath(out, "trailer/Root/Pages/Kids/0/AA/C/JS").contains("trigger=11"));
    // No step of this path picks an array element, so mutool can follow it directly without
    // showPath.
    EXPECT_TRUE(tool("mutool", {"show", out, "trailer/Root/AA/DP/JS"}).contains("trigger=20"));

    auto page = f.page(0);
    auto table = adopt(GetPdfAnnotAdditionalActions(page.get(), 0));
    ASSERT_TRUE(table);
    for (uint32_t kind = 0; kind < IPDFAdditionalActions::TriggerCount; ++kind) {
        auto read = listActions(adopt(table->GetActions(kind)).get());
        ASSERT_EQ(1u, read.size()) << kind;
        std::u32string expected = U"trigger=";
        for (char c : std::to_string(kind))
            expected += char32_t(c);
        EXPECT_EQ(expected, wide(static_cast<IPDFActionJavaScript *>(read[0].get())->GetJavaScript())) << kind;
    }
    // Clearing one trigger must leave its neighbour in place, which the check of 13 confirms.
    EXPECT_TRUE(table->Clear(14));
    EXPECT_EQ(nullptr, adopt(table->GetActions(14)).get());
    EXPECT_TRUE(adopt(table->GetActions(13)));
}

// An action belongs to the document it was created for. Setting one from another document fails
// and leaves the outline item without actions.
TEST(EngineActions, ActionsOfAnotherDocumentAreRefused)
{
    Fixture a;
    a.openFixture();
    Fixture b;
    b.openFixture();
    auto foreign = b.action<IPDFActionNamed>(IPDFAction::KindNamed);
    auto tree = adopt(GetPdfBookmarkTree(a.doc.get()));
    auto item = adopt(tree->CreateBookmark(nullptr, nullptr));
    auto list = makeList({asAction(foreign)});
    EXPECT_FALSE(item->SetActions(list.get()));
    EXPECT_EQ(nullptr, adopt(item->GetActions()).get());
    // The kinds run from 0 to 8, so 9 is the first unknown one; it gives null, as a missing
    // document does.
    EXPECT_EQ(nullptr, CreatePdfAction(a.doc.get(), 9));
    EXPECT_EQ(nullptr, CreatePdfAction(nullptr, 0));
}

namespace {

// Titles of the outline as "title(child,child)" by walking the engine tree.
QString outlineShape(IPDFBookmarkTree *tree, IPDFBookmark *parent)
{
    // Recurses into the children of each item, with a null parent standing for the top level.
    // There is no limit on depth or length here, so it relies on the engine ending its walks even
    // in an outline with loops.
    QStringList parts;
    // The next sibling is fetched while item still holds the current one; the old reference is
    // released only by the assignment.
    for (auto item = adopt(tree->GetFirstChild(parent)); item; item = adopt(tree->GetNextSibling(item.get()))) {
        QString part = QString::fromStdU32String(wide(item->GetTitle()));
        const QString kids = outlineShape(tree, item.get());
        if (!kids.isEmpty())
            part += "(" + kids + ")";
        parts << part;
    }
    return parts.join(",");
}

// Creates an item under parent directly behind after, or as the first child when after is null. If
// creation fails, the empty Ref goes back to the caller.
Ref<IPDFBookmark> createTitled(IPDFBookmarkTree *tree, IPDFBookmark *parent, IPDFBookmark *after, const char32_t *title)
{
    auto item = adopt(tree->CreateBookmark(parent, after));
    TestWideString t(title);
    if (item)
        item->SetTitle(&t);
    return item;
}

} // namespace

// Runs creation, moves, renaming and removal on one outline, checks the shape after each stage,
// and then checks the saved links, counts and open states with other readers.
TEST(EngineOutline, EditsPersistWithConsistentLinks)
{
    Fixture f;
    f.openFixture();
    auto tree = adopt(GetPdfBookmarkTree(f.doc.get()));
    ASSERT_TRUE(tree);
    EXPECT_EQ(nullptr, adopt(tree->GetFirstChild(nullptr)).get());

    // Each item names the previous one as its predecessor, which gives A, B, C in that order; with
    // null each time they would come out reversed.
    auto a = createTitled(tree.get(), nullptr, nullptr, U"A");
    auto b = createTitled(tree.get(), nullptr, a.get(), U"B");
    auto c = createTitled(tree.get(), nullptr, b.get(), U"C");
    auto a1 = createTitled(tree.get(), a.get(), nullptr, U"A1");
    auto a2 = createTitled(tree.get(), a.get(), a1.get(), U"A2");
    EXPECT_EQ("A(A1,A2),B,C", outlineShape(tree.get(), nullptr));

    // Moves: C to the front, A2 under B; an item cannot go inside itself,
    // and `after` must be a child of the parent.
    EXPECT_TRUE(tree->InsertChild(c.get(), nullptr, nullptr));
    // A2 leaves its old parent in the same call: A keeps A1 alone and B gains A2.
    EXPECT_TRUE(tree->InsertChild(a2.get(), b.get(), nullptr));
    // A1 is a child of A, so this move would make A its own descendant. The shape checked below
    // shows that the two refused moves changed nothing.
    EXPECT_FALSE(tree->InsertChild(a.get(), a1.get(), nullptr));
    EXPECT_FALSE(tree->InsertChild(a.get(), nullptr, a1.get()));
    EXPECT_EQ("C,A(A1),B(A2)", outlineShape(tree.get(), nullptr));

    TestWideString retitle(U"Beta \u00fcber");
    EXPECT_TRUE(b->SetTitle(&retitle));
    // The handle outlives the removal of its item from the outline, so the second call can still
    // pass it.
    tree->RemoveBookmark(c.get());
    tree->RemoveBookmark(c.get()); // already out: nothing happens
    EXPECT_EQ(QString::fromUtf8("A(A1),Beta \u00fcber(A2)"), outlineShape(tree.get(), nullptr));

    auto rgb = adopt(GetPdfBookmarkTree(f.doc.get())); // a second handle sees the same outline
    EXPECT_EQ(outlineShape(tree.get(), nullptr), outlineShape(rgb.get(), nullptr));
    EXPECT_TRUE(a->SetStyle(3));
    EXPECT_TRUE(a->SetExpand(true));
    EXPECT_TRUE(b->SetExpand(false));
    auto parentOfA1 = adopt(a1->GetParent());
    ASSERT_TRUE(parentOfA1);
    // Identity is asked through IsEqual, not by comparing pointers, as the parent is obtained here
    // through a separate call.
    EXPECT_TRUE(parentOfA1->IsEqual(a.get()));
    // The parent of a top-level item is null; the outline root is not handed out as a bookmark.
    EXPECT_EQ(nullptr, adopt(a->GetParent()).get());

    IPDFDestination::PDFDestination r;
    r.type = IPDFDestination::DestXYZ;
    r.pageNumber = 2;
    r.top = 792;
    r.zoom = 1;
    auto dest = adopt<IPDFDestination>(new TestDestination(r));
    EXPECT_TRUE(a1->SetDestination(dest.get()));
    a = {}; b = {}; c = {}; a1 = {}; a2 = {}; tree = {}; rgb = {}; parentOfA1 = {};

    const QString out = f.saveAndReopen("outline.pdf");
    const QString shown = tool("mutool", {"show", out, "outline"});
    EXPECT_TRUE(shown.contains("A1")) << shown.toStdString();
    EXPECT_LT(shown.indexOf("A1"), shown.indexOf("Beta")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("\tC\t")) << shown.toStdString();
    // The open state and counts as another reader sees them.
    const auto outlines = QJsonDocument::fromJson(tool("qpdf", {"--json", "--json-key=outlines", out}).toUtf8())
                              .object()
                              .value("outlines")
                              .toArray();
    // Fatal, since both elements are indexed below. Two entries remain at the top level after C
    // was removed.
    ASSERT_EQ(2, outlines.size());
    EXPECT_EQ("A", outlines[0].toObject().value("title").toString());
    EXPECT_TRUE(outlines[0].toObject().value("open").toBool());
    EXPECT_FALSE(outlines[1].toObject().value("open").toBool());
    // The first child of A is A1, whose destination was set to page 2.
    EXPECT_EQ(2, outlines[0].toObject().value("kids").toArray()[0].toObject().value("destpageposfrom1").toInt());
    // The root counts the items visible with the present open states: A, its child A1 because A is
    // open, and B, which makes 3. A2 is left out because B is closed.
    EXPECT_TRUE(tool("mutool", {"show", out, "trailer/Root/Outlines/Count"}).trimmed().endsWith("3"));
    // The last item is B. In PDF a negative count marks a closed item, and the number is what
    // opening it would show, here the single child A2.
    EXPECT_TRUE(tool("mutool", {"show", out, "trailer/Root/Outlines/Last/Count"}).trimmed().endsWith("-1"));
    EXPECT_EQ(0, qwtest::runTool("qpdf", {"--check", out}));

    tree = adopt(GetPdfBookmarkTree(f.doc.get()));
    EXPECT_EQ(QString::fromUtf8("A(A1),Beta \u00fcber(A2)"), outlineShape(tree.get(), nullptr));
    a = adopt(tree->GetFirstChild(nullptr));
    EXPECT_EQ(3u, a->GetStyle());
    EXPECT_TRUE(a->GetExpand());
}

TEST(EngineOutline, DamagedRunsEndAndStayEditable)
{
    // Item 4's Next leads back to item 3, and item 5 (a child of 4) names 4
    // as its first child: walks must end, edits must not hang.
    QList<QByteArray> objects;
    objects << "<< /Type /Catalog /Pages 2 0 R /Outlines 6 0 R >>";
    objects << "<< /Type /Pages /Kids [7 0 R] /Count 1 >>";
    // The objects are 3 for One, 4 for Two, 5 for Inner and 6 for the outline root. A walk goes
    // from 3 to 4, whose Next is 3 again; the children of 5 would begin with 4, its own parent.
    objects << "<< /Title (One) /Parent 6 0 R /Next 4 0 R >>";
    objects << "<< /Title (Two) /Parent 6 0 R /Prev 3 0 R /Next 3 0 R /First 5 0 R /Last 5 0 R /Count 1 >>";
    objects << "<< /Title (Inner) /Parent 4 0 R /First 4 0 R >>";
    objects << "<< /Type /Outlines /First 3 0 R /Last 4 0 R /Count 2 >>";
    objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>";
    Fixture f;
    ASSERT_TRUE(writeFile(f.path("loop.pdf"), buildPdf(objects)));
    f.open(f.path("loop.pdf"));
    auto tree = adopt(GetPdfBookmarkTree(f.doc.get()));
    // Each item appears once: the sibling run ends where it would return to One, and Inner shows
    // no children because its first child is its ancestor.
    EXPECT_EQ("One,Two(Inner)", outlineShape(tree.get(), nullptr));
    // Inserting at the front has to relink the start of the damaged run, and the shape below shows
    // that the old items stay reachable.
    auto added = createTitled(tree.get(), nullptr, nullptr, U"New");
    ASSERT_TRUE(added);
    EXPECT_EQ("New,One,Two(Inner)", outlineShape(tree.get(), nullptr));
}

// Sets a colour with one grey component and expects three equal components of an RGB space after
// reopening.
TEST(EngineOutline, ColoursAreStoredAsRgb)
{
    Fixture f;
    f.openFixture();
    auto tree = adopt(GetPdfBookmarkTree(f.doc.get()));
    auto item = createTitled(tree.get(), nullptr, nullptr, U"Red");
    // An item without a colour of its own gives null, not a default black.
    EXPECT_EQ(nullptr, adopt(item->GetColor()).get());

    auto factory = adopt(CreateFactory());
    // A colour space that declares one component and refuses both conversions, so the expected RGB
    // values can't come from this class.
    class Gray final : public CPdfUnknown<IPDFColorSpace> {
    public:
        int GetKind() override { return 1; }
        int GetComponentCount() override { return 1; }
        bool ConvertFrom(IPDFColorSpace *, const float *, float *) override { return false; }
        bool Convert(const float *, IPDFColorSpace *, float *) override { return false; }
    };
    class GrayColor final : public CPdfUnknown<IPDFColor> {
    public:
        // A new space for each call, handed over to the caller.
        IPDFColorSpace *GetColorSpace() override { return new Gray; }
        IPDFColor *Clone() override { return nullptr; }
        int GetComponentCount() override { return 1; }
        bool GetComponents(float *c) override
        {
            c[0] = 0.25f;
            return true;
        }
    };
    auto gray = adopt<IPDFColor>(new GrayColor);
    EXPECT_TRUE(item->SetColor(gray.get()));
    item = {};
    tree = {};
    const QString out = f.saveAndReopen("colour.pdf");
    const QString c = tool("mutool", {"show", out, "trailer/Root/Outlines/First/C"});
    // Accepts 0.25 as well as .25, since both are valid ways to write the number in PDF.
    EXPECT_TRUE(c.contains(QRegularExpression("\\[ 0?\\.25 0?\\.25 0?\\.25 \\]"))) << c.toStdString();
    tree = adopt(GetPdfBookmarkTree(f.doc.get()));
    item = adopt(tree->GetFirstChild(nullptr));
    auto colour = adopt(item->GetColor());
    ASSERT_TRUE(colour);
    ASSERT_EQ(3, colour->GetComponentCount());
    float comps[3] = {};
    ASSERT_TRUE(colour->GetComponents(comps));
    EXPECT_FLOAT_EQ(0.25f, comps[0]);
    // The space read back is of kind 2, not the kind 1 of the grey space that was set.
    EXPECT_EQ(2, adopt(colour->GetColorSpace())->GetKind());
    // Setting null takes the colour away again, and the item reads as it did before one was set.
    EXPECT_TRUE(item->SetColor(nullptr));
    EXPECT_EQ(nullptr, adopt(item->GetColor()).get());
}

// Follows two attachments through append, rename and remove, and compares names and bytes after
// saving. The name in the list and the file name inside the specification are separate, so they
// differ here on purpose.
TEST(EngineAttachments, AppendRenameRemoveAreSavedWithTheirBytes)
{
    Fixture f;
    f.openFixture();
    auto files = adopt(GetPdfFileSpecs(f.doc.get()));
    ASSERT_TRUE(files);
    EXPECT_EQ(0u, files->GetSize());
    EXPECT_EQ(nullptr, files->GetFileName(0));

    QByteArray payload;
    // As 7 is odd, each run of 256 steps goes through every byte value, zero included. A stream
    // cut at a zero byte or changed as text would therefore not compare equal.
    for (int i = 0; i < 5000; ++i)
        payload += char(i * 7);
    ASSERT_TRUE(writeFile(f.path("payload.bin"), payload));

    auto makeSpec = [&](const char32_t *fileName) {
        auto fileSpec = adopt(CreatePdfFileSpecification(f.doc.get()));
        TestWideString n(fileName);
        fileSpec->SetUnicodeFileName(&n);
        // A borrowed pointer: the file specification owns the embedded file, so it must not be
        // adopted.
        IPDFEmbeddedFile *embedded = fileSpec->NewEmbeddedFile();
        EXPECT_TRUE(embedded);
        auto source = FileStream::open(f.path("payload.bin"), "rb");
        EXPECT_TRUE(embedded && embedded->SetStream(source.get()));
        TestByteString mime("application/octet-stream");
        embedded->SetSubtype(&mime);
        return fileSpec;
    };
    auto first = makeSpec(U"first.bin");
    auto second = makeSpec(U"second.bin");
    TestByteString nameB("b.bin"), nameA("a.bin"), nameZ("z.bin"), missing("missing.bin");
    // Appended as b.bin and then a.bin, so finding a.bin at index 0 below proves the sorting.
    EXPECT_TRUE(files->Append(&nameB, first.get()));
    EXPECT_TRUE(files->Append(&nameA, second.get()));
    EXPECT_FALSE(files->Append(&nameA, first.get())); // taken
    EXPECT_EQ(2u, files->GetSize());
    EXPECT_EQ("a.bin", std::string(files->GetFileName(0)->GetBuffer())); // kept in name order
    // The list now holds b.bin and z.bin. The refused calls that follow must leave it so, which
    // the size check after them confirms.
    EXPECT_TRUE(files->Rename(&nameA, &nameZ));
    EXPECT_FALSE(files->Rename(&missing, &nameA));
    EXPECT_FALSE(files->Rename(&nameZ, &nameB)); // taken
    EXPECT_EQ(nullptr, files->GetFileByName(&nameA));
    EXPECT_TRUE(files->GetFileByName(&nameZ));
    EXPECT_FALSE(files->RemoveByName(&missing));
    EXPECT_EQ(2u, files->GetSize());
    files = {};
    first = {};
    second = {};

    QString out = f.saveAndReopen("attached.pdf");
    QString listed = tool("qpdf", {"--list-attachments", out});
    EXPECT_TRUE(listed.contains("b.bin") && listed.contains("z.bin") && !listed.contains("a.bin")) << listed.toStdString();
    QByteArray shownBytes;
    // Calls runTool directly, because tool decodes the output as UTF-8 and would alter binary
    // data.
    ASSERT_EQ(0, qwtest::runTool("qpdf", {"--show-attachment=z.bin", out}, &shownBytes));
    EXPECT_EQ(payload, shownBytes);

    files = adopt(GetPdfFileSpecs(f.doc.get()));
    IPDFFileSpecification *z = files->GetFileByName(&nameZ);
    ASSERT_TRUE(z);
    // The renaming changed the name in the list alone; the specification keeps the file name given
    // when it was made.
    EXPECT_EQ(U"second.bin", wide(z->GetUnicodeFileName()));
    IPDFEmbeddedFile *embedded = z->GetEmbeddedFile();
    ASSERT_TRUE(embedded);
    EXPECT_EQ(payload.size(), embedded->GetFileSize());
    EXPECT_EQ("application/octet-stream", bytes(embedded->GetSubtype()));
    auto content = adopt(embedded->GetStream());
    ASSERT_TRUE(content);
    QByteArray readBack(int(content->GetLength()), 0);
    EXPECT_EQ(size_t(readBack.size()), content->Read(readBack.data(), size_t(readBack.size())));
    EXPECT_EQ(payload, readBack);

    // Index 0 is b.bin in name order, so z.bin remains, and index 5 is then out of range.
    EXPECT_TRUE(files->RemoveAt(0));
    EXPECT_FALSE(files->RemoveAt(5));
    files = {};
    out = f.saveAndReopen("removed.pdf");
    listed = tool("qpdf", {"--list-attachments", out});
    EXPECT_TRUE(!listed.contains("b.bin") && listed.contains("z.bin")) << listed.toStdString();
}

// Sets and reads back the file identifier and the parameters of an embedded file in memory,
// without saving.
TEST(EngineAttachments, FileIdentifiersAndParameters)
{
    Fixture f;
    f.openFixture();
    auto fileSpec = adopt(CreatePdfFileSpecification(f.doc.get()));
    uint8_t a[16], b[16];
    // A new specification has no identifier, which is reported as false; the same holds after
    // ClearFileID.
    EXPECT_FALSE(fileSpec->GetFileID(a, b));
    uint8_t one[16], two[16];
    // The halves get 0 to 15 and 0xF0 to 0xFF. They share no value, so halves that were swapped or
    // written twice would be noticed.
    for (int i = 0; i < 16; ++i) {
        one[i] = uint8_t(i);
        two[i] = uint8_t(0xF0 + i);
    }
    EXPECT_TRUE(fileSpec->SetFileID(one, two));
    ASSERT_TRUE(fileSpec->GetFileID(a, b));
    EXPECT_EQ(0, memcmp(a, one, 16));
    EXPECT_EQ(0, memcmp(b, two, 16));
    EXPECT_TRUE(fileSpec->ClearFileID());
    EXPECT_FALSE(fileSpec->GetFileID(a, b));
    // Clearing reports whether there was something to clear, so the second call is false.
    EXPECT_FALSE(fileSpec->ClearFileID());

    IPDFEmbeddedFile *file = fileSpec->NewEmbeddedFile();
    ASSERT_TRUE(file);
    EXPECT_EQ(file, fileSpec->GetEmbeddedFile()); // owned by the file specification, one object
    EXPECT_EQ(file->GetID(), fileSpec->GetEmbeddedFile()->GetID());
    // The checksum has 16 characters, the length of an MD5 digest, which is what PDF stores here.
    // No content has been set, so the value must come back as given and not be calculated.
    TestByteString sum("0123456789abcdef"), mime("text/plain");
    file->SetSubtype(&mime);
    EXPECT_TRUE(file->SetCheckSum(&sum));
    EXPECT_EQ("0123456789abcdef", bytes(file->GetCheckSum()));
    EXPECT_EQ("text/plain", bytes(file->GetSubtype()));
    TestWideString created(U"D:20240102030405Z");
    EXPECT_TRUE(file->SetCreationDate(&created));
    EXPECT_EQ(U"D:20240102030405Z", wide(file->GetCreationDate()));
    EXPECT_TRUE(file->SetMacSubtype(0x54455854));
    EXPECT_TRUE(file->SetMacCreator(0x74747874));
    EXPECT_EQ(0x54455854u, file->GetMacSubtype());
    EXPECT_EQ(0x74747874u, file->GetMacCreator());
    // Without a resource fork the getter gives null.
    EXPECT_EQ(nullptr, adopt(file->GetMacResFork()).get());
}

// Compares the outline titles of the corpus files with those qpdf reports and reads their
// attachments along the way. It is skipped when there is no corpus or its manifest can't be
// opened.
TEST(EngineOutline, CorpusOutlinesMatchAnOutsideReader)
{
    QFile manifest(qwtest::sharedDir() + "/corpus/manifest.json");
    if (qwtest::corpusFiles().isEmpty() || !manifest.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no corpus";
    const QJsonArray entries = QJsonDocument::fromJson(manifest.readAll()).array();
    int checked = 0;
    for (const auto &e : entries) {
        const QJsonObject o = e.toObject();
        // A key that is absent counts as 0, so entries with neither outlines nor attachments are
        // passed over without opening the file.
        if (o.value("outlines").toInt() <= 0 && o.value("attach").toInt() <= 0)
            continue;
        const QString path = qwtest::corpusPath("pdf/" + o.value("name").toString());
        Ref<IPDFDocument> doc;
        // A file that doesn't open without a password is passed over and not counted as a failure.
        if (openFile(path, "", &doc) != IPDFDocument::Opened)
            continue;
        SCOPED_TRACE(path.toStdString());
        // Every attachment is readable.
        auto files = adopt(GetPdfFileSpecs(doc.get()));
        ASSERT_TRUE(files);
        for (uint32_t i = 0; i < files->GetSize(); ++i) {
            IPDFFileSpecification *fileSpec = files->GetFile(i);
            // A missing specification or embedded file is accepted. The stream is requested and
            // released at once, without comparing its content.
            if (fileSpec && fileSpec->GetEmbeddedFile())
                adopt(fileSpec->GetEmbeddedFile()->GetStream());
        }
        if (o.value("outlines").toInt() <= 0)
            continue;
        // Titles depth-first, as the engine and qpdf see them.
        QStringList mine;
        auto tree = adopt(GetPdfBookmarkTree(doc.get()));
        ASSERT_TRUE(tree);
        // A std::function, because the walk has to call itself by name. The limits of 10000
        // siblings and 50 levels bound it in a damaged outline. Each title is added before those
        // of its children, the same order as collect uses.
        std::function<void(IPDFBookmark *, int)> walk = [&](IPDFBookmark *parent, int depth) {
            int n = 0;
            for (auto item = adopt(tree->GetFirstChild(parent)); item && n < 10000 && depth < 50;
                 item = adopt(tree->GetNextSibling(item.get())), ++n) {
                mine << QString::fromStdU32String(wide(item->GetTitle()));
                // The results are dropped; the calls make the engine read the actions and the
                // destination of every item visited.
                adopt(item->GetActions());
                adopt(item->GetDestination());
                walk(item.get(), depth + 1);
            }
        };
        walk(nullptr, 0);
        QByteArray json;
        // qpdf ends with 3 when it only had warnings, and its output can still be used then.
        // Output that holds no outline leaves theirs empty, and the file is passed over below.
        if (qwtest::runTool("qpdf", {"--json", "--json-key=outlines", path}, &json) > 3)
            continue;
        QStringList theirs;
        std::function<void(const QJsonArray &)> collect = [&](const QJsonArray &items) {
            for (const auto &i : items) {
                theirs << i.toObject().value("title").toString();
                collect(i.toObject().value("kids").toArray());
            }
        };
        collect(QJsonDocument::fromJson(json).object().value("outlines").toArray());
        if (theirs.isEmpty())
            continue;
        // NUL characters inside titles are not text: the engine drops them.
        for (QString &t : theirs)
            t.remove(QChar(0));
        // Compares the whole lists, so order, duplicates and missing titles count as well as the
        // texts.
        EXPECT_EQ(theirs, mine);
        ++checked;
    }
    // Files can drop out at several points above; requiring at least 11 comparisons keeps the test
    // from passing when almost nothing was compared.
    EXPECT_GT(checked, 10);
}

} // namespace action_outline_attachment_tests
