#pragma once

#include "kestova/class_registry.h"

#include <QWidget>

#include <functional>

namespace kestova {

/// The class registry's description of a view that a layout can name.
struct DocViewClass {
    /// The parent owns the result.
    std::function<QWidget*(QWidget* parent)> make;

    template <class View>
    static void add(const QString& name) {
        ClassRegistry::add(name, DocViewClass{[](QWidget* parent) { return new View(parent); }});
    }

    /// A child of `parent`; null when no class of that name is a `View`.
    template <class View>
    static View* create(const QString& name, QWidget* parent) {
        const auto viewClass = ClassRegistry::find<DocViewClass>(name);
        QWidget* widget = viewClass ? viewClass->make(parent) : nullptr;
        auto* view = dynamic_cast<View*>(widget);
        if (!view) {
            delete widget;
        }
        return view;
    }
};

} // namespace kestova
