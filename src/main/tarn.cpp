// The program tarn: runs the entry function and is the only place that ends
// the process.  Fatal errors have written their message already; a failed
// internal check is a programming error and is reported here.  Whatever the
// outcome, the text output is checked and put in place last.
#include <cstdio>
#include <exception>
#include <new>

#include "core/error.h"
#include "main/entry.h"
#include "main/text_output.h"

namespace {

// Exit status of a failed internal check (EX_SOFTWARE of sysexits.h).
constexpr int internal_error_status = 70;

int run(int argc, char** argv) {
    try {
        return tarn_main(argc, argv);
    } catch (const fatal_error& e) {
        return e.status;
    } catch (const internal_error& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "\ntarn: internal error in module %s: check failed: %s\n",
                     e.module.c_str(), e.condition.c_str());
        return internal_error_status;
    } catch (const std::bad_alloc&) {
        // Input too large for the memory at hand is a failure of the run,
        // like any other the user can act on, not a bug.
        std::fflush(stdout);
        std::fputs("\ntarn: out of memory\n", stderr);
        return 1;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "\ntarn: unexpected error: %s\n", e.what());
        return internal_error_status;
    }
}

}  // namespace

int main(int argc, char** argv) {
    reserve_standard_descriptors();
    const int status = text_output_finish(run(argc, argv));
    std::fflush(stderr);
    return status;
}
