#pragma once
// A field's control for one widget, the page field over a widget, and the
// page's list of them.

#include "annot/EngineDescriptors.h"
#include "core/DocObject.h"

#include "vellum/AcroForm.h"

#include <vector>

namespace nsVellum::engine {

class EngineFieldControl final : public CPdfUnknown<IPDFFieldControl> {
public:
    // A new handle on a widget (one reference); null when out of memory.
    static EngineFieldControl *create(const DocHandlePtr &doc, pdf_obj *widget);

    uint64_t GetID() override { return m_widget->id(); }
    IPDFField *GetField() override;
    IPDFAnnotWidget *GetWidget() override;
    uint32_t GetKind() override;
    IPDFWideString *GetExportValue() override;
    IPDFByteString *GetCheckedAPStatus() override;
    bool IsChecked() override;
    bool IsDefaultChecked() override;
    IPDFFieldControl *Clone() override;
    bool IsVisible() override;
    bool SetIsVisible(bool visible) override;
    bool IsLocked() override;
    bool SetIsLocked(bool locked) override;

private:
    explicit EngineFieldControl(AnnotObjectPtr widget) : m_widget(std::move(widget)) {}
    ~EngineFieldControl() override = default;
    std::string onState();
    bool annotFlag(int64_t bit);
    bool setAnnotFlag(int64_t bit, bool on);

    AnnotObjectPtr m_widget;
};

class EnginePageField final : public CPdfUnknown<IPDFPageField> {
public:
    static EnginePageField *create(const DocHandlePtr &doc, pdf_obj *widget);
    // A copy of a widget with its field's own entries, added to the document
    // as an object of its own; locked, may throw.
    static pdf_obj *cloneWidget(fz_context *ctx, pdf_document *doc, pdf_obj *widget);

    uint64_t GetID() override { return m_widget->id(); }
    uint32_t GetKind() override;
    IPDFFieldControl *GetFieldControl() override { return EngineFieldControl::create(m_widget->doc(), m_widget->get()); }
    bool SetName(IPDFWideString *name) override; // EnginePageField+Rename.cpp
    IPDFWideString *GetName() override;
    IPDFPageField *Clone() override;
    // The widget (lent); call with the document locked.
    pdf_obj *widgetObject() const { return m_widget->get(); }

private:
    explicit EnginePageField(AnnotObjectPtr widget) : m_widget(std::move(widget)) {}
    ~EnginePageField() override = default;

    AnnotObjectPtr m_widget;
};

class EnginePageFields final : public CPdfUnknown<IPDFPageFields> {
public:
    // The widgets of a page's /Annots (one reference); null on failure.
    static EnginePageFields *create(const DocHandlePtr &doc, pdf_obj *page);

    bool IsEmpty() override { return m_fields.empty(); }
    Iterator *GetBegin() override;
    Iterator *GetEnd() override;
    size_t GetSize() override { return m_fields.size(); }

    // EnginePageFields+Edit.cpp
    IPDFPageField *CreateField(uint32_t kind, IPDFWideString *name) override;
    IPDFPageField *AddField(IPDFPageField *field) override;
    IPDFPageField *InsertField(IPDFPageField *position, IPDFPageField *field) override;
    bool RemoveField(IPDFPageField *field) override;
    bool RemoveAll() override;
    bool ReorderFields(IPDFPageField *const *fields, size_t count) override;

private:
    EnginePageFields(std::vector<Ref<IPDFPageField>> fields, DocObject page)
        : m_fields(std::move(fields)), m_page(std::move(page))
    {
    }
    ~EnginePageFields() override = default;
    // Index of the entry with the field's ID; -1 when none.
    int indexOf(IPDFPageField *field);
    IPDFPageField *put(IPDFPageField *field, int at);

    std::vector<Ref<IPDFPageField>> m_fields;
    DocObject m_page;
};

} // namespace nsVellum::engine
