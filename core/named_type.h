// An object type reached by its name, for types that another file owns (or that only exist as
// a declared name so far). The id is looked up once and kept; it is looked up again only when
// the registration list has changed, so handlers pay no string lookup per frame.
#pragma once
#include "engine/runtime.h"

namespace game {

class named_type {
public:
    explicit constexpr named_type(const char* name) : name_(name) {}

    // The type's id, or eng::no_object while nothing of that name is registered.
    eng::object_id id() const {
        const eng::registry& r = eng::rt().objects();
        if (&r != reg_ || r.size() != size_) {
            reg_ = &r;
            size_ = r.size();
            id_ = r.find(name_);
        }
        return id_;
    }
    const char* name() const { return name_; }

    bool exists() const { return id() != eng::no_object && eng::rt().exists(id()); }
    eng::instance* first() const { return id() == eng::no_object ? nullptr : eng::rt().first(id()); }
    int count() const { return id() == eng::no_object ? 0 : eng::rt().count(id()); }
    // Creates one, or nothing while the name is unknown.
    eng::instance* create(double x, double y) const {
        return id() == eng::no_object ? nullptr : eng::rt().create(id(), x, y);
    }

private:
    const char* name_;
    mutable const eng::registry* reg_ = nullptr;
    mutable std::size_t size_ = 0;
    mutable eng::object_id id_ = eng::no_object;
};

}  // namespace game
