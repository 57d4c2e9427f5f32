#pragma once
// Named notifications posted to observers on the main thread.

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Ref;

class NotificationCenter {
public:
    using Handler = std::function<void(Ref* object)>;
    static NotificationCenter* getInstance();
    // `observer` is only a key for removal. A second registration of the same observer and name
    // is ignored.
    void addObserver(const void* observer, const std::string& name, Handler handler);
    void removeObserver(const void* observer, const std::string& name);
    void removeAllObservers(const void* observer);
    // Calls every observer of `name`, in the order they were added; observers may remove
    // themselves (or others) while being called.
    void postNotification(const std::string& name, Ref* object = nullptr);

private:
    struct Entry {
        const void* observer;
        std::string name;
        Handler handler;
        bool removed = false;
    };
    std::vector<Entry> m_entries;
    int m_posting = 0;
};

}  // namespace engine
