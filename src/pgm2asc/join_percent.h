// A per-cent sign whose rings stand apart from its slash is three boxes:
// a small ring at the upper left, the slash, a small ring at the lower
// right, which the rules read as "0/o" or not at all.  They are joined into
// one box read as '%'.
#pragma once

// Joins the pieces of per-cent signs in the box list of the current job;
// returns the number of signs joined.
int join_percent_parts();
