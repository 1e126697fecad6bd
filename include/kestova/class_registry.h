#pragma once

#include "kestova/export.h"

#include <QString>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kestova {

/// Finds classes by the names that configurations give them, and lets a host supply its own.
///
/// An entry is any copyable description of a class, usually the factory of a ClassFamily. Nothing
/// registers at load: each module offers `registerClasses()`. Safe on any thread.
class KESTOVA_EXPORT ClassRegistry {
public:
    ClassRegistry() = delete;

    /// Replaces an earlier entry of that name.
    static void add(const QString& name, std::any description);
    static void remove(const QString& name);
    static bool contains(const QString& name);

    /// Absent when there is no such class, or when it is described by another type.
    template <class Description>
    static std::optional<Description> find(const QString& name) {
        const std::any found = entry(name);
        const auto* description = std::any_cast<Description>(&found);
        return description ? std::optional(*description) : std::nullopt;
    }

private:
    static std::any entry(const QString& name);
};

/// The registered classes that implement `Interface` and are made from `Args`.
template <class Interface, class... Args>
struct ClassFamily {
    using Factory = std::function<std::shared_ptr<Interface>(Args...)>;

    static void add(const QString& name, Factory factory) {
        ClassRegistry::add(name, std::move(factory));
    }

    template <class Class>
    static void add(const QString& name) {
        add(name,
            [](Args... args) { return std::make_shared<Class>(std::forward<Args>(args)...); });
    }

    /// Null when no class of this family has that name.
    static std::shared_ptr<Interface> create(const QString& name, Args... args) {
        const auto factory = ClassRegistry::find<Factory>(name);
        return factory ? (*factory)(std::forward<Args>(args)...) : nullptr;
    }
};

} // namespace kestova
