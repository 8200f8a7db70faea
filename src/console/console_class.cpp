/*
 * Walks the tables of declared console methods to collect marked methods or to look one up by
 * name. Both instance walks go depth first from the derived class to its bases, converting the
 * instance at each step so that a method is paired with an object of its declaring class. They
 * share the rule that a nearer declaration hides the bases' methods of the same name, and they
 * visit each class once. Static methods are taken from the class itself, without its bases.
 */
#include "console/console_class.hpp"

#include <algorithm>
#include <set>

#include <fmt/format.h>

namespace Core {

namespace {

using Names = std::set<std::string, std::less<>>;

// `hidden` is passed by value so that names declared along one branch do not hide methods in a
// sibling base. `visited` is shared by the whole walk, so a base reached by two paths is reported
// once, through the first.
void ScanInstance(const ConsoleClassInfo& type, const Log::Instance& instance, Names hidden,
                  std::set<const ConsoleClassInfo*>& visited, std::vector<MarkedMethod>& out) {
    if (!visited.insert(&type).second) return;
    for (const ConsoleMethodEntry& m : type.Methods()) {
        if (m.method->IsStatic() || hidden.contains(m.name)) continue;
        if (m.mark) out.push_back({*m.mark, m.method, instance});
    }
    // Names are added only after the loop above, so overloads within one class do not hide each
    // other. Unmarked methods are added too and hide a marked base method.
    for (const ConsoleMethodEntry& m : type.Methods()) {
        if (!m.method->IsStatic()) hidden.insert(m.name);
    }
    for (const auto& base : type.Bases())
        ScanInstance(*base.info, base.upcast(instance), hidden, visited, out);
}

[[noreturn]] void ThrowAmbiguous(std::string_view name, const ConsoleClassInfo& type) {
    throw AmbiguousMatchException(
        fmt::format("Ambiguous match found: '{}' names more than one method of '{}'.", name, type.Name()));
}

void FindInstance(const ConsoleClassInfo& type, std::string_view name, const Log::Instance& instance,
                  std::set<const ConsoleClassInfo*>& visited, std::vector<MarkedMethod>& found,
                  const ConsoleClassInfo& origin) {
    if (!visited.insert(&type).second) return;
    std::size_t own = 0;
    for (const ConsoleMethodEntry& m : type.Methods()) {
        if (m.method->IsStatic() || m.name != name) continue;
        // `origin` is the class the search began at, so the message names the type the caller
        // asked about.
        if (++own > 1) ThrowAmbiguous(name, origin);
        found.push_back({ConsoleMethodAttribute(m.name, {}), m.method, instance});
    }
    // A method declared here hides the bases' methods of the same name.
    if (own > 0) return;
    for (const auto& base : type.Bases())
        FindInstance(*base.info, name, base.upcast(instance), visited, found, origin);
}

}  // namespace

std::vector<MarkedMethod> ConsoleClassInfo::ScanInstanceMethods(const Log::Instance& instance) const {
    std::vector<MarkedMethod> out;
    std::set<const ConsoleClassInfo*> visited;
    ScanInstance(*this, instance, {}, visited, out);
    return out;
}

std::vector<MarkedMethod> ConsoleClassInfo::ScanStaticMethods() const {
    std::vector<MarkedMethod> out;
    for (const ConsoleMethodEntry& m : methods_) {
        if (m.method->IsStatic() && m.mark) out.push_back({*m.mark, m.method, Log::Instance()});
    }
    return out;
}

MarkedMethod ConsoleClassInfo::FindInstanceMethod(std::string_view name,
                                                  const Log::Instance& instance) const {
    std::vector<MarkedMethod> found;
    std::set<const ConsoleClassInfo*> visited;
    FindInstance(*this, name, instance, visited, found, *this);
    // Overloads within one class have already thrown; this catches separate bases that each
    // contribute a method of that name.
    if (found.size() > 1) ThrowAmbiguous(name, *this);
    if (found.empty()) return {ConsoleMethodAttribute({}, {}), nullptr, Log::Instance()};
    return found.front();
}

Log::MethodPtr ConsoleClassInfo::FindStaticMethod(std::string_view name) const {
    Log::MethodPtr hit;
    for (const ConsoleMethodEntry& m : methods_) {
        if (!m.method->IsStatic() || m.name != name) continue;
        if (hit) ThrowAmbiguous(name, *this);
        hit = m.method;
    }
    return hit;
}

ConsoleModule& ConsoleModule::AddType(const ConsoleClassInfo& type) {
    // Compared by address, which identifies a class because ConsoleClass::Info returns the same
    // table on each call.
    if (std::find(types_.begin(), types_.end(), &type) == types_.end()) types_.push_back(&type);
    return *this;
}

}  // namespace Core
