#pragma once
// Named messages: a call by method name on components. Each component class lists its
// receivers once, in a static `Messages(MessageTable&)`, and the table is shared by all
// instances of the class. Use only where a message is named; everything else is a direct call.
// Names that cross subsystems are constants (engine/core/MessageNames.h, game/MessageNames.h).
//
// Inheritance: a subclass that declares no `Messages` of its own gets its base's receivers
// (T::Messages finds the base's). A subclass that declares one must call its base's first,
// `Base::Messages(m);`, then add its own; a name it registers again replaces the base's
// receiver for that subclass only. A receiver that is a virtual method dispatches as usual,
// so overriding the method is enough where the name stays the same.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace us {

class Component;
class GameObject;

// The one argument a message carries.
using MessageArg = std::variant<std::monostate, Vec3, int, float, bool, std::string, Ref<GameObject>>;

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

class MessageTable {
public:
    // Calls the handler; false when the argument cannot be given to it.
    using Handler = std::function<bool(Component&, const MessageArg&)>;

    template <class U>
    void On(std::string name, void (U::*method)()) {
        Add(std::move(name), [method](Component& c, const MessageArg&) {
            (static_cast<U&>(c).*method)();
            return true;
        });
    }

    template <class U, class A>
    void On(std::string name, void (U::*method)(A)) {
        using Arg = std::remove_cvref_t<A>;
        Add(std::move(name), [method](Component& c, const MessageArg& arg) {
            if (const Arg* v = std::get_if<Arg>(&arg)) {
                (static_cast<U&>(c).*method)(*v);
                return true;
            }
            if constexpr (std::is_same_v<Arg, float>) {
                if (const int* i = std::get_if<int>(&arg)) {
                    (static_cast<U&>(c).*method)(float(*i));
                    return true;
                }
            }
            return false;
        });
    }

    const Handler* Find(std::string_view name) const;
    bool Empty() const { return handlers_.empty(); }

private:
    void Add(std::string name, Handler h);
    std::vector<std::pair<std::string, Handler>> handlers_;
};

// The table of class T: built on first use from T::Messages when T (or a base) declares it.
template <class T>
const MessageTable* MessageTableOf() {
    if constexpr (requires(MessageTable & m) { T::Messages(m); }) {
        static const MessageTable table = [] {
            MessageTable m;
            T::Messages(m);
            return m;
        }();
        return &table;
    } else {
        return nullptr;
    }
}

}  // namespace us
