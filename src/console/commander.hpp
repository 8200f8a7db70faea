#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "base/delegate.hpp"
#include "console/arguments_parser.hpp"
#include "console/command_info.hpp"
#include "console/console_class.hpp"
#include "console/function_info.hpp"
#include "console/native_method.hpp"
#include "console/parameters_splitter.hpp"

namespace Core::Log {

// The developer console's command registry and executor. Maps command names to handlers and runs a
// typed command line: split, find the command by its first token, check the argument count, convert
// each argument to its parameter's type, and call every handler of the name. Executor messages go
// to `print` (the console shows them as System lines); without one, failures are silent.
class Commander {
  public:
    using PrintAction = Engine::Delegate<void(const std::string&)>;

    explicit Commander(PrintAction print = nullptr);
    Commander(const Commander&) = delete;
    Commander& operator=(const Commander&) = delete;

    const ParametersSplitter& Splitter() const noexcept { return splitter; }
    const ArgumentsParser& Parser() const noexcept { return parser; }
    // For adding parse functions and names of the game's own types.
    ArgumentsParser& Parser() noexcept { return parser; }
    // The keys of every registered name, in registration order.
    std::vector<CommandInfo> Infos() const;
    // Calls `visit(const CommandInfo&)` for every registered name in registration order, without copying.
    template <typename F>
    void ForEachInfo(F&& visit) const {
        for (const Entry& entry : commandMap)
            visit(entry.info);
    }
    // The key of `command`, or nullptr.
    const CommandInfo* FindInfo(std::string_view command) const;

    // The primitive registration. A new name keeps this handler's annotation and parameters as its
    // key; a handler equal to one already under the name is ignored.
    void AddMethod(const std::string& command, const std::string& annotate, MethodPtr method,
                   Instance instance);
    // Removes the first handler of `command` whose method equals `method` (the instance plays no
    // part), and the name with its last handler.
    void RemoveMethod(const std::string& command, const MethodDescriptor& method);

    // A free function, a static member function or a function object (a lambda) with any number of
    // typed parameters, named by `parameterNames` ("arg0", "arg1", ... where missing).
    template <typename F>
    requires(!std::is_member_function_pointer_v<std::decay_t<F>>) void AddCommand(
        const std::string& command, const std::string& annotate, F&& callback,
        std::vector<std::string> parameterNames = {}) {
        BoundMethod bound = MakeMethod(std::forward<F>(callback), std::move(parameterNames));
        AddMethod(command, annotate, std::move(bound.method), std::move(bound.instance));
    }
    // A member function bound to `instance`.
    template <typename Pm, typename C>
    requires std::is_member_function_pointer_v<Pm>
    void AddCommand(const std::string& command, const std::string& annotate, Pm method, C* instance,
                    std::vector<std::string> parameterNames = {}) {
        AddMethod(command, annotate, MakeMemberMethod<C>(method, std::move(parameterNames)),
                  Instance::Of(instance));
    }
    // Removes the handler made from the same function, lambda expression or member function.
    template <typename F>
    void RemoveCommand(const std::string& command, F&& callback) {
        if constexpr (std::is_member_function_pointer_v<std::decay_t<F>>) {
            RemoveMethod(command, *MakeMemberMethod(callback));
        } else if (MethodPtr method = MakeMethod(std::forward<F>(callback)).method) {
            RemoveMethod(command, *method);
        }
    }

    // Named methods from the tables of ConsoleClass. An overloaded name raises AmbiguousMatchException;
    // a name that matches nothing, or an absent instance or type, registers nothing.
    void AddInstanceCommand(const std::string& command, const std::string& annotate,
                            std::string_view methodName, const ConsoleClassInfo& type,
                            const Instance& instance);
    template <typename T>
    void AddInstanceCommand(const std::string& command, const std::string& annotate,
                            std::string_view methodName, T* instance) {
        if (instance)
            AddInstanceCommand(command, annotate, methodName, ConsoleClass<T>::Info(),
                               Instance::Of(instance));
    }
    void AddStaticCommand(const std::string& command, const std::string& annotate,
                          std::string_view methodName, const ConsoleClassInfo* type);
    void RemoveInstanceCommand(const std::string& command, std::string_view methodName,
                               const ConsoleClassInfo& type, const Instance& instance);
    template <typename T>
    void RemoveInstanceCommand(const std::string& command, std::string_view methodName, T* instance) {
        if (instance)
            RemoveInstanceCommand(command, methodName, ConsoleClass<T>::Info(), Instance::Of(instance));
    }
    void RemoveStaticCommand(const std::string& command, std::string_view methodName,
                             const ConsoleClassInfo* type);

    // Every method marked with ConsoleMethodAttribute: the instance methods of the object's class and
    // its bases, the static methods of a class, or those of every class of a module in order.
    void AddInstanceCommands(const ConsoleClassInfo& type, const Instance& instance);
    template <typename T>
    void AddInstanceCommands(T* instance) {
        if (instance) AddInstanceCommands(ConsoleClass<T>::Info(), Instance::Of(instance));
    }
    void AddStaticCommands(const ConsoleClassInfo* type);
    void AddStaticCommands(const ConsoleModule& module);
    void RemoveInstanceCommands(const ConsoleClassInfo& type, const Instance& instance);
    template <typename T>
    void RemoveInstanceCommands(T* instance) {
        if (instance) RemoveInstanceCommands(ConsoleClass<T>::Info(), Instance::Of(instance));
    }
    void RemoveStaticCommands(const ConsoleClassInfo* type);
    void RemoveStaticCommands(const ConsoleModule& module);

    // Runs one command line; true when the command ran. Failures are printed and give false; errors
    // raised by a handler pass to the caller.
    bool ExecuteCommand(std::string_view text);

  private:
    struct HandlerList {
        std::vector<FunctionInfo> handlers;
        std::uint64_t version = 0;  // bumped on every change, so a walk notices edits made by a handler
    };
    struct Entry {
        CommandInfo info;
        std::shared_ptr<HandlerList> list;
    };

    void RegisterEngineTypes();
    void Print(const std::string& message) const;

    bool TryParseArgument(std::string_view input, Type type, Value& output) const;
    bool IsSupportParameterType(Type type) const;
    bool IsSupportedArrayType(Type type) const;
    bool TryParseArray(std::string_view input, Type type, Value& output) const;
    bool TryParseEnum(std::string_view input, Type type, Value& output) const;

    // Engine types, registered on the parser.
    bool ContainsType(Type type);
    bool ParseType(std::string_view input, Type type, Value& output);
    bool ParseFloatArray(std::string_view input, std::vector<float>& values) const;
    // ParseFloatArray, then the value that `build` makes of the numbers.
    template <typename Build>
    bool ParseNumbers(std::string_view input, Value& output, Build build) const;
    bool ParseVector2(std::string_view input, Value& output);
    bool ParseVector3(std::string_view input, Value& output);
    bool ParseVector4(std::string_view input, Value& output);
    bool ParseQuaternion(std::string_view input, Value& output);
    bool ParseColor(std::string_view input, Value& output);
    bool ParseColor32(std::string_view input, Value& output);
    bool ParseRect(std::string_view input, Value& output);
    bool ParseRectOffset(std::string_view input, Value& output);
    bool ParseBounds(std::string_view input, Value& output);
    bool ParseSceneNode(std::string_view input, Value& output);

    PrintAction print;
    ParametersSplitter splitter;
    ArgumentsParser parser;
    // Registration order, with an index by name.
    std::list<Entry> commandMap;
    std::unordered_map<std::string, std::list<Entry>::iterator> commandIndex;
};

}  // namespace Core::Log
