#pragma once

#include <atomic>
#include <mutex>

namespace Core {

// Every plain singleton created so far, so that a game restarted in place (development builds) starts
// from none. Main thread only, with no other thread asking for a singleton meanwhile.
class Singletons {
  public:
    // Destroys them, the last created first; the next GetInstance of each creates it anew.
    static void DestroyAll();
    // Internal: the singleton base records each instance it creates.
    static void Record(void (*destroy)());
};

// A lazily created plain singleton. GetInstance may be called from any thread: creation happens at most
// once, under the creation lock. The instance is published before OnInitial runs, so code called from
// OnInitial already reaches it; a failure in the constructor or OnInitial propagates to the caller.
template <typename T>
class Singleton {
  public:
    static T* Instance() { return GetInstance(); }

    static T* GetInstance() {
        if (T* existing = instance.load(std::memory_order_acquire)) return existing;
        std::lock_guard<std::mutex> lock(lockObject);
        if (T* existing = instance.load(std::memory_order_relaxed)) return existing;
        T* created = new T();  // lives for the process, unless a restart in place destroys it
        instance.store(created, std::memory_order_release);
        Singletons::Record(&Singleton<T>::Destroy);
        static_cast<Singleton<T>*>(created)->OnInitial();
        return created;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

  protected:
    Singleton() = default;
    virtual ~Singleton() = default;
    virtual void OnInitial() {}

  private:
    static void Destroy() { delete instance.exchange(nullptr, std::memory_order_acq_rel); }

    static inline std::atomic<T*> instance{nullptr};
    static inline std::mutex lockObject;
};

}  // namespace Core
