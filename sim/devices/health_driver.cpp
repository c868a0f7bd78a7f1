#include "sim/devices/health_driver.h"

#include <algorithm>

namespace sim {

namespace {

struct VariableRequest {
    std::string name;
    size_t length;
};

VariableRequest variableRequestIn(const Control& control)
{
    const auto end = std::find(control.input.begin(), control.input.end(), 0);
    require(control.input.end() - end == 1, "the variable's name ends with its NUL");
    require(control.output.size() == 264 && littleEndian(control.output, 0, 4) == 0, "the value block is 264 bytes");
    const size_t length = littleEndian(control.output, 4, 4);
    require(length <= 256, "the value fits its block");
    return {{control.input.begin(), end}, length};
}

} // namespace

bool HealthDriver::control(Control& control)
{
    switch (control.code) {
    case 0x721F8:
        return slotNumber(control);
    case 0x72210:
        return readVariable(control);
    case 0x72214:
        return writeVariable(control);
    default:
        return false;
    }
}

bool HealthDriver::slotNumber(Control& control) const
{
    require(control.input.size() == 4 && control.output.size() == 4, "a slot request is 4 bytes");
    require(littleEndian(control.input, 2, 2) == 0, "a slot request ends in zeros");
    const auto found = slots.find({control.input[0], control.input[1] / 8U, control.input[1] % 8U});
    control.output = control.input;
    control.output[2] = found == slots.end() ? 255 : found->second;
    return true;
}

bool HealthDriver::readVariable(Control& control) const
{
    const auto found = variables.find(variableRequestIn(control).name);
    if (found == variables.end())
        return false;
    putLittleEndian(control.output, 4, 4, found->second.size());
    put(control.output, 8, found->second);
    return true;
}

bool HealthDriver::writeVariable(const Control& control)
{
    const VariableRequest request = variableRequestIn(control);
    variables[request.name] = slice(control.output, 8, request.length);
    return true;
}

} // namespace sim
