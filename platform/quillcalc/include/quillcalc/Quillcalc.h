#pragma once
// The form-script library: script objects parsed from, and written back as,
// the form-function text that field scripts hold. Strings are wide strings
// of 4-byte characters, one UTF-32 code unit per character.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace nsQuillcalc {

using FieldList = std::vector<std::wstring>;

class Quillcalc {
public:
    enum Type : std::uint32_t { TypeFormat = 0, TypeValidate = 1, TypeCalculate = 2 };

    // Parses a script of the given type. Never null: a text that is not
    // exactly one call of the type's family comes back as the type's
    // custom kind holding the text unchanged. One reference for the caller.
    static Quillcalc *GetInstance(const std::wstring &script, Type type, bool keystroke);

    // Gives back one reference; the object goes with the last.
    virtual void Release();
    virtual Type GetType() const = 0;
    // The script text of the current parameters.
    virtual std::wstring GetJavaScript() const = 0;

    void AddRef() { m_references.fetch_add(1, std::memory_order_relaxed); }

    Quillcalc(const Quillcalc &) = delete;
    Quillcalc &operator=(const Quillcalc &) = delete;

protected:
    Quillcalc();
    virtual ~Quillcalc();

private:
    std::atomic<std::int32_t> m_references{1};
};

// Script objects alive in the process, of every kind.
std::int64_t LiveObjectCount();

} // namespace nsQuillcalc
