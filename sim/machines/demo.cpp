// Linked into an ordinary client, this puts the showcase server under its corvane.dll before main() runs.

#include "sim/core/library.h"
#include "sim/machines/showcase.h"

namespace {

struct Demo {
    Demo() { sim::buildShowcase(server); }

    sim::Server server;
    sim::Library library;
};

// Never destroyed: the library goes on using the server until the process has ended.
[[gnu::used]] const Demo* const s_demo = new Demo;

} // namespace
