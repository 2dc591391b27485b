// Fatal errors and internal consistency checks.
//
// Readers and passes never end the process themselves: they write their
// message on standard error where it happens (so it interleaves correctly
// with the verbose traces) and throw one of these.  Only the entry point
// catches them and turns them into the exit status.  This keeps every reader
// and pass testable and fuzzable inside one process.
#pragma once

#include <exception>
#include <string>

// A fatal input or output error; the message has already been written.
struct fatal_error : std::exception {
    int status = 1;
    explicit fatal_error(int s = 1) : status(s) {}
    const char* what() const noexcept override { return "fatal error"; }
};

// A failed internal consistency check: a programming error, never bad input.
struct internal_error : std::exception {
    std::string condition;  // the failed condition, as written in the code
    std::string module;     // the source module that checked it
    internal_error(std::string cond, std::string mod)
        : condition(std::move(cond)), module(std::move(mod)) {}
    const char* what() const noexcept override { return condition.c_str(); }
};

// Throws internal_error when ok is false.  Call it through TARN_CHECK, so
// that the report names the condition as it stands in the code.
inline void check_internal(bool ok, const char* condition, const char* module) {
    if (!ok) throw internal_error(condition, module);
}

// TARN_CHECK(p != nullptr, "pnm") checks the condition and, when it fails,
// reports its own text ("p != nullptr") for the module.  A macro only
// because nothing else can see the text of an expression; the check itself
// is check_internal.
#define TARN_CHECK(condition, module) check_internal(static_cast<bool>(condition), #condition, module)

// Throws fatal_error(status); the caller has written the message.
[[noreturn]] inline void fatal(int status = 1) { throw fatal_error(status); }
