#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "base/delegate.hpp"
#include "luabind/api_types.hpp"
#include "luabind/thunks.hpp"
#include "luabind/type_info.hpp"

namespace LuaBind::Api {

// What the registrations say about the script API, for the generated reference (LuaLS stubs). Recording
// is off unless asked for (kestrune api): registration then costs one test of a flag per member, and no
// bound call ever looks at any of this.

struct Form {
    std::vector<TypeName> params;
    TypeName result = nullptr;       // nullptr: no result
    int required = 0;                // parameters after these may be left out
    std::vector<std::string> names;  // the parameters' names where the registration gave them
    std::vector<std::string> types;  // LuaLS types that the registration gave instead of the C++ ones
    std::string resultType;          // likewise for the result
};

enum class Kind { Constructor, Function, Method, Property, Event, CallbackMaker, Raw };

struct Member {
    std::string name;
    Kind kind = Kind::Function;
    bool isStatic = true;     // on the class table (functions, static properties) or on instances
    bool writable = false;    // properties
    TypeName type = nullptr;  // properties: the value; events: the handler
    std::vector<Form> forms;  // functions: one per overload
    std::string doc;          // one line for the reference, where the registration gave one
};

struct Class {
    std::string module, name;
    bool library = false;  // a static library: no instances
    const TypeInfo* type = nullptr;
    const TypeInfo* base = nullptr;
    std::vector<Member> members;
    std::string doc;
    std::string FullName() const { return module.empty() ? name : module + "." + name; }
};

// A table of named integer constants (Engine.KeyCode), in the order registered.
struct Enum {
    std::string module, name;
    std::vector<std::pair<std::string, long long>> members;
    std::string doc;
    std::string FullName() const { return module + "." + name; }
};

// A function of a module that is not a class (for example Core.HttpCompletedAction).
struct ModuleFunction {
    std::string module, name;
    Form form;
};

// A host delegate type that Lua functions can become through the delegate factory.
struct Delegate {
    std::string cppName;
    TypeName shape = nullptr;
};

void StartRecording();

// The class of that name, made on first use. `type` is null for static libraries.
Class& ClassNamed(std::string_view module, std::string_view name, const TypeInfo* type, bool library);
// Adds a member; a second one of the same name and kind adds its forms (overloads) to the first.
void AddMember(Class& cls, Member member);
// Names the parameters of every form of `member` ("url, func, self"); a name may carry the LuaLS type
// to show instead of the C++ one ("key: Engine.KeyCode, func: fun(ok: boolean, text: string)").
void NameParams(Class& cls, const std::string& member, std::string_view names);
// The LuaLS type to show as the result of every form of `member` (a subclass, a union).
void NameResult(Class& cls, const std::string& member, std::string_view type);
// One line that says what the member (or, for an empty `member`, the class) is.
void Describe(Class& cls, const std::string& member, std::string_view doc);
void AddEnum(Enum values);

void AddModuleFunction(std::string_view module, std::string_view name, Form form);

const std::vector<std::unique_ptr<Class>>& Classes();
const std::vector<ModuleFunction>& ModuleFunctions();
const std::vector<Delegate>& Delegates();
const std::vector<Enum>& Enums();

// "a, b: fun(x: T, y: U), c" -> {"a", ""}, {"b", "fun(x: T, y: U)"}, {"c", ""}: split at the commas
// outside brackets, each piece a name and an optional type after its first colon.
std::vector<std::pair<std::string, std::string>> SplitParams(std::string_view names);

template <typename R, typename... A>
Form MakeForm(std::tuple<A...>*) {
    Form form;
    form.params = {NameFn<A>()...};
    if constexpr (!std::is_void_v<R>) form.result = NameFn<R>();
    form.required = RequiredCount<A...>();
    return form;
}

// The form of a callable's traits: all parameters, or all but the first (a method's self).
template <typename Traits, bool dropFirst = false>
Form FormOf() {
    using Args = typename Traits::Args;
    if constexpr (dropFirst) {
        return MakeForm<typename Traits::Return>(static_cast<typename TupleTail<Args>::type*>(nullptr));
    } else {
        return MakeForm<typename Traits::Return>(static_cast<Args*>(nullptr));
    }
}

}  // namespace LuaBind::Api
