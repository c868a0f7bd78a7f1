#pragma once

#include "model/asynchronous_caller.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <vector>

// A call on a private copy of the caller's record and of every buffer that the record points to.
template <class T>
class MyArg final : public DeviceCall {
public:
    using Operation = std::function<CORVANE_STATUS(ManageableDevice&, T*)>;

    MyArg(DevicePtr device, T* real, Operation operation)
        : DeviceCall(std::move(device)), m_real(real), m_duplicate(*real), m_operation(std::move(operation))
    {}

    // Points the copy's pointer field at `offset` to a copy of its buffer. With no pointer or no length
    // there is no buffer, and the field stays as it is.
    void duplicateBuffer(size_t offset, uint32_t length)
    {
        uint8_t* real = nullptr;
        std::memcpy(&real, field(offset), sizeof real);
        if (!real || length == 0)
            return;
        if (length > uint32_t{std::numeric_limits<int32_t>::max()})
            throw std::bad_alloc(); // more than a 32-bit process can hold twice

        m_buffers.push_back({field(offset), real, {real, real + length}});
        setPointer(field(offset), m_buffers.back().duplicate.data());
    }

    // Only for a call that was answered, and only on the caller's thread.
    void copyBack()
    {
        for (const Buffer& buffer : m_buffers)
            setPointer(buffer.field, buffer.real);

        // What did not change is not written, as it may be constant. That is settled before anything is
        // written, as the caller's buffers may overlap.
        const bool recordChanged = std::memcmp(m_real, &m_duplicate, sizeof(T)) != 0;
        std::erase_if(m_buffers, [](const Buffer& buffer) {
            return std::equal(buffer.duplicate.begin(), buffer.duplicate.end(), buffer.real);
        });
        if (recordChanged)
            *m_real = m_duplicate;
        for (const Buffer& buffer : m_buffers)
            std::copy(buffer.duplicate.begin(), buffer.duplicate.end(), buffer.real);
    }

private:
    struct Buffer {
        void* field; // in the copy of the record
        uint8_t* real;
        std::vector<uint8_t> duplicate;
    };

    CORVANE_STATUS run(ManageableDevice& device) override { return m_operation(device, &m_duplicate); }

    uint8_t* field(size_t offset) { return reinterpret_cast<uint8_t*>(&m_duplicate) + offset; }
    static void setPointer(void* at, const uint8_t* pointer) { std::memcpy(at, &pointer, sizeof pointer); }

    T* m_real;
    T m_duplicate;
    std::vector<Buffer> m_buffers;
    Operation m_operation;
};
