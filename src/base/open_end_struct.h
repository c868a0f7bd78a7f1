#pragma once

#include "base/bytes.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>

// The zeroed buffer of a driver request: a fixed record T, a tail of data whose length is known only at
// run time, and eight spare bytes.
template <class T>
class OpenEndStruct {
public:
    // `callerData` is where the caller keeps its data pointer. When given, the tail starts as a copy of
    // that data. Throws std::invalid_argument for lengths that wrap and for data that is missing.
    explicit OpenEndStruct(uint32_t tailLength, uint32_t fixedLength = sizeof(T), void* const* callerData = nullptr)
        : m_fixedLength(fixedLength), m_tailLength(tailLength), m_totalLength(totalLength(fixedLength, tailLength)),
          m_ppCallerData(callerData), m_pBuffer(std::make_unique<uint8_t[]>(m_totalLength))
    {
        if (callerData)
            copyBytes(tail(), this->callerData(tailLength), tailLength);
    }

    virtual ~OpenEndStruct() = default;

    T* get() const { return reinterpret_cast<T*>(m_pBuffer.get()); }
    T* operator->() const { return get(); }
    uint8_t* tail() const { return m_pBuffer.get() + m_fixedLength; }

    // With and without the spare bytes.
    uint32_t size() const { return m_totalLength; }
    uint32_t requestSize() const { return m_fixedLength + m_tailLength; }

    // Copies the start of the tail to where the caller's data pointer points now.
    void copyOut(uint32_t count) const
    {
        count = std::min(count, m_tailLength);
        copyBytes(callerData(count), tail(), count);
    }

private:
    static uint32_t totalLength(uint32_t fixedLength, uint32_t tailLength)
    {
        constexpr uint64_t kSpareBytes = 8;
        const uint64_t total = kSpareBytes + fixedLength + tailLength;
        if (total > std::numeric_limits<uint32_t>::max())
            throw std::invalid_argument("request length does not fit 32 bits");
        return static_cast<uint32_t>(total);
    }

    void* callerData(uint32_t length) const
    {
        void* data = m_ppCallerData ? *m_ppCallerData : nullptr;
        if (!data && length != 0)
            throw std::invalid_argument("request has a length but no data");
        return data;
    }

    uint32_t m_fixedLength;
    uint32_t m_tailLength;
    uint32_t m_totalLength;
    void* const* m_ppCallerData;
    std::unique_ptr<uint8_t[]> m_pBuffer;
};
