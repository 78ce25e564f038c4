#pragma once
// A shared reference in four bytes, for objects held many thousand times
// over (a glyph holds its text object, style and marks, and a page holds
// thousands of glyphs, each paid for in fresh memory). The reference is a
// number naming a slot; the slot holds one std::shared_ptr and counts the
// references to it. Converts to and from std::shared_ptr, so it reads and
// assigns as one.

#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace nsVellum::engine::text {

class SharedSlots {
public:
    struct Slot {
        std::shared_ptr<const void> held;
        std::atomic<uint32_t> refs{0};
        uint32_t nextFree = 0;
    };
    // Slots come in blocks of 4,096 as needed, up to 2^26 of them.
    static constexpr unsigned kSlotBits = 12;
    static constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
    static constexpr uint32_t kBlocks = 1u << 14;

    // A new slot holding `held` (not null), counted once. Throws
    // std::bad_alloc when no slot is left.
    static uint32_t take(std::shared_ptr<const void> held);
    static void keep(uint32_t id) { slot(id).refs.fetch_add(1, std::memory_order_relaxed); }
    // Drops one count; the last drops what the slot held.
    static void drop(uint32_t id);
    static Slot &slot(uint32_t id)
    {
        return s_blocks[id >> kSlotBits].load(std::memory_order_acquire)[id & kSlotMask];
    }

private:
    static void release(uint32_t id);
    static std::atomic<Slot *> s_blocks[kBlocks];
};

template <class T>
class SharedRef {
public:
    SharedRef() = default;
    SharedRef(std::nullptr_t) {}
    template <class U>
        requires std::is_convertible_v<U *, T *>
    SharedRef(std::shared_ptr<U> p)
        : m_id(p ? SharedSlots::take(std::shared_ptr<const void>(std::move(p), static_cast<T *>(p.get())))
                 : 0)
    {
    }
    SharedRef(const SharedRef &o) noexcept : m_id(o.m_id)
    {
        if (m_id)
            SharedSlots::keep(m_id);
    }
    SharedRef(SharedRef &&o) noexcept : m_id(std::exchange(o.m_id, 0)) {}
    SharedRef &operator=(SharedRef o) noexcept
    {
        std::swap(m_id, o.m_id);
        return *this;
    }
    ~SharedRef()
    {
        if (m_id)
            SharedSlots::drop(m_id);
    }

    T *get() const { return m_id ? static_cast<T *>(const_cast<void *>(SharedSlots::slot(m_id).held.get())) : nullptr; }
    T *operator->() const { return get(); }
    T &operator*() const { return *get(); }
    explicit operator bool() const { return m_id != 0; }
    operator std::shared_ptr<T>() const
    {
        if (!m_id)
            return nullptr;
        return std::shared_ptr<T>(SharedSlots::slot(m_id).held, get());
    }

    friend bool operator==(const SharedRef &a, const SharedRef &b) { return a.get() == b.get(); }
    friend bool operator==(const SharedRef &a, std::nullptr_t) { return !a; }
    template <class U>
    friend bool operator==(const SharedRef &a, const std::shared_ptr<U> &b)
    {
        return a.get() == b.get();
    }

private:
    uint32_t m_id = 0;
};

} // namespace nsVellum::engine::text
