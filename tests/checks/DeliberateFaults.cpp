// Commits one deliberate fault, named on the command line, so that the checked
// builds can show that each of their checks is armed: a check that stayed
// silent here would stay silent for a real fault too.

#include <juce_core/juce_core.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <thread>

namespace
{
    // Keeps the compiler from seeing through the faults.
    volatile int opaque = 1;

    int assertion()
    {
        jassertfalse;
        return 0;
    }

    int useAfterFree()
    {
        auto* block = new char[8];
        block[0] = 1;
        delete[] block;
        return block[opaque - 1];
    }

    int leak()
    {
        static void* volatile sink;
        sink = new char[64];
        sink = nullptr;
        return 0;
    }

    int signedOverflow()
    {
        int big = INT_MAX - 1 + opaque;
        big += opaque;
        return big == 0 ? 1 : 0;
    }

    // Written by two threads with nothing between them but their creation and
    // join: the two writes are unordered however the threads are scheduled,
    // so the detector must report them on every run. (A hand-over through an
    // atomic flag made the report depend on how the threads were scheduled.)
    int racedOver = 0;

    int race()
    {
        std::thread first ([] { racedOver = 1; });
        std::thread second ([] { racedOver = 2; });
        first.join();
        second.join();
        return racedOver == 0 ? 1 : 0;
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
        return 2;

    const char* fault = argv[1];
    int result = 2;

    if      (std::strcmp (fault, "assertion") == 0)       result = assertion();
    else if (std::strcmp (fault, "use-after-free") == 0)  result = useAfterFree();
    else if (std::strcmp (fault, "leak") == 0)            result = leak();
    else if (std::strcmp (fault, "signed-overflow") == 0) result = signedOverflow();
    else if (std::strcmp (fault, "race") == 0)            result = race();

    // Reached only when the fault went unnoticed by a check that stops the
    // program; the assertion and the leak are reported on the way out.
    std::printf ("survived %s\n", fault);
    return result;
}
