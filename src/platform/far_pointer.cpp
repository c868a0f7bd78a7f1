#include "platform/far_pointer.h"

std::optional<FarPointer> farPointerTo([[maybe_unused]] void* data)
{
#ifdef _WIN32
    static_assert(sizeof data == sizeof(FarPointer::offset));
    uint16_t selector = 0;
    asm("movw %%es, %0" : "=r"(selector));
    return FarPointer{reinterpret_cast<uintptr_t>(data), selector};
#else
    return std::nullopt;
#endif
}
