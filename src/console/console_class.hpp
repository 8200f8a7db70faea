#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "base/type_name.hpp"
#include "console/console_method_attribute.hpp"
#include "console/native_method.hpp"

namespace Core {

// Raised when a method name given to the console names more than one method.
class AmbiguousMatchException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One method a class declared to the console, marked or not: the name finds it for
// AddInstanceCommand/AddStaticCommand, the mark puts it into AddInstanceCommands/AddStaticCommands.
struct ConsoleMethodEntry {
    std::string name;
    std::optional<ConsoleMethodAttribute> mark;
    Log::MethodPtr method;
};

// A marked method found by a scan, with the object it runs on (none for a static method).
struct MarkedMethod {
    ConsoleMethodAttribute mark;
    Log::MethodPtr method;
    Log::Instance instance;
};

// What a class declared to the console: its methods in declaration order and its bases. C++ has no
// reflection, so this table is what the console's scans and named lookups read.
class ConsoleClassInfo {
  public:
    struct BaseEntry {
        const ConsoleClassInfo* info;
        // The same object, as an instance of the base class.
        Log::Instance (*upcast)(const Log::Instance&);
    };

    explicit ConsoleClassInfo(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const noexcept { return name_; }
    const std::vector<ConsoleMethodEntry>& Methods() const noexcept { return methods_; }
    const std::vector<BaseEntry>& Bases() const noexcept { return bases_; }

    // The marked instance methods of this class, then of its bases (depth first, in declaration
    // order), each with `instance` seen as its declaring class. A method name declared in a class
    // hides the base-class methods of that name, as in C++.
    std::vector<MarkedMethod> ScanInstanceMethods(const Log::Instance& instance) const;
    // The marked static methods this class declares itself.
    std::vector<MarkedMethod> ScanStaticMethods() const;

    // The instance method called `name`, searched in this class and then in its bases, with
    // `instance` seen as the class that declares it; no method when none is found. Raises
    // AmbiguousMatchException when the name is overloaded.
    MarkedMethod FindInstanceMethod(std::string_view name, const Log::Instance& instance) const;
    // The static method called `name` that this class declares, or nullptr.
    Log::MethodPtr FindStaticMethod(std::string_view name) const;

  private:
    template <typename T>
    friend class ConsoleClass;

    std::string name_;
    std::vector<ConsoleMethodEntry> methods_;
    std::vector<BaseEntry> bases_;
};

// Declares a class's console methods. A class opts in with a public static member
//     static void DeclareConsoleMethods(Core::ConsoleClass<Self>& type);
// (or a free function of that name found beside the class), which lists its bases and methods:
//     type.Base<Parent>()
//         .Method("Reload", &Self::Reload, ConsoleMethodAttribute("reload", "reload the level"), {"name"})
//         .Method("Count", &Self::Count);   // unmarked: found by name only
// The declaration runs once, on first use; the table lives until the process ends.
template <typename T>
class ConsoleClass {
  public:
    using Class = T;

    static const ConsoleClassInfo& Info() {
        static const ConsoleClassInfo* info = Declare();
        return *info;
    }

    template <typename B>
    ConsoleClass& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>() takes a base class of T");
        info_->bases_.push_back({&ConsoleClass<B>::Info(), &Upcast<B>});
        return *this;
    }

    // A member function (called on instances of T) or a static member function (a plain function).
    template <typename M>
    ConsoleClass& Method(std::string name, M method, std::vector<std::string> parameterNames = {}) {
        return Add(std::move(name), method, std::nullopt, std::move(parameterNames));
    }
    template <typename M>
    ConsoleClass& Method(std::string name, M method, ConsoleMethodAttribute mark,
                         std::vector<std::string> parameterNames = {}) {
        return Add(std::move(name), method, std::move(mark), std::move(parameterNames));
    }

  private:
    explicit ConsoleClass(ConsoleClassInfo* info) : info_(info) {}

    static const ConsoleClassInfo* Declare() {
        auto* info = new ConsoleClassInfo(Engine::DemangledName(typeid(T)));
        ConsoleClass builder(info);
        if constexpr (requires { T::DeclareConsoleMethods(builder); }) {
            T::DeclareConsoleMethods(builder);
        } else if constexpr (requires { DeclareConsoleMethods(builder); }) {
            DeclareConsoleMethods(builder);
        }
        return info;
    }

    template <typename M>
    ConsoleClass& Add(std::string name, M method, std::optional<ConsoleMethodAttribute> mark,
                      std::vector<std::string> parameterNames) {
        Log::MethodPtr descriptor;
        if constexpr (std::is_member_function_pointer_v<M>) {
            descriptor = Log::MakeMemberMethod<T>(method, std::move(parameterNames), name);
        } else {
            descriptor = Log::MakeFunction(method, std::move(parameterNames), name);
        }
        info_->methods_.push_back({std::move(name), std::move(mark), std::move(descriptor)});
        return *this;
    }

    template <typename B>
    static Log::Instance Upcast(const Log::Instance& instance) {
        return Log::Instance::Of(static_cast<B*>(instance.As<T>()));
    }

    ConsoleClassInfo* info_;
};

// Declares a method under its own name, so that the name and the method cannot drift apart:
//     KESTRUNE_CONSOLE_METHOD(type, Reload, ConsoleMethodAttribute("reload", "reload the level"), {"name"});
#define KESTRUNE_CONSOLE_METHOD(type, method, ...) \
    (type).Method(#method, &std::remove_reference_t<decltype(type)>::Class::method __VA_OPT__(, ) __VA_ARGS__)

// A registration unit (a library, a game module): its console classes in order, for
// AddStaticCommands(module). Adding a class twice keeps its first place.
class ConsoleModule {
  public:
    explicit ConsoleModule(std::string name) : name_(std::move(name)) {}

    template <typename T>
    ConsoleModule& Add() {
        return AddType(ConsoleClass<T>::Info());
    }
    ConsoleModule& AddType(const ConsoleClassInfo& type);

    const std::string& Name() const noexcept { return name_; }
    const std::vector<const ConsoleClassInfo*>& Types() const noexcept { return types_; }

  private:
    std::string name_;
    std::vector<const ConsoleClassInfo*> types_;
};

}  // namespace Core
