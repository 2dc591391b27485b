// The program tarn: runs the entry function and is the only place that ends
// the process.  Fatal errors have written their message already; a failed
// internal check is a programming error and is reported here.
#include <cstdio>
#include <exception>

#include "core/error.h"
#include "main/entry.h"

namespace {

// Exit status of a failed internal check (EX_SOFTWARE of sysexits.h).
constexpr int internal_error_status = 70;

}  // namespace

int main(int argc, char** argv) {
    try {
        return tarn_main(argc, argv);
    } catch (const fatal_error& e) {
        std::fflush(stdout);
        std::fflush(stderr);
        return e.status;
    } catch (const internal_error& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "\ntarn: internal error in module %s: check failed: %s\n",
                     e.module.c_str(), e.condition.c_str());
        std::fflush(stderr);
        return internal_error_status;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "\ntarn: unexpected error: %s\n", e.what());
        std::fflush(stderr);
        return internal_error_status;
    }
}
