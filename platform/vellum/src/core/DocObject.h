#pragma once
// One object of a document held by an engine object: a reference of its own
// to the pdf_obj, and the document handle that keeps the document alive.
// The reference is dropped with the document locked.
//
// The typed entry accessors read and write the (resolved) dictionary with
// the document locked, inside a MuPDF guard that holds only plain locals;
// values are copied into C++ objects after the guard. Readers answer
// nullopt for a missing entry, one of another type, or a MuPDF error;
// setters answer false on a MuPDF error (last error set), and a nullopt
// value removes the entry.

#include "core/DocHandle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nsVellum::engine {

class DocObject {
public:
    DocObject() = default;
    // Keeps a reference of its own to obj (which may be null); the
    // dictionary of a numbered object is kept as its indirect reference.
    DocObject(DocHandlePtr doc, pdf_obj *obj);
    // Takes over a reference the caller kept.
    static DocObject adopt(DocHandlePtr doc, pdf_obj *obj);
    ~DocObject();
    DocObject(DocObject &&other) noexcept;
    DocObject &operator=(DocObject &&other) noexcept;
    DocObject(const DocObject &) = delete;
    DocObject &operator=(const DocObject &) = delete;

    explicit operator bool() const { return m_obj != nullptr; }
    const DocHandlePtr &doc() const { return m_doc; }
    pdf_obj *get() const { return m_obj; }
    // The object with an indirect reference resolved.
    pdf_obj *dict(fz_context *ctx) const { return pdf_resolve_indirect(ctx, m_obj); }
    // Holds another object of the same document instead (kept; the old one
    // dropped). Call with the document locked.
    void rebind(fz_context *ctx, pdf_obj *obj);
    // An indirect reference to the object; a direct object becomes one of
    // its own on first need (this holder keeps editing it). Call with the
    // document locked, inside fz_try.
    pdf_obj *indirectRef(fz_context *ctx);
    // The object number; 0 for a direct object.
    int number() const;

    std::optional<bool> boolean(pdf_obj *key) const;
    std::optional<int64_t> integer(pdf_obj *key) const;
    std::optional<double> real(pdf_obj *key) const;
    std::optional<std::string> name(pdf_obj *key) const;
    // The bytes of a string entry.
    std::optional<std::string> string(pdf_obj *key) const;
    std::optional<fz_rect> rect(pdf_obj *key) const;
    // An array whose items are all numbers.
    std::optional<std::vector<double>> numbers(pdf_obj *key) const;

    bool setBoolean(pdf_obj *key, std::optional<bool> value);
    bool setInteger(pdf_obj *key, std::optional<int64_t> value);
    bool setReal(pdf_obj *key, std::optional<double> value);
    bool setName(pdf_obj *key, const std::optional<std::string> &value);
    bool setString(pdf_obj *key, const std::optional<std::string> &value);
    bool setRect(pdf_obj *key, const std::optional<fz_rect> &value);
    bool setNumbers(pdf_obj *key, const std::optional<std::vector<double>> &value);
    bool remove(pdf_obj *key);

    // Runs f(ctx, dict) with the document locked, inside a MuPDF guard; f
    // must not own C++ objects that need destruction. False on an error.
    template <class F>
    bool withDict(F &&f) const
    {
        auto guard = m_doc->lock();
        fz_context *ctx = threadContext();
        return fzGuard(ctx, [&] { f(ctx, dict(ctx)); });
    }

private:
    void holdByReference(fz_context *ctx);

    DocHandlePtr m_doc;
    pdf_obj *m_obj = nullptr;
};

// Whether a and b stand for one object: the same number for two indirect
// references, else the same resolved object (as /Annots and /IRT name them).
bool sameObject(fz_context *ctx, pdf_obj *a, pdf_obj *b);

} // namespace nsVellum::engine
