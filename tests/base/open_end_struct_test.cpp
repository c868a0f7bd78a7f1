/*
 * Builds buffers of a head, a tail copied from the caller's data and spare bytes, then copies the
 * tail back out. Lengths that cannot be held, or that come without data, must throw.
 */
#include "base/open_end_struct.h"
#include "sim/core/bytes.h"

#include <gtest/gtest.h>

namespace {

TEST(OpenEndStruct, CopiesTheTailInAndNoMoreThanItOut)
{
    sim::Bytes source = sim::bytes("01 02 03");
    void* data = source.data();
    const OpenEndStruct<uint8_t> buffer(3, 2, &data);
    // Two zero bytes of head, three of data and eight zero bytes behind them: 2 + 3 + 8 = 13.
    EXPECT_EQ(sim::hex({buffer.get(), buffer.size()}), "00 00 01 02 03 00 00 00 00 00 00 00 00");

    sim::Bytes elsewhere(4, 0xEE);
    // The buffer was given the address of this pointer, so copyOut writes to wherever it points
    // now.
    data = elsewhere.data();
    buffer.copyOut(1);
    EXPECT_EQ(sim::hex(elsewhere), "01 EE EE EE");
    buffer.copyOut(1000);
    EXPECT_EQ(sim::hex(elsewhere), "01 02 03 EE");
}

TEST(OpenEndStruct, RefusesALengthThatWrapsOrHasNoData)
{
    void* none = nullptr;
    // 0xFFFFFF64 + 148 + 8 is 0x100000000, which wraps to 0 in 32 bits.
    EXPECT_THROW(OpenEndStruct<uint8_t>(0xFFFFFFFF - 155, 148), std::invalid_argument);
    EXPECT_THROW(OpenEndStruct<uint8_t>(1, 148, &none), std::invalid_argument);
    EXPECT_THROW(OpenEndStruct<uint8_t>(1, 148).copyOut(1), std::invalid_argument);
    EXPECT_EQ(OpenEndStruct<uint8_t>(0, 148, &none).size(), 156U);
}

} // namespace
