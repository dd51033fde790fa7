/*
 * Rejects a bad key position while it is still signed, since -1 cast to std::size_t would be a
 * huge index.
 */
#include "platform/VariantDictionary.h"

#include "platform/Exceptions.h"

const Variant& VariantDictionary::key(int index) const
{
    if (index < 0 || index >= count())
        throw OutOfBoundsException("Dictionary key index out of bounds");
    return m_entries.keyAt(static_cast<std::size_t>(index));
}
