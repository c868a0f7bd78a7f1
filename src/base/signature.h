#pragma once

#include "base/assertion.h"

#include <cstdint>

// A byte that tells a live object from a destroyed or overwritten one. Its owner's isInvariant() returns
// isSigned(), and the owner asserts that on entry to its operations.
class CSign {
public:
    CSign() = default;
    CSign(const CSign&) {}
    CSign& operator=(const CSign&) { return *this; }

    ~CSign()
    {
        CV_ASSERT(m_bSignature == SIGNED);
        m_bSignature = DESTROYED;
    }

    bool isSigned() const { return m_bSignature == SIGNED; }

private:
    static constexpr uint8_t SIGNED = 0xA1;
    static constexpr uint8_t DESTROYED = 0xDD;

    // Volatile, or the compiler would drop the destructor's store as dead.
    volatile uint8_t m_bSignature = SIGNED;
};
