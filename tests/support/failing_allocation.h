#pragma once

// Replaces the program's operator new, so that a test can make one allocation fail. Link this into a program
// only where that is wanted: it takes the sanitizers' own checks of new and delete away.

// Makes the allocation that comes `nth` from now (1 for the next one) throw std::bad_alloc. 0 fails none.
void failAllocation(int nth);

// True when the failure asked for has not yet come. Either way, no allocation fails afterwards.
bool cancelAllocationFailure();
