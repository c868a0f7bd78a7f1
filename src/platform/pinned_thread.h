#pragma once

// Runs routine(argument) on a new thread that nobody joins. The thread keeps this DLL loaded until it
// ends, so it can never find its code unmapped. False when no thread was started.
bool startPinnedThread(void (*routine)(void*) noexcept, void* argument) noexcept;
