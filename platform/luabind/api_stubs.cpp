#include "luabind/api_stubs.hpp"

#include <lua.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <stdexcept>
#include <vector>

#include "luabind/api_record.hpp"
#include "luabind/class_tables.hpp"
#include "luabind/state.hpp"
#include "luabind/state_data.hpp"

namespace LuaBind {

namespace {

constexpr const char* kHeader =
    "---@meta\n"
    "-- Generated from the host's registrations by `kestrune api --luals`; do not edit (run `make "
    "lua-api`).\n";

// A class as the stubs show it: recorded members, then the ones only the state's tables know.
struct StubClass {
    std::string module, name;
    bool library = false;
    std::string base;
    std::vector<Api::Member> members;
    std::string doc;
    std::string FullName() const { return module.empty() ? name : module + "." + name; }
};

bool HasMember(const StubClass& cls, const std::string& name, bool isStatic) {
    return std::any_of(cls.members.begin(), cls.members.end(), [&](const Api::Member& m) {
        return m.name == name && (m.isStatic == isStatic || m.kind == Api::Kind::Method);
    });
}

// Keys of the table at the top of the stack whose values have `type` (LUA_TNONE: any), sorted.
std::vector<std::string> Keys(lua_State* L, int type) {
    std::vector<std::string> keys;
    if (!lua_istable(L, -1)) return keys;
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        if (lua_type(L, -2) == LUA_TSTRING && (type == LUA_TNONE || lua_type(L, -1) == type)) {
            keys.emplace_back(lua_tostring(L, -2));
        }
        lua_pop(L, 1);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

void AddFound(StubClass& cls, const std::string& name, Api::Kind kind, bool isStatic) {
    if (name.starts_with("__") || HasMember(cls, name, isStatic)) return;
    Api::Member member{name, kind, isStatic, false, nullptr, {}};
    cls.members.push_back(std::move(member));
}

// Members in the tables of a typed class that no registration recorded.
void Discover(lua_State* L, const ClassRecord& record, StubClass& cls) {
    const std::pair<int, Api::Kind> tables[] = {
        {record.classTable, Api::Kind::Raw},
        {record.methods, Api::Kind::Method},
        {record.getters, Api::Kind::Property},
        {record.staticGetters, Api::Kind::Property},
    };
    for (const auto& [ref, kind] : tables) {
        if (ref == LUA_NOREF) continue;
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        for (const auto& key : Keys(L, kind == Api::Kind::Property ? LUA_TNONE : LUA_TFUNCTION)) {
            const bool isStatic = ref == record.classTable || ref == record.staticGetters;
            if (kind == Api::Kind::Method && HasMember(cls, key, true)) continue;  // also on the class table
            AddFound(cls, key, kind, isStatic);
        }
        lua_pop(L, 1);
    }
}

std::string Type(Api::TypeName name) {
    return name ? name() : std::string("any");
}

std::string ParamName(const Api::Form& form, std::size_t i) {
    return i < form.names.size() && !form.names[i].empty() ? form.names[i] : "arg" + std::to_string(i + 1);
}

std::string ParamType(const Api::Form& form, std::size_t i) {
    return i < form.types.size() && !form.types[i].empty() ? form.types[i] : Type(form.params[i]);
}

std::string ResultType(const Api::Form& form) {
    return form.resultType.empty() ? Type(form.result) : form.resultType;
}

// "arg2? string" for an argument that may be left out.
void WriteParams(std::string& out, const Api::Form& form) {
    for (std::size_t i = 0; i < form.params.size(); ++i) {
        std::string type = ParamType(form, i);
        const bool optional = static_cast<int>(i) >= form.required;
        if (optional && type.ends_with("?")) type.pop_back();
        out += "---@param " + ParamName(form, i) + (optional ? "? " : " ") + type + "\n";
    }
}

std::string FunType(const Api::Form& form, bool method) {
    std::string out = "fun(";
    if (method) out += "self";
    for (std::size_t i = 0; i < form.params.size(); ++i) {
        std::string type = ParamType(form, i);
        const bool optional = static_cast<int>(i) >= form.required;
        if (optional && type.ends_with("?")) type.pop_back();
        out += (i || method ? ", " : "") + ParamName(form, i) + (optional ? "?" : "") + ": " + type;
    }
    out += ")";
    if (form.result) out += ": " + ResultType(form);
    return out;
}

std::string ArgList(const Api::Form& form) {
    std::string out;
    for (std::size_t i = 0; i < form.params.size(); ++i)
        out += (i ? ", " : "") + ParamName(form, i);
    return out;
}

void WriteFunction(std::string& out, const StubClass& cls, const Api::Member& m) {
    const bool method = m.kind == Api::Kind::Method;
    const std::string target = cls.FullName() + (method ? ":" : ".") + m.name;
    if (m.forms.empty()) {
        out += "---@param ... any\n---@return any\nfunction " + target + "(...) end\n\n";
        return;
    }
    if (!m.doc.empty()) out += "--- " + m.doc + "\n";
    const Api::Form& first = m.forms.front();
    WriteParams(out, first);
    if (first.result) out += "---@return " + ResultType(first) + "\n";
    for (std::size_t i = 1; i < m.forms.size(); ++i)
        out += "---@overload " + FunType(m.forms[i], method) + "\n";
    out += "function " + target + "(" + ArgList(first) + ") end\n\n";
}

void WriteClass(std::string& out, const StubClass& cls) {
    const std::string full = cls.FullName();
    if (!cls.doc.empty()) out += "--- " + cls.doc + "\n";
    out += "---@class " + full + (cls.base.empty() ? "" : " : " + cls.base) + "\n";
    for (const auto& m : cls.members) {
        if (m.kind == Api::Kind::Property) {
            std::string note = m.isStatic ? "static" : "";
            if (!m.writable) note += note.empty() ? "read-only" : ", read-only";
            if (!m.doc.empty()) note += (note.empty() ? "" : "; ") + m.doc;
            out += "---@field " + m.name + " " + Type(m.type) + (note.empty() ? "" : " " + note) + "\n";
        } else if (m.kind == Api::Kind::Event) {
            out += "---@field " + m.name + " LuaBind.EventObject event; handlers: " + Type(m.type) +
                   (m.doc.empty() ? "" : "; " + m.doc) + "\n";
        }
    }
    out += full + " = {}\n\n";
    for (const auto& m : cls.members) {
        if (m.kind != Api::Kind::Property && m.kind != Api::Kind::Event) WriteFunction(out, cls, m);
    }
}

void WriteEnum(std::string& out, const Api::Enum& e) {
    if (!e.doc.empty()) out += "--- " + e.doc + "\n";
    out += "---@enum " + e.FullName() + "\n" + e.FullName() + " = {\n";
    for (const auto& [name, value] : e.members)
        out += "    " + name + " = " + std::to_string(value) + ",\n";
    out += "}\n\n";
}

// "Core.Net" -> "Core = Core or {}\nCore.Net = Core.Net or {}\n".
std::string ModuleTables(const std::string& module) {
    std::string out, path;
    std::size_t start = 0;
    while (start <= module.size() && !module.empty()) {
        const std::size_t dot = module.find('.', start);
        path = module.substr(0, dot);
        out += path + " = " + path + " or {}\n";
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return out;
}

std::string Sanitised(std::string cppName) {
    for (const std::string_view longForm :
         {"std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >",
          "std::basic_string<char, std::char_traits<char>, std::allocator<char> >"}) {
        for (std::size_t at; (at = cppName.find(longForm)) != std::string::npos;)
            cppName.replace(at, longForm.size(), "string");
    }
    std::string out;
    bool underscore = false;
    for (char c : cppName) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            out += c;
            underscore = false;
        } else if (!underscore && !out.empty()) {
            out += '_';
            underscore = true;
        }
    }
    while (!out.empty() && out.back() == '_')
        out.pop_back();
    return out;
}

std::string LuaBindFile(const std::vector<StubClass>& classes) {
    std::string out = kHeader;
    out += R"(
-- The event object of an event member: handlers are added and removed with the same function (and
-- self), and receive the event's arguments (after self, when one was given).
---@class LuaBind.EventObject
local EventObject = {}
---@param handler function
---@param self? table
function EventObject:Add(handler, self) end
---@param handler function
---@param self? table
function EventObject:Remove(handler, self) end

-- The runtime script's Lua-side event (UpdateBeat, LateUpdateBeat).
---@class LuaBind.Event
---@field name string
LuaBind = LuaBind or {}
LuaBind.Event = {}
---@param name string
---@return LuaBind.Event
function LuaBind.Event.New(name) end
---@param func function
---@param owner? table
function LuaBind.Event:Add(func, owner) end
---@param func function
---@param owner? table
function LuaBind.Event:Remove(func, owner) end
---@return integer
function LuaBind.Event:Count() end
---@param ... any
function LuaBind.Event:Call(...) end

---@type LuaBind.Event raised every frame with (deltaTime, unscaledDeltaTime)
UpdateBeat = nil
---@type LuaBind.Event raised after every update of the frame
LateUpdateBeat = nil

-- A plain Lua class: instances come from Class.New(...), which calls Class:ctor(...).
---@param base? table
---@return table
function class(base) end

)";
    out +=
        "-- The host delegate types a Lua function can become (with or without a self table, which the\n"
        "-- function then receives first).\n";
    std::vector<std::pair<std::string, std::string>> delegates;
    for (const auto& d : Api::Delegates())
        delegates.emplace_back(Sanitised(d.cppName), Type(d.shape));
    std::sort(delegates.begin(), delegates.end());
    for (const auto& [name, shape] : delegates)
        out += "---@alias LuaBind.Delegate." + name + " " + shape + "\n";
    out += "\n-- The runtime script makes every class of the module Engine a global too.\n";
    for (const auto& cls : classes) {
        if (cls.module == "Engine") out += cls.name + " = Engine." + cls.name + "\n";
    }
    return out;
}

}  // namespace

std::map<std::string, std::string> GenerateLuaLSStubs(LuaState& state) {
    lua_State* L = state.L();
    ApplyAllPending(L);  // the tables of every class, including those no script has reached
    const int top = lua_gettop(L);
    std::vector<StubClass> classes;
    std::set<std::string> known;
    for (const auto& e : Api::Enums())
        known.insert(e.FullName());
    for (const auto& recorded : Api::Classes()) {
        StubClass cls{recorded->module,  recorded->name, recorded->library, {},
                      recorded->members, recorded->doc};
        if (recorded->base) {
            const std::string base = Api::ClassName(*recorded->base);
            if (base != "any") cls.base = base;
        }
        if (recorded->type) {
            auto it = state.Data().classes.find(recorded->type);
            if (it != state.Data().classes.end()) Discover(L, it->second, cls);
        } else {
            PushModule(L, cls.FullName());
            for (const auto& key : Keys(L, LUA_TFUNCTION))
                AddFound(cls, key, Api::Kind::Raw, true);
            lua_settop(L, top);
        }
        known.insert(cls.FullName());
        classes.push_back(std::move(cls));
    }
    // Functions and tables of the modules that no registration described.
    std::set<std::string> modules;
    for (const auto& cls : classes) {
        for (std::size_t dot = cls.module.find('.');; dot = cls.module.find('.', dot + 1)) {
            modules.insert(cls.module.substr(0, dot));
            if (dot == std::string::npos) break;
        }
    }
    std::vector<Api::ModuleFunction> functions = Api::ModuleFunctions();
    for (const auto& module : modules) {
        if (module.empty()) continue;
        PushModule(L, module);
        for (const auto& key : Keys(L, LUA_TNONE)) {
            const std::string path = module + "." + key;
            lua_getfield(L, -1, key.c_str());
            const int type = lua_type(L, -1);
            if (type == LUA_TFUNCTION && !known.count(module)) {
                const bool recorded = std::any_of(functions.begin(), functions.end(), [&](const auto& f) {
                    return f.module == module && f.name == key;
                });
                if (!recorded) functions.push_back({module, key, {}});
            } else if (type == LUA_TTABLE && !known.count(path) && !modules.count(path)) {
                StubClass cls{module, key, true, {}, {}};
                for (const auto& name : Keys(L, LUA_TFUNCTION))
                    AddFound(cls, name, Api::Kind::Raw, true);
                known.insert(path);
                classes.push_back(std::move(cls));
            }
            lua_pop(L, 1);
        }
        lua_settop(L, top);
    }

    auto byName = [](const Api::Member& a, const Api::Member& b) {
        return std::tie(a.name, a.kind) < std::tie(b.name, b.kind);
    };
    for (auto& cls : classes)
        std::sort(cls.members.begin(), cls.members.end(), byName);
    std::sort(classes.begin(), classes.end(),
              [](const StubClass& a, const StubClass& b) { return a.FullName() < b.FullName(); });
    std::sort(functions.begin(), functions.end(), [](const auto& a, const auto& b) {
        return std::tie(a.module, a.name) < std::tie(b.module, b.name);
    });

    std::map<std::string, std::string> files;
    for (const auto& module : modules) {
        if (module.empty()) continue;
        std::string out = std::string(kHeader) + "\n" + ModuleTables(module) + "\n";
        for (const auto& e : Api::Enums())
            if (e.module == module) WriteEnum(out, e);
        for (const auto& cls : classes) {
            // A class that only gives a module function's results their metatable is that function.
            const bool function =
                cls.members.empty() && std::any_of(functions.begin(), functions.end(), [&](const auto& f) {
                    return f.module == cls.module && f.name == cls.name;
                });
            if (cls.module == module && !function) WriteClass(out, cls);
        }
        for (const auto& f : functions) {
            if (f.module != module) continue;
            StubClass owner{"", module, true, {}, {}};
            Api::Member member{f.name, Api::Kind::Function, true, false, nullptr, {}};
            if (!f.form.params.empty() || f.form.result) member.forms.push_back(f.form);
            WriteFunction(out, owner, member);
        }
        while (out.ends_with("\n\n"))
            out.pop_back();
        files[module + ".lua"] = out;
    }
    files["LuaBind.lua"] = LuaBindFile(classes);
    lua_settop(L, top);
    return files;
}

int WriteLuaLSStubs(LuaState& state, const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    const auto files = GenerateLuaLSStubs(state);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) throw std::runtime_error(dir.string() + ": cannot create the folder: " + ec.message());
    // Generated files of modules that no longer exist go; anything else in the folder stays.
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.ends_with(".lua") || files.count(name)) continue;
        std::ifstream in(it->path());
        std::string first;
        std::getline(in, first);
        if (first == "---@meta") fs::remove(it->path(), ec);
    }
    for (const auto& [name, text] : files) {
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) throw std::runtime_error((dir / name).string() + ": cannot write the file");
    }
    return static_cast<int>(files.size());
}

}  // namespace LuaBind
