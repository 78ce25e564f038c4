#pragma once
// The engine's object model: every interface derives from IPDFUnknown and is
// reference counted.
//
// Who releases what (one rule for every header of the engine and its code):
// - An operation that answers an interface pointer hands the caller one
//   reference to release, whatever its name (Get…, Create…, New…, Clone…).
// - The only exceptions say "Lent" in their comment: the answer stays owned
//   by the object that gave it and lives as long as that object does; the
//   caller must not release it (FileSpec.h, IFontForString::GetPDFFont).
// - Arguments are lent for the call; an object that keeps one takes a
//   reference of its own.
// Inside the engine the same shows in names: a function whose raw pointer
// answer carries a reference for the caller is named new…, create… or
// Create… (or answers a Ref<T>); a raw pointer from any other function is lent.

#include "Export.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace nsVellum {

// A 16-byte GUID: first field 32-bit, next two 16-bit (little-endian in
// memory on this platform), then 8 bytes as written.
struct IID {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];

    friend bool operator==(const IID &a, const IID &b) { return std::memcmp(&a, &b, sizeof(IID)) == 0; }
};
static_assert(sizeof(IID) == 16, "IID must be 16 bytes");

class IPDFUnknown {
public:
    virtual ~IPDFUnknown() = default;
    // Answers false and leaves *out unset when the property is not supported.
    virtual bool QueryProperty(const IID &iid, void **out) = 0;
    virtual int64_t AddRef() = 0;
    virtual int64_t Release() = 0;
};

// Base of every implementation of an interface: a count that starts at 1,
// changed atomically; the object deletes itself when it reaches 0.
template <class Interface>
class CPdfUnknown : public Interface {
public:
    CPdfUnknown() = default;
    CPdfUnknown(const CPdfUnknown &) = delete;
    CPdfUnknown &operator=(const CPdfUnknown &) = delete;

    bool QueryProperty(const IID &, void **) override { return false; }
    int64_t AddRef() override { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }
    int64_t Release() override
    {
        const int64_t n = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (n == 0)
            delete this;
        return n;
    }

protected:
    ~CPdfUnknown() override = default;

private:
    std::atomic<int64_t> m_refCount{1};
};

// HRESULT-style result codes reported through GetPdfLastError().
namespace Result {
constexpr int32_t Ok = 0;
constexpr int32_t NotImplemented = int32_t(0x80004001u);
constexpr int32_t NoInterface = int32_t(0x80004002u);
constexpr int32_t InvalidPointer = int32_t(0x80004003u);
constexpr int32_t DivideByZero = int32_t(0x80020012u);
constexpr int32_t FileNotFound = int32_t(0x80070002u);
constexpr int32_t PathNotFound = int32_t(0x80070003u);
constexpr int32_t OutOfMemory = int32_t(0x8007000Eu);
constexpr int32_t EndOfStream = int32_t(0x80070026u);
constexpr int32_t InvalidArgument = int32_t(0x80070057u);
constexpr int32_t Arithmetic = int32_t(0x80070216u);
constexpr int32_t StackOverflow = int32_t(0x800703E9u);
constexpr int32_t Encryption = int32_t(0x80090020u);
constexpr int32_t Unknown = int32_t(0x80131501u);
constexpr int32_t ArgumentOutOfRange = int32_t(0x80131502u);
constexpr int32_t IndexOutOfRange = int32_t(0x80131508u);
constexpr int32_t InvalidOperation = int32_t(0x80131509u);
constexpr int32_t Serialization = int32_t(0x8013150Cu);
constexpr int32_t NotSupported = int32_t(0x80131515u);
constexpr int32_t Overflow = int32_t(0x80131516u);
constexpr int32_t EntryPointNotFound = int32_t(0x80131522u);
constexpr int32_t TypeInitialization = int32_t(0x80131534u);
constexpr int32_t Format = int32_t(0x80131537u);
constexpr int32_t IO = int32_t(0x80131620u);
// The caller asked the operation to stop; nothing it would have changed was.
constexpr int32_t Cancelled = int32_t(0x800704C7u);
} // namespace Result

class IPDFFactory;

} // namespace nsVellum

extern "C" {
// A new engine factory owned by the caller; null on failure.
VELLUM_EXPORT nsVellum::IPDFFactory *CreateFactory();
// The result code of the last failed engine call on this thread (0: none).
VELLUM_EXPORT int32_t GetPdfLastError();
// Lets implementations of engine interfaces outside the engine (the model's
// strings, streams, collections) report a failure the same way.
VELLUM_EXPORT void SetPdfLastError(int32_t code);
}
