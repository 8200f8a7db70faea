#include "console/commander.hpp"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "base/callback_label.hpp"
#include "base/exceptions.hpp"
#include "base/log.hpp"
#include "console/number_text.hpp"

namespace Core::Log {

// The body runs after all members are built, which it needs because the engine types are
// registered on `parser`.
Commander::Commander(PrintAction print) : print(std::move(print)) {
    RegisterEngineTypes();
}

std::vector<CommandInfo> Commander::Infos() const {
    std::vector<CommandInfo> out;
    out.reserve(commandMap.size());
    for (const Entry& e : commandMap)
        out.push_back(e.info);
    return out;
}

// The pointer leads into a list node, so adding or removing other commands leaves it valid; it
// dangles once this command's last handler is removed.
const CommandInfo* Commander::FindInfo(std::string_view command) const {
    auto it = commandIndex.find(std::string(command));
    return it == commandIndex.end() ? nullptr : &it->second->info;
}

void Commander::AddMethod(const std::string& command, const std::string& annotate, MethodPtr method,
                          Instance instance) {
    if (!method) return;
    auto it = commandIndex.find(command);
    // A name the command line cannot give back as its first token could never be called.
    if (it == commandIndex.end()) {
        std::vector<std::string> tokens;
        if (!splitter.TrySplitParameters(command, tokens) || tokens.size() != 1 || tokens[0] != command) {
            Engine::Log::Warning(fmt::format(
                "Console: command \"{}\" is not registered: a command name is one word, without spaces, "
                "commas, quotes or brackets",
                command.substr(0, 80)));
            return;
        }
    }
    if (it == commandIndex.end()) {
        CommandInfo info{command, annotate, {}, {}};
        for (const ParameterDescriptor& p : method->GetParameters()) {
            info.parameterTypes.push_back(p.ParameterType());
            info.parameterNames.push_back(p.Name());
        }
        commandMap.push_back({std::move(info), std::make_shared<HandlerList>()});
        it = commandIndex.emplace(command, std::prev(commandMap.end())).first;
    }
    HandlerList& list = *it->second->list;
    FunctionInfo handler(std::move(method), std::move(instance));
    if (std::find(list.handlers.begin(), list.handlers.end(), handler) != list.handlers.end()) return;
    list.handlers.push_back(std::move(handler));
    ++list.version;
}

void Commander::RemoveMethod(const std::string& command, const MethodDescriptor& method) {
    auto it = commandIndex.find(command);
    if (it == commandIndex.end()) return;
    HandlerList& list = *it->second->list;
    auto hit = std::find_if(list.handlers.begin(), list.handlers.end(),
                            [&](const FunctionInfo& f) { return SameMethod(f.method().get(), &method); });
    if (hit == list.handlers.end()) return;
    list.handlers.erase(hit);
    ++list.version;
    if (list.handlers.empty()) {
        // The entry goes first because its iterator is read from `it`, which the index erase
        // invalidates. This may also free the handler list, so `list` must not be used afterwards.
        commandMap.erase(it->second);
        commandIndex.erase(it);
    }
}

void Commander::AddInstanceCommand(const std::string& command, const std::string& annotate,
                                   std::string_view methodName, const ConsoleClassInfo& type,
                                   const Instance& instance) {
    if (instance.IsNone()) return;
    MarkedMethod found = type.FindInstanceMethod(methodName, instance);
    // Registers the instance that the lookup paired with the method, not the one passed in.
    if (found.method) AddMethod(command, annotate, found.method, found.instance);
}

void Commander::AddStaticCommand(const std::string& command, const std::string& annotate,
                                 std::string_view methodName, const ConsoleClassInfo* type) {
    if (!type) return;
    if (MethodPtr m = type->FindStaticMethod(methodName)) AddMethod(command, annotate, m, Instance());
}

void Commander::RemoveInstanceCommand(const std::string& command, std::string_view methodName,
                                      const ConsoleClassInfo& type, const Instance& instance) {
    if (instance.IsNone()) return;
    MarkedMethod found = type.FindInstanceMethod(methodName, instance);
    if (found.method) RemoveMethod(command, *found.method);
}

void Commander::RemoveStaticCommand(const std::string& command, std::string_view methodName,
                                    const ConsoleClassInfo* type) {
    if (!type) return;
    if (MethodPtr m = type->FindStaticMethod(methodName)) RemoveMethod(command, *m);
}

void Commander::AddInstanceCommands(const ConsoleClassInfo& type, const Instance& instance) {
    if (instance.IsNone()) return;
    for (const MarkedMethod& m : type.ScanInstanceMethods(instance)) {
        AddMethod(m.mark.Command(), m.mark.Annotate(), m.method, m.instance);
    }
}

void Commander::AddStaticCommands(const ConsoleClassInfo* type) {
    if (!type) return;
    for (const MarkedMethod& m : type->ScanStaticMethods())
        AddMethod(m.mark.Command(), m.mark.Annotate(), m.method, {});
}

// Classes are taken in module order, which sets both the order of new names in the command list
// and which handler supplies a shared name's annotation.
void Commander::AddStaticCommands(const ConsoleModule& module) {
    for (const ConsoleClassInfo* type : module.Types())
        AddStaticCommands(type);
}

void Commander::RemoveInstanceCommands(const ConsoleClassInfo& type, const Instance& instance) {
    if (instance.IsNone()) return;
    for (const MarkedMethod& m : type.ScanInstanceMethods(instance))
        RemoveMethod(m.mark.Command(), *m.method);
}

void Commander::RemoveStaticCommands(const ConsoleClassInfo* type) {
    if (!type) return;
    for (const MarkedMethod& m : type->ScanStaticMethods())
        RemoveMethod(m.mark.Command(), *m.method);
}

void Commander::RemoveStaticCommands(const ConsoleModule& module) {
    for (const ConsoleClassInfo* type : module.Types())
        RemoveStaticCommands(type);
}

void Commander::Print(const std::string& message) const {
    if (print) print(message);
}

bool Commander::ExecuteCommand(std::string_view text) {
    std::vector<std::string> tokens;
    std::vector<bool> unclosed;
    if (!splitter.TrySplitParameters(text, tokens, &unclosed)) {
        if (print) Print(fmt::format("console command input text error:{0}", text));
        return false;
    }
    const std::string& name = tokens.front();
    auto it = commandIndex.find(name);
    if (it == commandIndex.end()) {
        if (print) Print(fmt::format("can't find console command:{0}", name));
        return false;
    }
    // Held here so that a handler that removes the command cannot free the list being walked.
    std::shared_ptr<HandlerList> list = it->second->list;
    // Valid until the first handler runs: nothing changes the list before.
    const std::vector<Type>& parameterTypes = list->handlers.front().parameterTypes();
    const std::size_t argumentCount = tokens.size() - 1;
    if (argumentCount != parameterTypes.size()) {
        if (print) {
            Print(fmt::format(
                "{0}->console command take parameters error,method parameters count is:{1},but input "
                "parameters count is :{2}",
                name, parameterTypes.size(), argumentCount));
        }
        return false;
    }

    std::vector<Value> arguments(argumentCount);
    for (std::size_t i = 0; i < argumentCount; ++i) {
        const std::string& token = tokens[i + 1];
        bool parsed = false;
        try {
            // A group the line never closes is text cut short, not a value: "(1,2" is no Vector3, a
            // quote with no end no string.
            parsed = !unclosed[i + 1] && TryParseArgument(token, parameterTypes[i], arguments[i]);
        } catch (const std::exception& e) {
            if (print)
                Print(fmt::format("{0}->console method parse argument exception:{1} ", name, e.what()));
            return false;
        }
        if (!parsed) {
            if (print) {
                Print(fmt::format("{0}->console method argument:{1} parse type:{2} fail", name, token,
                                  parameterTypes[i].FullName()));
            }
            return false;
        }
    }

    const std::uint64_t version = list->version;
    Engine::CallbackLabel label("console command", name);
    for (std::size_t i = 0;; ++i) {
        if (list->version != version) {
            throw Engine::InvalidOperationException(
                "Collection was modified; enumeration operation may not execute.");
        }
        if (i >= list->handlers.size()) break;
        const FunctionInfo handler = list->handlers[i];
        if (handler.method()->IsStatic()) {
            handler.method()->Invoke(Instance(), arguments);
        } else if (handler.instance().IsPresent()) {
            handler.method()->Invoke(handler.instance(), arguments);
        }
    }
    return true;
}

bool Commander::TryParseArgument(std::string_view input, Type type, Value& output) const {
    // The parser comes first, so a parse function registered for a particular array or enum type
    // takes precedence over the general handling below.
    if (parser.TryParse(input, type, output)) return true;
    if (IsSupportedArrayType(type)) return TryParseArray(input, type, output);
    if (type.IsEnum()) return TryParseEnum(input, type, output);
    output = Value();
    return false;
}

bool Commander::IsSupportParameterType(Type type) const {
    return parser.ContainsParse(type) || IsSupportedArrayType(type) || type.IsEnum();
}

// Calls back into IsSupportParameterType with the element type. Each round peels off one level, so
// a list of lists of Int32 is checked down to Int32.
bool Commander::IsSupportedArrayType(Type type) const {
    return (type.IsArray() || type.IsList()) && IsSupportParameterType(type.ElementType());
}

bool Commander::TryParseArray(std::string_view input, Type type, Value& output) const {
    output = Value();
    std::vector<std::string> tokens;
    std::vector<bool> unclosed;
    if (!splitter.TrySplitParameters(input, tokens, &unclosed)) return false;
    if (std::find(unclosed.begin(), unclosed.end(), true) != unclosed.end()) return false;
    const Type elementType = type.ElementType();
    std::vector<Value> elements(tokens.size());
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (!TryParseArgument(tokens[k], elementType, elements[k])) return false;
    }
    output = Value::OfElements(type, std::move(elements));
    return true;
}

// Combines numbers and member names strictly from left to right, with no precedence between the
// operators: "1|2&2" goes 1, 3, 2, whereas binding & first would give 3. Empty input skips the
// loop and yields the value 0.
bool Commander::TryParseEnum(std::string_view input, Type type, Value& output) const {
    output = Value();
    std::int64_t accumulated = 0;
    char pending = '=';
    // The next of each delimiter, searched again only once passed, so long expressions stay linear.
    std::size_t nextOr = input.find('|'), nextAnd = input.find('&');
    for (std::size_t pos = 0; pos < input.size();) {
        if (nextOr < pos) nextOr = input.find('|', pos);
        if (nextAnd < pos) nextAnd = input.find('&', pos);
        // A delimiter that isn't found is npos, so the input's size becomes the end. In "1|2" the
        // first operand ends at 1 and the second at 3, which also ends the loop.
        const std::size_t end = std::min(std::min(nextOr, nextAnd), input.size());
        const std::string_view operand = input.substr(pos, end - pos);
        std::int64_t value;
        if (auto number = NumberText::ParseSigned(operand, INT32_MIN, INT32_MAX)) {
            value = *number;
        } else {
            // Names are tried only when the operand isn't a number, and must match exactly, case
            // and spaces included.
            const auto& members = type.EnumMembers();
            auto member = std::find_if(members.begin(), members.end(),
                                       [&](const EnumMember& m) { return m.name == operand; });
            if (member == members.end()) return false;
            if (member->value < INT32_MIN || member->value > INT32_MAX) {
                throw std::overflow_error("Value was either too large or too small for an Int32.");
            }
            value = member->value;
        }
        // Both sides fit in 32 bits, as each operand was range-checked and | or & of two such
        // values stays in range. The first operand meets the initial '=' and simply replaces the
        // zero.
        const auto a = static_cast<std::int32_t>(accumulated), b = static_cast<std::int32_t>(value);
        accumulated = pending == '=' ? b : pending == '|' ? (a | b) : (a & b);
        if (end == input.size()) break;
        pending = input[end];
        pos = end + 1;
    }
    output = Value::OfEnum(type, accumulated);
    return true;
}

}  // namespace Core::Log
