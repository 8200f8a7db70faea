/*
 * Keeps the handlers in an immutable vector behind an atomic shared pointer. Add and Remove edit a
 * copy and swap it in, while Count and Invoke read whichever vector is current.
 */
#include "console/controller/switch_event.hpp"

#include <algorithm>

#include "base/callback_label.hpp"

namespace Core::Log {

void SwitchEventList::Add(Handler handler) {
    if (!handler) return;
    std::shared_ptr<const List> current = handlers.load();
    std::shared_ptr<const List> next;
    // A failed swap reloads `current`, so the copy is rebuilt from the newer list and no
    // concurrent change is lost.
    do {
        auto list = std::make_shared<List>(*current);
        list->push_back(handler);
        next = std::move(list);
    } while (!handlers.compare_exchange_weak(current, next));
}

void SwitchEventList::Remove(const Handler& handler) {
    std::shared_ptr<const List> current = handlers.load();
    std::shared_ptr<const List> next;
    do {
        auto it = std::find(current->rbegin(), current->rend(), handler);
        if (it == current->rend()) return;
        auto list = std::make_shared<List>(*current);
        // `std::next(it).base()` points forward at the match: in A, B, A, removing A erases index
        // 2.
        list->erase(list->begin() + (std::next(it).base() - current->begin()));
        next = std::move(list);
    } while (!handlers.compare_exchange_weak(current, next));
}

void SwitchEventList::Clear() {
    handlers.store(std::make_shared<const List>());
}

std::size_t SwitchEventList::Count() const {
    return handlers.load()->size();
}

void SwitchEventList::Invoke(bool visible) const {
    // Handlers added or removed during the walk take effect from the next raise.
    std::shared_ptr<const List> snapshot = handlers.load();
    Engine::CallbackLabel label("Console.SwitchEvent", "");
    for (const Handler& h : *snapshot)
        h(visible);
}

}  // namespace Core::Log
