#pragma once

// Common root of the objects that travel in messages and variants, so that a reference can be
// cast back to its class safely and compared by identity.
class Object {
public:
    Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
    virtual ~Object() = default;
};
