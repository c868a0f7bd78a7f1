#pragma once

#include <corvane/corvane.h>

#include <new>
#include <stdexcept>

// Runs an operation at the edge of the library (an export, or a thread) and turns whatever it throws
// into a status.
template <class Operation>
CORVANE_STATUS guarded(const Operation& operation) noexcept
{
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        return kCVSErrResourceAlloc;
    } catch (const std::length_error&) {
        return kCVSErrResourceAlloc;
    } catch (const std::invalid_argument&) {
        return kCVSErrRequestFailed;
    } catch (...) {
        return kCVSErrGeneral;
    }
}
