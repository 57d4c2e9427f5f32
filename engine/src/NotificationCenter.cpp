#include "engine/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter instance;
    return &instance;
}

void NotificationCenter::addObserver(const void* observer, const std::string& name, Handler handler) {
    // One registration per observer and name: entering a scene twice must not double the calls.
    for (const Entry& e : m_entries)
        if (!e.removed && e.observer == observer && e.name == name) return;
    m_entries.push_back(Entry{observer, name, std::move(handler)});
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name) {
    for (Entry& e : m_entries)
        if (e.observer == observer && e.name == name) e.removed = true;
    if (m_posting == 0)
        m_entries.erase(
            std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.removed; }),
            m_entries.end());
}

void NotificationCenter::removeAllObservers(const void* observer) {
    for (Entry& e : m_entries)
        if (e.observer == observer) e.removed = true;
    if (m_posting == 0)
        m_entries.erase(
            std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.removed; }),
            m_entries.end());
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // Entries are only marked while a post runs, so indices stay valid; observers added meanwhile
    // hear from the next post on.
    ++m_posting;
    const size_t count = m_entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (m_entries[i].removed || m_entries[i].name != name) continue;
        Handler handler = m_entries[i].handler;  // the vector may grow while it runs
        handler(object);
    }
    if (--m_posting == 0)
        m_entries.erase(
            std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.removed; }),
            m_entries.end());
}

}  // namespace engine
