#pragma once
// RAII holder of one engine reference, so every reference is released once.

#include <utility>

namespace nsVellum {

template <class T>
class Ref {
public:
    Ref() = default;
    // Takes over the reference the caller owns (a create/get result).
    static Ref adopt(T *p) { Ref r; r.m_p = p; return r; }
    // Adds a reference of its own (a lent pointer).
    static Ref retain(T *p)
    {
        if (p)
            p->AddRef();
        return adopt(p);
    }

    Ref(const Ref &o) : m_p(o.m_p) { if (m_p) m_p->AddRef(); }
    Ref(Ref &&o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U>
    Ref(Ref<U> &&o) noexcept : m_p(o.detach()) {}
    Ref &operator=(Ref o) noexcept { std::swap(m_p, o.m_p); return *this; }
    ~Ref() { reset(); }

    void reset()
    {
        if (T *p = std::exchange(m_p, nullptr))
            p->Release();
    }
    // Hands the reference to the caller.
    T *detach() { return std::exchange(m_p, nullptr); }
    T *get() const { return m_p; }
    T *operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T *m_p = nullptr;
};

} // namespace nsVellum
