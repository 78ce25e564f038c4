#pragma once
// An owning pointer to a script object that gives its reference back through
// a release policy when it is reset or destroyed.

#include <utility>

namespace nsQuillcalc {

struct CallRelease {
    template <class T> static void Release(T *object)
    {
        if (object)
            object->Release();
    }
};

template <class T, class ReleasePolicy = CallRelease> class scoped_ptr {
public:
    explicit scoped_ptr(T *object = nullptr) noexcept : m_object(object) { }
    ~scoped_ptr() { ReleasePolicy::Release(m_object); }

    scoped_ptr(const scoped_ptr &) = delete;
    scoped_ptr &operator=(const scoped_ptr &) = delete;

    // Takes over `object`; the one held before is released, unless it is the same.
    void reset(T *object = nullptr)
    {
        if (object == m_object)
            return;
        T *previous = std::exchange(m_object, object);
        ReleasePolicy::Release(previous);
    }
    // Hands the object over without releasing it.
    T *release() noexcept { return std::exchange(m_object, nullptr); }

    T *get() const noexcept { return m_object; }
    T *operator->() const noexcept { return m_object; }
    T &operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

private:
    T *m_object;
};

} // namespace nsQuillcalc
