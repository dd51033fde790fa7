/*
 * Builds variants that refer to objects and gives variants one set of rules for text, equality and
 * hashing. Equality compares kinds first, so values of different kinds never match. The hash reads
 * the same fields as equality and also leaves strings to CaseFold, as equal values must have equal
 * hashes.
 */
#include "platform/Variant.h"

#include "platform/CaseFold.h"
#include "platform/TextConvert.h"

#include <functional>

Variant Variant::reference(const Object* object)
{
    Variant v;
    if (object) {
        v.m_kind = Kind::Object;
        v.m_object = object;
    }
    return v;
}

Variant Variant::keep(std::shared_ptr<Object> object)
{
    // The raw pointer is read before the move empties object; a null one gives a nil value.
    Variant v = reference(object.get());
    v.m_keep = std::move(object);
    return v;
}

std::u32string Variant::displayText() const
{
    switch (m_kind) {
    case Kind::Nil:
        return U"";
    case Kind::Integer:
        return TextConvert::fromUtf8(std::to_string(m_integer));
    case Kind::Boolean:
        return m_integer ? U"True" : U"False";
    case Kind::String:
        return m_string;
    case Kind::Object:
        return U"<object>";
    }
    return U"";
}

bool Variant::operator==(const Variant& other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::Nil:
        return true;
    case Kind::Integer:
    case Kind::Boolean:
        return m_integer == other.m_integer;
    case Kind::String:
        return CaseFold::equals(m_string, other.m_string);
    case Kind::Object:
        return m_object == other.m_object;
    }
    return false;
}

std::size_t Variant::hash() const
{
    switch (m_kind) {
    case Kind::Nil:
        return 0;
    case Kind::Integer:
    case Kind::Boolean:
        // The integer 1 and the Boolean true both store 1; mixing in the kind, 1 or 2, keeps their
        // hashes apart.
        return std::hash<std::int64_t>()(m_integer) ^ static_cast<std::size_t>(m_kind);
    case Kind::String:
        return CaseFold::hash(m_string);
    case Kind::Object:
        return std::hash<const void*>()(m_object);
    }
    return 0;
}
