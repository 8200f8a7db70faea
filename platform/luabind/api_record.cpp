/*
 * Collects what the script registrations report about the API, so that the stub generator can read
 * it back later. All of it sits in one process-wide store that each function reaches through
 * Get(). Classes and members must exist before the functions that name parameters, results or docs
 * run, since those only edit entries they find and otherwise do nothing. Lookups are linear scans,
 * and a repeated registration is merged, replaced or dropped depending on the kind of entry.
 */
#include "luabind/api_record.hpp"

#include <algorithm>

namespace LuaBind::Api {

namespace {

struct Records {
    bool recording = false;
    // Held by pointer so that a Class& from ClassNamed stays valid when the vector grows.
    std::vector<std::unique_ptr<Class>> classes;
    std::vector<ModuleFunction> functions;
    std::vector<Delegate> delegates;
    std::vector<Enum> enums;
    std::vector<std::pair<TypeName, std::vector<std::string>>> callbackNames;
};

Records& Get() {
    static Records records;
    return records;
}

}  // namespace

// Callers must test this themselves: the functions below store what they are given whether or not
// the flag is set.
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
            // A later call can supply a type that was null at first, but a null never erases one.
            // `library` stays as the first call set it.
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
        if (existing.name == member.name && existing.kind == member.kind &&
            existing.isStatic == member.isStatic) {
            // A second registration of the same form (another state) adds nothing.
            for (auto& form : member.forms) {
                // Types compare by function pointer. Overloads that differ only in `required`
                // count as two forms.
                auto same = [&](const Form& f) {
                    return f.params == form.params && f.result == form.result && f.required == form.required;
                };
                // Names given again for a form recorded before are kept.
                if (std::none_of(existing.forms.begin(), existing.forms.end(), same))
                    existing.forms.push_back(form);
            }
            // Once writable, a property stays so: a read-only registration followed by a writable
            // one gives true, in either order.
            existing.writable = existing.writable || member.writable;
            if (member.type) existing.type = member.type;
            return;
        }
    }
    cls.members.push_back(std::move(member));
}

std::vector<std::pair<std::string, std::string>> SplitParams(std::string_view names) {
    auto trim = [](std::string_view text) {
        while (text.starts_with(' '))
            text.remove_prefix(1);
        while (text.ends_with(' '))
            text.remove_suffix(1);
        return std::string(text);
    };
    std::vector<std::pair<std::string, std::string>> out;
    int depth = 0;
    std::size_t start = 0;
    // Runs one step past the end, where a made-up comma closes the last piece. For "key:
    // Engine.KeyCode, n" the real comma is at 19 and the made-up one at 22, giving {"key",
    // "Engine.KeyCode"} and {"n", ""}. If a bracket is still open there, the last piece is not
    // emitted.
    for (std::size_t i = 0; i <= names.size(); ++i) {
        const char c = i < names.size() ? names[i] : ',';
        if (c == '(' || c == '<' || c == '{' || c == '[') ++depth;
        if (c == ')' || c == '>' || c == '}' || c == ']') --depth;
        if (c != ',' || depth > 0) continue;
        std::string_view piece = names.substr(start, i - start);
        start = i + 1;
        // Blank pieces take no position: "a,,b" makes b the second name.
        if (trim(piece).empty()) continue;
        const std::size_t colon = piece.find(':');
        out.emplace_back(trim(piece.substr(0, colon)),
                         colon == std::string_view::npos ? std::string() : trim(piece.substr(colon + 1)));
    }
    return out;
}

// Overwrites the names and types of the forms present now, so call it after the member's overloads
// are added.
void NameParams(Class& cls, const std::string& member, std::string_view names) {
    std::vector<std::string> split, types;
    for (auto& [name, type] : SplitParams(names)) {
        split.push_back(std::move(name));
        types.push_back(std::move(type));
    }
    // Every form of the member: an overload with fewer parameters takes the first names.
    for (auto& m : cls.members) {
        if (m.name != member) continue;
        for (auto& form : m.forms) {
            form.names = split;
            form.types = types;
        }
    }
}

// The stubs print this only for a form whose `result` is set; naming the result of a void form
// shows nothing.
void NameResult(Class& cls, const std::string& member, std::string_view type) {
    for (auto& m : cls.members) {
        if (m.name != member) continue;
        for (auto& form : m.forms)
            form.resultType = std::string(type);
    }
}

void Describe(Class& cls, const std::string& member, std::string_view doc) {
    if (member.empty()) {
        cls.doc = std::string(doc);
        return;
    }
    for (auto& m : cls.members)
        if (m.name == member) m.doc = std::string(doc);
}

void AddEnum(Enum values) {
    auto& enums = Get().enums;
    auto same = [&](const Enum& e) { return e.module == values.module && e.name == values.name; };
    // The first enum of a given module and name wins; later ones are dropped whole.
    if (std::none_of(enums.begin(), enums.end(), same)) enums.push_back(std::move(values));
}

// Only the names are kept; any types written after a colon are discarded.
void NameCallback(TypeName signature, std::string_view names) {
    std::vector<std::string> split;
    for (auto& [name, type] : SplitParams(names))
        split.push_back(std::move(name));
    auto& known = Get().callbackNames;
    for (auto& [key, existing] : known) {
        if (key == signature) {
            existing = std::move(split);
            return;
        }
    }
    known.emplace_back(signature, std::move(split));
}

// The pointer leads into the store, so use it before the next NameCallback, which may move or
// replace the list.
const std::vector<std::string>* CallbackParamNames(TypeName signature) {
    for (const auto& [key, names] : Get().callbackNames)
        if (key == signature) return &names;
    return nullptr;
}

// Appends without looking for an equal name, unlike AddEnum and AddDelegate.
void AddModuleFunction(std::string_view module, std::string_view name, Form form) {
    Get().functions.push_back({std::string(module), std::string(name), std::move(form)});
}

void AddDelegate(std::string cppName, TypeName shape) {
    auto& delegates = Get().delegates;
    auto same = [&](const Delegate& d) { return d.cppName == cppName; };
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
const std::vector<Enum>& Enums() {
    return Get().enums;
}

std::string ClassName(const TypeInfo& info) {
    // Before registration a type is known by its C++ name, which scripts never see.
    if (info.name.find("::") != std::string::npos || info.name.find('<') != std::string::npos) return "any";
    return info.name;
}

}  // namespace LuaBind::Api
