#include "engine/Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

void Ref::release() {
    assert(m_refCount > 0 && "release() of an object nobody holds");
    if (--m_refCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::shared().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::shared() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    // Objects released here may autorelease others from their destructors; those wait for the next
    // drain, so take the current list out first and never touch the member vector while releasing.
    std::vector<Ref*> objects;
    objects.swap(m_objects);
    for (Ref* object : objects) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

}  // namespace engine
