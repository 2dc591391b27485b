"""What the checks of the output forms share: the exit status CTest takes
for a skipped test, the plain form's lines as the word-level forms must
give them, and the report of one input's problems."""

import sys

SKIP = 77


def skip(why):
    """Ends the check as skipped, saying why."""
    print("SKIPPED: " + why)
    sys.exit(SKIP)


def plain_lines(plain):
    """The plain form's non-empty lines with runs of blanks folded."""
    return [" ".join(line.split()) for line in plain.splitlines() if line.strip()]


def lines_problem(form, got, plain):
    """A problem when the form's lines (word lists joined) differ from the
    plain form's, else None."""
    want = plain_lines(plain)
    if got == want:
        return None
    return "lines differ from the plain form:\n  %-6s %r\n  plain: %r" % (form + ":", got, want)


def report(name, problems):
    """Prints the input's problems and its verdict; True when it failed."""
    for p in problems:
        print("%s: %s" % (name, p))
    print("%s: %s" % (name, "FAILED" if problems else "ok"))
    return bool(problems)
