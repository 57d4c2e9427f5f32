#pragma once
// Intrusive reference counting. An object starts with one reference owned by its creator;
// `autorelease()` hands that reference to the pool the Director drains after every frame, so a
// node made with `create()` lives as long as a parent (or a RefPtr) keeps it.

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++m_refCount; }
    void release();
    Ref* autorelease();
    uint32_t getReferenceCount() const { return m_refCount; }

private:
    uint32_t m_refCount = 1;
};

// Releases its objects when drained. There is one shared pool; the Director drains it once per frame.
class AutoreleasePool {
public:
    static AutoreleasePool& shared();
    void add(Ref* object) { m_objects.push_back(object); }
    void drain();
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> m_objects;
};

// A retaining smart pointer for Ref objects.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : m_ptr(p) {
        if (m_ptr) m_ptr->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.m_ptr) {}
    RefPtr(RefPtr&& o) noexcept : m_ptr(o.m_ptr) { o.m_ptr = nullptr; }
    ~RefPtr() {
        if (m_ptr) m_ptr->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(m_ptr, o.m_ptr);
        return *this;
    }
    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    void reset(T* p = nullptr) { *this = RefPtr(p); }
    bool operator==(const RefPtr& o) const { return m_ptr == o.m_ptr; }
    bool operator!=(const RefPtr& o) const { return m_ptr != o.m_ptr; }

private:
    T* m_ptr = nullptr;
};

}  // namespace engine
