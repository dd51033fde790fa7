#pragma once

#include "platform/Object.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A value of any of the kinds that messages and registries carry: nil, integer, Boolean, string or
// object reference. Two values are equal when they are the same object, the same number, or
// strings equal with letter case ignored; nil equals only nil.
class Variant {
public:
    enum class Kind { Nil, Integer, Boolean, String, Object };

    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(int value) : m_kind(Kind::Integer), m_integer(value) {}
    Variant(std::int64_t value) : m_kind(Kind::Integer), m_integer(value) {}
    Variant(bool value) : m_kind(Kind::Boolean), m_integer(value ? 1 : 0) {}
    Variant(std::u32string value) : m_kind(Kind::String), m_string(std::move(value)) {}
    Variant(const char32_t* value) : m_kind(Kind::String), m_string(value) {}

    // A reference that does not keep the object alive (widgets and other owned objects).
    static Variant reference(const Object* object);
    // A reference that keeps the object alive as long as the value exists.
    static Variant keep(std::shared_ptr<Object> object);

    Kind kind() const { return m_kind; }
    bool isNil() const { return m_kind == Kind::Nil; }

    std::int64_t toInteger() const { return m_kind == Kind::Integer || m_kind == Kind::Boolean ? m_integer : 0; }
    bool toBoolean() const { return (m_kind == Kind::Integer || m_kind == Kind::Boolean) && m_integer != 0; }
    const std::u32string& toString() const { return m_string; }
    Object* toObject() const { return const_cast<Object*>(m_object); }
    std::shared_ptr<Object> sharedObject() const { return m_keep; }

    template <typename T>
    T* as() const { return dynamic_cast<T*>(toObject()); }

    // The value as text, as a message's diagnostic dump shows it.
    std::u32string displayText() const;

    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }

    std::size_t hash() const;

private:
    Kind m_kind = Kind::Nil;
    std::int64_t m_integer = 0;
    std::u32string m_string;
    const Object* m_object = nullptr;
    std::shared_ptr<Object> m_keep;
};

struct VariantHash {
    std::size_t operator()(const Variant& v) const { return v.hash(); }
};
