/*
 * Collects what the script registrations say about classes, members, module functions and
 * delegates into one process-wide store, which the stub generator reads afterwards. A class is
 * found or created with ClassNamed, then filled through AddMember and NameParams. The functions
 * that add entries don't test the recording flag themselves, so that is left to their callers.
 * Nothing here takes a lock or removes an entry.
 */
#include "luabind/api_record.hpp"

#include <algorithm>

namespace LuaBind::Api {

namespace {

struct Records {
    bool recording = false;
    // Held by pointer so that a Class& handed out by ClassNamed stays valid when the vector grows.
    std::vector<std::unique_ptr<Class>> classes;
    std::vector<ModuleFunction> functions;
    std::vector<Delegate> delegates;
};

Records& Get() {
    static Records records;
    return records;
}

}  // namespace

bool Recording() noexcept {
    return Get().recording;
}

void StartRecording() {
    Get().recording = true;
}

Class& ClassNamed(std::string_view module, std::string_view name, const TypeInfo* type, bool library) {
    auto& classes = Get().classes;
    for (auto& cls : classes) {
        if (cls->module == module && cls->name == name) {
            // A null type never erases one already known, while library keeps the value given by
            // the first call.
            if (type) cls->type = type;
            return *cls;
        }
    }
    auto cls = std::make_unique<Class>();
    cls->module = std::string(module);
    cls->name = std::string(name);
    cls->type = type;
    cls->library = library;
    classes.push_back(std::move(cls));
    return *classes.back();
}

void AddMember(Class& cls, Member member) {
    for (auto& existing : cls.members) {
        // A static and an instance member may share a name and stay separate entries.
        if (existing.name == member.name && existing.kind == member.kind &&
            existing.isStatic == member.isStatic) {
            // A second registration of the same form (another state) adds nothing.
            for (auto& form : member.forms) {
                // Types are compared by the address of their naming function, and parameter names
                // don't count.
                auto same = [&](const Form& f) {
                    return f.params == form.params && f.result == form.result && f.required == form.required;
                };
                // Names given again for a form recorded before are kept.
                if (std::none_of(existing.forms.begin(), existing.forms.end(), same))
                    existing.forms.push_back(form);
            }
            // Once one registration makes the property writable, it stays so.
            existing.writable = existing.writable || member.writable;
            if (member.type) existing.type = member.type;
            return;
        }
    }
    cls.members.push_back(std::move(member));
}

// Reaches only forms already recorded, so it has to run after AddMember. "url, func" becomes "url"
// and "func"; the empty piece in "a,,b" keeps its place, so "b" still names the third parameter.
void NameParams(Class& cls, const std::string& member, std::string_view names) {
    std::vector<std::string> split;
    while (!names.empty()) {
        const std::size_t comma = names.find(',');
        std::string_view name = names.substr(0, comma);
        while (name.starts_with(' ')) name.remove_prefix(1);
        while (name.ends_with(' ')) name.remove_suffix(1);
        split.emplace_back(name);
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
    }
    // Every form of the member: an overload with fewer parameters takes the first names.
    for (auto& m : cls.members) {
        if (m.name != member) continue;
        for (auto& form : m.forms) form.names = split;
    }
}

void AddModuleFunction(std::string_view module, std::string_view name, Form form) {
    Get().functions.push_back({std::string(module), std::string(name), std::move(form)});
}

void AddDelegate(std::string cppName, TypeName shape) {
    auto& delegates = Get().delegates;
    auto same = [&](const Delegate& d) { return d.cppName == cppName; };
    // The first shape recorded for a C++ name stays.
    if (std::none_of(delegates.begin(), delegates.end(), same))
        delegates.push_back({std::move(cppName), shape});
}

const std::vector<std::unique_ptr<Class>>& Classes() {
    return Get().classes;
}
const std::vector<ModuleFunction>& ModuleFunctions() {
    return Get().functions;
}
const std::vector<Delegate>& Delegates() {
    return Get().delegates;
}

std::string ClassName(const TypeInfo& info) {
    // Before registration a type is known by its C++ name, which scripts never see.
    if (info.name.find("::") != std::string::npos || info.name.find('<') != std::string::npos) return "any";
    return info.name;
}

}  // namespace LuaBind::Api
